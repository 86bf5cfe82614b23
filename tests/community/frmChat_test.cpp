#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommunityWorld.h"
#include "community/frmChat.h"
#include "community/frmPrivate.h"
#include "core/Globals.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "skin/cButtons.h"
#include "skin/cFinestra.h"
#include "tests/fixtures/ReferencePicture.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Puts a newline after every row, so a search such as "andiamo\n" matches only a row that ends
// there.
std::string TextOf(const uTextBox& view) {
    std::string all;
    for (const std::string& row : view.Rows()) all += row + "\n";
    return all;
}

bool Holds(const uTextBox& view, const std::string& what) { return TextOf(view).find(what) != std::string::npos; }

class ChatWindowTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        main = std::make_unique<MainWindowStandIn>();
        // The flasher records each handle and reports success, so tests can count and compare
        // flashes without a real taskbar.
        SetTaskbarFlasher([this](WindowHandle h) {
            flashed.push_back(h);
            return true;
        });
        chat = std::make_unique<frmChat>();
        // sent and onTop keep every emitted line and on-top state in order; tests read the latest
        // with back() and the first with front().
        links.push_back(chat->SendEvent.Connect([this](const std::string& s) { sent.push_back(s); }));
        topLink = chat->AlwaysOnTopEvent.Connect([this](bool v) { onTop.push_back(v); });
        chat->Load();
        chat->Show();
    }
    void TearDown() override {
        if (chat) chat->Termina();
        chat.reset();
        SetTaskbarFlasher(nullptr);
        main.reset();
        CommunityTest::TearDown();
    }
    // A chat box and the words its lines go out after.
    struct ChatBox {
        const char* how;
        TextBox* box;
        std::string word;
    };
    // A tell from Pippo opens his window: the public box and his.
    std::vector<ChatBox> PublicAndPippo() {
        // The number 1 with partner Pippo is what opens his private window in the tests below.
        chat->AddMessage("Pippo", "ehi", 1, "Pippo");
        frmPrivate* p = PrivateOf("Pippo");
        // When no window exists, a failure is recorded and the list is empty, so loops over it run
        // zero times instead of dereferencing null.
        if (!p) {
            ADD_FAILURE() << "no window for Pippo";
            return {};
        }
        // The word is the prefix each box's lines go out with: "parla " on the default public
        // channel, "di Pippo " in his window.
        return {{"public", &chat->txtInput, "parla "}, {"private", &p->txtInput, "di Pippo "}};
    }
    // Names are compared exactly, so "PIPPO" and "Pippo" find different windows; null comes back
    // when none matches.
    frmPrivate* PrivateOf(const std::string& person) const {
        for (frmPrivate* p : chat->Privates())
            if (p->Person() == person) return p;
        return nullptr;
    }
    bool Listed(const std::string& name) const {
        int16_t i = 0;
        // NameExist needs an index out-argument; only its yes or no answer is used.
        return chat->lstPeople.NameExist(name, i);
    }
    void Enter(TextBox& box, const std::string& text) {
        // Focus comes first so the Return key reaches this box; the text is set rather than typed,
        // so only Enter goes through key handling.
        box.SetFocus();
        box.SetText(text);
        screen.Key(vbKeyReturn);
    }
    // Rows count from 1, 18 pixels apart after a 2-pixel margin, plus 8 to land mid-row: row 4
    // gives y = 2 + 54 + 8 = 64.
    void ClickPerson(int16_t row) { screen.Click(chat->lstPeople, 30, 2 + (row - 1) * 18 + 8); }
    // Clicks the chat window at (563, 37); tests read the outcome from Toggle()->Selected().
    void PressToggle() { screen.Click(*chat, 513 + 50, 27 + 10); }
    // Clicks 8 pixels into the frame's first caption button; the tests show that this hides the
    // window but keeps it loaded.
    void CloseByFrame(Form& w, cFinestra& frame) { screen.Click(w, frame.ButtonLefts()[0] + 8, 11); }

    std::unique_ptr<MainWindowStandIn> main;
    std::unique_ptr<frmChat> chat;
    std::vector<Event<const std::string&>::Connection> links;
    Event<bool>::Connection topLink;
    std::vector<std::string> sent;
    std::vector<bool> onTop;
    std::vector<WindowHandle> flashed;
};

