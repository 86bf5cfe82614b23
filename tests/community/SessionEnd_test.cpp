// What the end of a session does to the chat and notes windows. It may come while a
// box of one of them waits: the server closes, a connection attempt fails, the main
// window closes. The window whose handler opened the box is still there when the box
// returns, and that handler then opens nothing for the session that is over. Run under
// AddressSanitizer, a window freed meanwhile shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CommunityWorld.h"
#include "GameLink.h"
#include "community/frmChat.h"
#include "community/frmNota.h"
#include "community/frmNote.h"
#include "community/frmPrivate.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MsgBox.h"

namespace orv::test {
namespace {

class SessionEnd : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        main = std::make_unique<MainWindowStandIn>();
        game = std::make_unique<GameLink>();
    }
    void TearDown() override {
        game.reset();
        main.reset();
        CommunityTest::TearDown();
    }
    // Inside a box: `end` ends the session, and the window whose handler opened the
    // box must still be there.
    void EndInsideTheBox(const std::function<void()>& end, const WidgetRef& window, const char* which) {
        ++boxes;
        end();
        EXPECT_TRUE(window) << which << " went while its box was open";
    }
    // The server or the connection attempt ends the session: the chat closes.
    void UntilTheChatCloses() {
        EXPECT_TRUE(PumpUntil([&] { return game->chat->Chat() == nullptr; })) << "the session did not end";
    }
    // The chat window, opened by the player.
    frmChat& OpenChat() {
        game->chat->StartUseChat();
        game->chat->ApriChat();
        return *game->chat->Chat();
    }
    void StartPrivateChat(frmChat& chat) { screen.Click(chat.Menus, chat.Menus.GetLeft(1) + 10, 8); }
    static bool AnyWindowCalled(const std::string& caption) {
        for (Form* f : Forms())
            if (f->Caption() == caption) return true;
        return false;
    }
    // The notes manager, held as the main window holds it, connected.
    frmNote& OpenNotes() {
        game->notes = std::make_unique<frmNote>();
        auto& notes = static_cast<frmNote&>(*game->notes);
        notes.Init(&game->parser, 7);
        return notes;
    }
    void ClickBar(uMenuBar& bar, int16_t item) {
        screen.Click(bar, bar.GetLeft(item) + bar.ItemWidth(item) / 2, bar.GetTop(item) + 5);
    }

    std::unique_ptr<MainWindowStandIn> main;
    std::unique_ptr<GameLink> game;
    int boxes = 0;
};

TEST_F(SessionEnd, TheServerClosesWhileTheChatAsksForAName) {
    FakeServer server;
    // It closes once it hears from the client.
    server.WaitLine().Close();
    ASSERT_TRUE(game->ConnectTo(server));
    frmChat& chat = OpenChat();
    const WidgetRef window(&chat);
    SetInputBoxHandler([&](const InputBoxRequest&) {
        EndInsideTheBox(
            [&] {
                game->socket.SendData("chi\r\n");
                UntilTheChatCloses();
                // The main window closes too, in the same box.
                game->CloseWindow();
            },
            window, "the chat window");
        return std::string("Zeno");
    });
    StartPrivateChat(chat);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(AnyWindowCalled("Zeno")) << "a private window opened after the session ended";
}

TEST_F(SessionEnd, AConnectionFailsWhileAPrivateWindowsLineIsRefused) {
    frmChat& chat = OpenChat();
    screen.ExpectInputBox("Zeno");
    StartPrivateChat(chat);
    ASSERT_EQ(chat.Privates().size(), 1u);
    frmPrivate& zeno = *chat.Privates()[0];
    const WidgetRef window(&zeno);
    // Connetti: while the attempt is under way a line cannot go, which is told in a
    // box; the attempt fails while it is open.
    game->socket.SetRemoteHost("127.0.0.1");
    game->socket.SetRemotePort(UnusedPort());
    game->socket.Connect();
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        EXPECT_NE(r.Text.find("'cParser'"), std::string::npos) << r.Text;
        EndInsideTheBox([&] { UntilTheChatCloses(); }, window, "the private window");
        return vbOK;
    });
    zeno.txtInput.SetFocus();
    zeno.txtInput.SetText("ciao");
    screen.Key(vbKeyReturn);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(AnyWindowCalled("Zeno"));
}

TEST_F(SessionEnd, TheMainWindowClosesWhileTheNotesManagerAsksForASender) {
    frmNote& notes = OpenNotes();
    const WidgetRef window(&notes);
    SetInputBoxHandler([&](const InputBoxRequest& r) {
        EXPECT_EQ(r.Prompt, "Inserisci un nickname");
        EndInsideTheBox([&] { game->CloseWindow(); }, window, "the notes manager");
        return std::string("Pippo");
    });
    ClickBar(notes.mnbVisual, 4);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(notes.Loaded());
    // Once its handler returned, it can go.
    EXPECT_FALSE(game->notes->Busy());
}

TEST_F(SessionEnd, TheMainWindowClosesWhileAComposerSaysTheRecipientIsMissing) {
    frmNote& notes = OpenNotes();
    ClickBar(notes.mnbDown, 1);
    ASSERT_EQ(notes.Composers().size(), 1u);
    frmNota& composer = *notes.Composers()[0];
    const WidgetRef window(&composer);
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        EXPECT_EQ(r.Text, "Impossibile inviare un messaggio senza destinatario.");
        EndInsideTheBox([&] { game->CloseWindow(); }, window, "the composer");
        return vbOK;
    });
    composer.txtSubject.SetText("Ciao");
    screen.Click(composer.mnbSend, composer.mnbSend.GetLeft(1) + 5, 5);
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(game->notes) << "the notes manager went with its composer's box open";
    EXPECT_FALSE(game->notes->Busy());
}

// The note cannot go while a connection attempt is under way, which the composer says
// in a box; a request to end the program comes in that box, and the composer's handler
// ends once it returns.
TEST_F(SessionEnd, AQuitRequestWhileAComposersLineIsRefused) {
    frmNote& notes = OpenNotes();
    ClickBar(notes.mnbDown, 1);
    ASSERT_EQ(notes.Composers().size(), 1u);
    frmNota& composer = *notes.Composers()[0];
    const WidgetRef window(&composer);
    game->socket.SetRemoteHost("127.0.0.1");
    game->socket.SetRemotePort(UnusedPort());
    game->socket.Connect();
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        EXPECT_EQ(r.Text, "Impossibile inviare la nota: la sessione e' terminata.");
        EndInsideTheBox(
            [&] {
                input::QuitRequested();
                game->CloseWindow();
            },
            window, "the composer");
        return vbOK;
    });
    composer.txtTo.SetText("Zeno");
    composer.txtSubject.SetText("Ciao");
    screen.Click(composer.mnbSend, composer.mnbSend.GetLeft(1) + 5, 5);
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(game->notes) << "the notes manager went with its composer's box open";
    EXPECT_FALSE(game->notes->Busy());
}

TEST_F(SessionEnd, TheSameGreetingAfterAReconnectOpensTheChatWindow) {
    game->chat->StartUseChat();
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        FakeServer server;
        // The session ends once the client answers.
        server.Send("Pippo dice 'ciao'\r\n").WaitLine().Close();
        ASSERT_TRUE(game->ConnectTo(server));
        ASSERT_TRUE(PumpUntil([&] { return game->chat->Chat() != nullptr; })) << "no chat window";
        EXPECT_TRUE(game->chat->Chat()->Visible());
        game->socket.SendData("ciao\r\n");
        UntilTheChatCloses();
    }
}

} // namespace
} // namespace orv::test