TEST_F(ChatWindowTest, LooksAsDrawnFromTheSkin) {
    EXPECT_EQ(chat->Caption(), "Orvelant Chat (canali pubblici)");
    EXPECT_EQ(chat->lstPeople.List(1), "(parla)");
    EXPECT_EQ(chat->lstPeople.List(2), "(urla)");
    EXPECT_EQ(chat->lstPeople.List(3), "(chatta)");
    EXPECT_EQ(chat->lblInfo.Caption(), "Parla");
    // Three lines, the last one own words with an empty speaker, fill the view so the picture
    // covers the message layout too.
    chat->AddMessage("Pippo", "salve a tutti", 0);
    chat->AddMessage("Anna", "buonasera", 0);
    chat->AddMessage("", "ciao!", 2, "chatti");
    // Pending drawing must finish so the snapshot and the reference compare the finished window.
    screen.Settle();
    SaveSnapshot(*chat, "frmChat");
    ExpectLooksLikeReference(screen.Snapshot(*chat), fs::path(ORV_TEST_DATA) / "community" / "frmChat.bmp",
                             FontFilesOf({FontSpec{"Tahoma", 8}, FontSpec{"Tahoma", 8.25}, FontSpec{"Courier", 9.75}}));
}

TEST_F(ChatWindowTest, AFirstTellOpensThePrivateWindowAndStaysOutOfThePublicView) {
    // Hidden first, to show that a tell brings the chat back.
    chat->Hide();
    chat->AddMessage("Pippo", "psst", 1, "Pippo");
    EXPECT_TRUE(chat->Visible());
    EXPECT_TRUE(Listed("Pippo"));
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(chat->Privates().size(), 1u);
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->Caption(), "Pippo");
    EXPECT_EQ(flashed.size(), 2u) << "the second and third opening flash it";
    // The private row starts with a colour escape, then the speaker behind "#".
    EXPECT_TRUE(Holds(p->txtChat, "\x1b[0;1;37m#Pippo> psst"));
    EXPECT_FALSE(Holds(chat->txtChat, "psst"));
    screen.Settle();
    SaveSnapshot(*p, "frmPrivate");

    // The second tell must reuse the hidden window, keeping the earlier text.
    CloseByFrame(*p, *p->Frame());
    EXPECT_FALSE(p->Visible());
    EXPECT_TRUE(p->Loaded());
    chat->AddMessage("Pippo", "ci sei?", 1, "Pippo");
    EXPECT_EQ(chat->Privates().size(), 1u) << "shown again, not made twice";
    EXPECT_TRUE(p->Visible());
    EXPECT_TRUE(Holds(p->txtChat, "psst"));
    EXPECT_TRUE(Holds(p->txtChat, "ci sei?"));
}

TEST_F(ChatWindowTest, OwnWordsToAPartnerShowAsIoInItsWindow) {
    // With number 2 and partner Anna, the empty speaker shows as "io" in Anna's window, which is
    // created and listed.
    chat->AddMessage("", "arrivo", 2, "Anna");
    EXPECT_TRUE(Listed("Anna"));
    frmPrivate* p = PrivateOf("Anna");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Holds(p->txtChat, "\x1b[0;32m#io> arrivo"));
    EXPECT_FALSE(Holds(chat->txtChat, "arrivo"));
}

TEST_F(ChatWindowTest, GroupLinesGoToTheGroupWindowLessTheirLastCharacter) {
    // The speaker Gino is listed, not Gruppo; "\n" in the search proves the trailing "!" was
    // dropped, and lines typed there go out with "digruppo ".
    chat->AddMessage("Gino", "andiamo!", 0, "Gruppo");
    EXPECT_FALSE(Listed("Gruppo"));
    EXPECT_TRUE(Listed("Gino"));
    frmPrivate* g = PrivateOf("Gruppo");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(Holds(g->txtChat, "Gino> andiamo\n"));
    EXPECT_FALSE(Holds(chat->txtChat, "andiamo"));
    Enter(g->txtInput, "pronti");
    EXPECT_EQ(sent.back(), "digruppo pronti\r\n");
}

TEST_F(ChatWindowTest, PublicChannelsAndUnknownSpeakersStayInThePublicView) {
    // Own words on "urli", and tells from "qualcuno" and "il mago", all stay public, open no
    // private window and list nobody.
    chat->AddMessage("", "forte", 2, "urli");
    chat->AddMessage("qualcuno", "chi va la", 1, "qualcuno");
    chat->AddMessage("il mago", "vattene", 1, "il mago");
    EXPECT_TRUE(Holds(chat->txtChat, "io> forte"));
    EXPECT_TRUE(Holds(chat->txtChat, "qualcuno> chi va la"));
    EXPECT_TRUE(Holds(chat->txtChat, "il mago> vattene"));
    EXPECT_TRUE(chat->Privates().empty());
    EXPECT_FALSE(Listed("qualcuno"));
}

TEST_F(ChatWindowTest, TypedLinesGoOutOnTheSelectedChannel) {
    Enter(chat->txtInput, "ciao");
    EXPECT_EQ(sent.back(), "parla ciao\r\n");
    // Rows 2 and 3 pick the "urla" and "chat" channels; a leading slash sends the rest as a bare
    // command without a prefix.
    ClickPerson(2);
    EXPECT_EQ(chat->lblInfo.Caption(), "Urla");
    Enter(chat->txtInput, "aiuto");
    EXPECT_EQ(sent.back(), "urla aiuto\r\n");
    ClickPerson(3);
    Enter(chat->txtInput, "sera");
    EXPECT_EQ(sent.back(), "chat sera\r\n");
    Enter(chat->txtInput, "/guarda");
    EXPECT_EQ(sent.back(), "guarda\r\n");
    EXPECT_EQ(chat->txtInput.Text(), "") << "the history took the line";
}

TEST_F(ChatWindowTest, PrivateWindowsSendToTheirPartnerAndIgnoreOtherCapitals) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    // Even an empty line sends the partner prefix with its trailing space.
    Enter(p->txtInput, "");
    EXPECT_EQ(sent.back(), "di Pippo \r\n");
    Enter(p->txtInput, "/sorridi");
    EXPECT_EQ(sent.back(), "sorridi\r\n");
    // A tell from "PIPPO" stays out of Pippo's window and gets a window of its own.
    chat->AddMessage("PIPPO", "altro", 1, "PIPPO");
    EXPECT_FALSE(Holds(p->txtChat, "altro"));
    EXPECT_NE(PrivateOf("PIPPO"), nullptr);
}

TEST_F(ChatWindowTest, StartingAPrivateChatByName) {
    // The answer "Zeno" is queued before the menu click opens the box, which takes it as typed.
    screen.ExpectInputBox("Zeno");
    screen.Click(chat->Menus, chat->Menus.GetLeft(1) + 10, 8);
    EXPECT_EQ(screen.InputBoxes().back().Prompt,
              "Scrivi il nome della persona con cui vuoi avviare una chat privata\r\n"
              "(per un corretto, funzionamento, scrivi il nome per intero)");
    EXPECT_NE(PrivateOf("Zeno"), nullptr);
    EXPECT_FALSE(Listed("Zeno"));
}

TEST_F(ChatWindowTest, TheToggleMakesTheMainWindowTheOwnerOfEveryChatWindow) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    // Each window starts with an owner of its own, which the toggle gives back.
    HostWindow chatHolder, privateHolder;
    chat->SetOwner(&chatHolder);
    p->SetOwner(&privateHolder);
    Form* const chatOwner = chat->Owner();
    Form* const privateOwner = p->Owner();
    ASSERT_EQ(chatOwner, &chatHolder);
    ASSERT_EQ(privateOwner, &privateHolder);
    PressToggle();
    EXPECT_EQ(chat->Toggle()->Selected(), 1);
    EXPECT_EQ(chat->Owner(), main.get());
    EXPECT_EQ(p->Owner(), main.get());
    chat->AddMessage("Anna", "ciao", 1, "Anna");
    EXPECT_EQ(PrivateOf("Anna")->Owner(), main.get()) << "a later window follows the toggle";
    // The second press gives back the saved owners and reports false after the earlier true.
    PressToggle();
    EXPECT_EQ(chat->Toggle()->Selected(), 0);
    EXPECT_EQ(chat->Owner(), chatOwner);
    EXPECT_EQ(p->Owner(), privateOwner);
    EXPECT_EQ(onTop.front(), true);
    EXPECT_EQ(onTop.back(), false);
    // Owners are cleared because the holders are locals of this test and go before the chat does
    // in TearDown.
    chat->SetOwner(nullptr);
    p->SetOwner(nullptr);
}

// The toggle reaches the windows on the screen while they are open, both ways.
TEST_F(ChatWindowTest, TheToggleChangesTheOwnerOfTheOpenWindowsAtOnce) {
    using Change = HeadlessScreen::OwnerChange;
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_EQ(chat->Owner(), nullptr);
    PressToggle();
    PressToggle();
    // Each press changes the private window first, then the chat.
    EXPECT_EQ(screen.OwnerChanges(), (std::vector<Change>{{p, main.get()},
                                                          {chat.get(), main.get()},
                                                          {p, nullptr},
                                                          {chat.get(), nullptr}}));
}

TEST_F(ChatWindowTest, AClickIntoTheInputLineLeavesItsTextSelected) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    TextBox typing(*main);
    struct Case {
        const char* how;
        TextBox& box;
        std::function<void()> before;
        std::string expected;
    } cases[] = {
        {"public, its window inactive", chat->txtInput, [&] { typing.SetFocus(); }, "parla ciao gente\r\n"},
        {"private, its window inactive", p->txtInput, [&] { typing.SetFocus(); }, "di Pippo ciao gente\r\n"},
        {"public, its window active", chat->txtInput, [&] { chat->Activate(); }, "parla ciao gente\r\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The hint is set so the click must select all of it, letting the typed words replace it.
        c.box.SetText("(scrivi qui per chattare)");
        // before leaves the window inactive by focusing another box, or activates the chat, so the
        // click meets both states.
        c.before();
        screen.Click(c.box, 60, 8);
        EXPECT_TRUE(c.box.HasFocus());
        EXPECT_EQ(c.box.SelLength(), static_cast<int>(c.box.Text().size()));
        screen.Type("ciao gente");
        screen.Key(vbKeyReturn);
        EXPECT_EQ(sent.back(), c.expected);
        // A second click in the box that has the keyboard places the caret.
        c.box.SetText("abcdef");
        c.box.SetSelLength(6);
        screen.Click(c.box, 60, 8);
        EXPECT_EQ(c.box.SelLength(), 0);
    }
}

// The first keys come before the button of the click into the hint is let go: its release
// selects no text of the player's for the next key to replace.
TEST_F(ChatWindowTest, KeysTypedWhileTheClickIntoTheHintIsHeldAreKept) {
    TextBox typing(*main);
    for (const ChatBox& c : PublicAndPippo()) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(c.box->Text(), "(scrivi qui per chattare)");
        typing.SetFocus();
        // Pressing while another box has focus moves the keyboard here with the hint selected, so
        // "ciao" replaces the hint before the release.
        screen.Press(*c.box, 60, 8);
        screen.Type("ciao");
        screen.Release(*c.box, 60, 8);
        EXPECT_EQ(c.box->SelLength(), 0);
        screen.Type(" gente");
        screen.Key(vbKeyReturn);
        EXPECT_EQ(sent.back(), c.word + "ciao gente\r\n");
    }
}

// The player begins a line, looks at another window and comes back: the line goes on
// where it was left, however the window comes back.
TEST_F(ChatWindowTest, ALineBegunInAChatBoxGoesOnAfterALookAtAnotherWindow) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    TextBox typing(*main);
    typing.Move(0, 0, 100, 20);
    struct Case {
        const char* how;
        Form& window;
        TextBox& box;
        std::function<void()> back;
        std::string expected;
    } cases[] = {
        {"public, the window manager", *chat, chat->txtInput, [&] { input::Activated(*chat); },
         "parla ciao a tutti\r\n"},
        {"public, a click on the view", *chat, chat->txtInput, [&] { screen.Click(chat->txtChat, 100, 100); },
         "parla ciao a tutti\r\n"},
        {"public, a click on the caption", *chat, chat->txtInput, [&] { screen.Click(*chat, 200, 10); },
         "parla ciao a tutti\r\n"},
        {"public, a click after the line", *chat, chat->txtInput, [&] { screen.Click(chat->txtInput, 500, 8); },
         "parla ciao a tutti\r\n"},
        {"private, the window manager", *p, p->txtInput, [&] { input::Activated(*p); },
         "di Pippo ciao a tutti\r\n"},
        {"private, a click on the view", *p, p->txtInput, [&] { screen.Click(p->txtChat, 100, 100); },
         "di Pippo ciao a tutti\r\n"},
        {"private, a click after the line", *p, p->txtInput, [&] { screen.Click(p->txtInput, 400, 8); },
         "di Pippo ciao a tutti\r\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Empty text, so there is nothing selected to lose when the window comes back.
        c.box.SetText("");
        c.window.Activate();
        ASSERT_TRUE(c.box.HasFocus());
        screen.Type("ciao a");
        screen.Click(typing);
        ASSERT_TRUE(main->Active());
        // back returns through the window manager or a click on a part of the window; focus must
        // come back to the input with the caret after "ciao a".
        c.back();
        ASSERT_TRUE(c.box.HasFocus());
        screen.Type(" tutti");
        screen.Key(vbKeyReturn);
        EXPECT_EQ(sent.back(), c.expected);
    }
}

// The hint is no line of the player's: Enter on it, untouched, goes as on an empty box,
// and the history keeps nothing.
TEST_F(ChatWindowTest, EnterOnTheUntouchedHintSendsItAsAnEmptyLine) {
    for (const ChatBox& c : PublicAndPippo()) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(c.box->Text(), "(scrivi qui per chattare)");
        // The click selects the untouched hint; Return then sends only the prefix, and Up brings
        // back nothing.
        screen.Click(*c.box, 60, 8);
        screen.Key(vbKeyReturn);
        EXPECT_EQ(sent.back(), c.word + "\r\n");
        EXPECT_EQ(c.box->Text(), "");
        screen.Key(vbKeyUp);
        EXPECT_EQ(c.box->Text(), "");
    }
}

TEST_F(ChatWindowTest, WindowsOpenedByReceivedTextLeaveTheKeyboardWhereThePlayerTypes) {
    // Hidden so the tells must show it again without taking the keyboard.
    chat->Hide();
    TextBox typing(*main);
    typing.SetFocus();
    ASSERT_TRUE(main->Active());
    screen.Type("l");
    chat->AddMessage("Pippo", "psst", 1, "Pippo");
    chat->AddMessage("Anna", "ciao", 1, "Anna");
    chat->AddMessage("Pippo", "ci sei?", 1, "Pippo");
    // Keys typed before and after the three tells must both land in the main box, proving no
    // opened window took focus.
    screen.Type(";");
    EXPECT_TRUE(chat->Visible());
    EXPECT_TRUE(PrivateOf("Pippo")->Visible());
    EXPECT_TRUE(main->Active());
    EXPECT_TRUE(typing.HasFocus());
    EXPECT_EQ(typing.Text(), "l;");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(chat->DefaultPlace());
    EXPECT_TRUE(PrivateOf("Pippo")->DefaultPlace());
}

TEST_F(ChatWindowTest, TheWindowTheViewAndTheListPassTheKeyboardToTheInputLine) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    TextBox typing(*main);
    struct Case {
        const char* how;
        Form& window;
        TextBox& box;
        std::function<void()> activate;
    } cases[] = {
        {"the private view", *p, p->txtInput, [&] { screen.Click(p->txtChat, 100, 100); }},
        {"the private view's bar", *p, p->txtInput, [&] { screen.Click(p->txtChat.Scroller, 5, 100); }},
        {"the private caption", *p, p->txtInput, [&] { screen.Click(*p, 200, 10); }},
        {"the public view", *chat, chat->txtInput, [&] { screen.Click(chat->txtChat, 100, 100); }},
        {"the people list", *chat, chat->txtInput, [&] { screen.Click(chat->lstPeople, 30, 300); }},
        {"the channel label", *chat, chat->txtInput, [&] { screen.Click(chat->lblInfo, 30, 5); }},
        {"the menu bar", *chat, chat->txtInput, [&] { screen.Click(chat->Menus, 250, 8); }},
        {"activated by code", *chat, chat->txtInput, [&] { chat->Activate(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Focus starts in the main box each time, so every case must move both activation and
        // focus.
        typing.SetFocus();
        c.activate();
        EXPECT_TRUE(c.window.Active());
        EXPECT_TRUE(c.box.HasFocus());
        // Cleared after focus moves, so "x" alone proves typing reaches the input line.
        c.box.SetText("");
        screen.Type("x");
        EXPECT_EQ(c.box.Text(), "x");
    }
}

TEST_F(ChatWindowTest, ThePlayersChoiceOfAPersonFlashesAShownWindowAndBringsBackAHiddenOne) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    ASSERT_NE(p, nullptr);
    chat->Activate();
    // Flashes from the opening are dropped so only the click's own flash counts.
    flashed.clear();
    // Row 4 is Pippo, the first name after the three channel rows; while his window is shown,
    // choosing him only flashes it and the chat stays active.
    ClickPerson(4);
    EXPECT_EQ(flashed, (std::vector<WindowHandle>{static_cast<Form*>(p)}));
    EXPECT_TRUE(chat->Active());
    EXPECT_FALSE(p->Active());

    CloseByFrame(*p, *p->Frame());
    ASSERT_FALSE(p->Visible());
    chat->Activate();
    flashed.clear();
    // With his window hidden, the same choice shows and activates it with its input focused, and
    // flashes nothing.
    ClickPerson(4);
    EXPECT_TRUE(flashed.empty());
    EXPECT_TRUE(p->Visible());
    EXPECT_TRUE(p->Active());
    EXPECT_TRUE(p->txtInput.HasFocus());
}

TEST_F(ChatWindowTest, TheFrameHidesTheWindowsAndTerminaEndsThemAll) {
    chat->AddMessage("Pippo", "ehi", 1, "Pippo");
    frmPrivate* p = PrivateOf("Pippo");
    CloseByFrame(*p, *p->Frame());
    CloseByFrame(*chat, *chat->Frame());
    EXPECT_FALSE(chat->Visible());
    EXPECT_TRUE(chat->Loaded());
    screen.Close(*chat);
    EXPECT_TRUE(chat->Loaded()) << "the platform's close request hides too";
    // Only Termina unloads the chat and its private windows.
    chat->Termina();
    EXPECT_FALSE(chat->Loaded());
    EXPECT_FALSE(p->Loaded());
    // Reset here so TearDown's null check skips a second Termina.
    chat.reset();
}

} // namespace
} // namespace orv::test
