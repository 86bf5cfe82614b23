/*
 * Drives the note composer, frmNota, through the notes window that opens it, and checks the lines
 * it hands to the parser and when its window stays open or closes. The fixture subscribes to the
 * parser's SendEvent so that every outgoing line is recorded in order in sent. It then opens a
 * frmNote on that parser and clicks item 1 of its lower bar, which must create exactly one
 * composer. Tests fill the recipient, subject and body, click the send bar and compare the
 * recorded lines. Message boxes are armed with ExpectMsgBox before the click that raises them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommunityWorld.h"
#include "community/frmNota.h"
#include "community/frmNote.h"
#include "controls/uMenuBar.h"
#include "session/cParser.h"

namespace orv::test {
namespace {

class ComposerTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        // link keeps the subscription for the fixture's life; each line the parser would send is
        // appended to sent, so tests can compare the whole sequence, order included.
        link = parser.SendEvent.Connect([this](const std::string& s) { sent.push_back(s); });
        notes = std::make_unique<frmNote>();
        // The composer opened below sends through this same parser, so sent sees its lines.
        notes->Init(&parser, 7);
        uMenuBar& bar = notes->mnbDown;
        // Clicking five pixels inside item 1 of mnbDown opens a composer; the assertion that
        // follows stops SetUp if none or more than one appeared.
        screen.Click(bar, bar.GetLeft(1) + 5, bar.GetTop(1) + 5);
        ASSERT_EQ(notes->Composers().size(), 1u);
        // composer points into a list that notes owns, so it is valid only while notes lives;
        // TearDown ends notes first and nothing uses composer after that.
        composer = notes->Composers()[0].get();
    }
    void TearDown() override {
        // The notes window, and the composers it owns, go before the base class tears down.
        notes.reset();
        CommunityTest::TearDown();
    }
    void Fill(const std::string& to, const std::string& subject) {
        composer->txtTo.SetText(to);
        composer->txtSubject.SetText(subject);
    }
    // Only x comes from item 1's left edge; a y of 5 presses near the top of the bar.
    void SendNote() { screen.Click(composer->mnbSend, composer->mnbSend.GetLeft(1) + 5, 5); }
    // Finds a colour swatch by name; an unknown name throws with that name as its message, which
    // fails the test.
    PictureBox& SwatchNamed(const std::string& name) {
        for (auto& s : composer->pctSwatch)
            if (s->Name() == name) return *s;
        throw std::runtime_error(name);
    }

    cParser parser;
    Event<const std::string&>::Connection link;
    std::vector<std::string> sent;
    std::unique_ptr<frmNote> notes;
    frmNota* composer = nullptr;
};

TEST_F(ComposerTest, AnEmptyBodySendsOneEmptyLine) {
    EXPECT_EQ(composer->Caption(), "Nuova nota");
    EXPECT_TRUE(composer->DefaultPlace());
    SaveSnapshot(*composer, "frmNota");
    Fill("Anna", "Ciao");
    SendNote();
    // Recipient, subject, one 'nota + ' line per body row, then the send command, each ending in
    // \r\n; an empty body still gives one body line with nothing after the prefix.
    EXPECT_EQ(sent, (std::vector<std::string>{"nota a Anna\r\n", "nota soggetto Ciao\r\n", "nota + \r\n",
                                              "nota spedisci\r\n"}));
    EXPECT_FALSE(composer->Loaded()) << "the composer closes after sending";
}

TEST_F(ComposerTest, EveryLineGoesOutWithoutItsFreeCells) {
    // A subject of one space is kept, which is why the expected subject line has two spaces.
    Fill("Anna", " ");
    const std::string full(80, 'x');
    // The body has an empty second line and 80 x's followed directly by 'tre'; the expected lines
    // send the x's as one line and 'tre' as the next, so the body goes out row by row as the
    // editor lays it out.
    composer->txtNota.SetText("uno\r\n\r\n" + full + "tre");
    SendNote();
    EXPECT_EQ(sent, (std::vector<std::string>{"nota a Anna\r\n", "nota soggetto  \r\n", "nota + uno\r\n",
                                              "nota + \r\n", "nota + " + full + "\r\n", "nota + tre\r\n",
                                              "nota spedisci\r\n"}));
}

TEST_F(ComposerTest, ASwatchTypesItsCodeAtTheCaret) {
    composer->txtNota.SetText("ciaomondo");
    composer->txtNota.SetCaretForTest(0, 4);
    screen.Click(SwatchNamed("pctTchiaro"));
    // The swatch inserts its code at the caret instead of appending it, and the focus returns to
    // the text area.
    EXPECT_EQ(composer->txtNota.GetLine(1), "ciao{{Tmondo");
    EXPECT_TRUE(composer->txtNota.pctText.HasFocus());
    EXPECT_EQ(SwatchNamed("pctTchiaro").Image().GetPixel(10, 10), RGB(255, 255, 0));
}

TEST_F(ComposerTest, AClickOnTheBodysScrollBarLeavesTheKeyboardWhereThePlayerWasTyping) {
    struct Case {
        const char* where;
        std::function<void()> startTyping;
        std::function<std::string()> typed;
    } cases[] = {
        {"the body", [&] { screen.Click(composer->txtNota.pctText, 5, 5); },
         [&] { return composer->txtNota.GetLine(1); }},
        {"the subject", [&] { screen.Click(composer->txtSubject, 5, 5); }, [&] { return composer->txtSubject.Text(); }},
    };
    // Each case clears both boxes, starts typing in one of them, presses the body's scroll bar at
    // mid-height and types again; both parts must land in the box where typing began.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        composer->txtNota.SetText("");
        composer->txtSubject.SetText("");
        c.startTyping();
        screen.Type("prima");
        // The body is short: the bar is disabled, but the press still lands on it.
        screen.Click(composer->txtNota.Scroller, 10, composer->txtNota.Scroller.Height() / 2);
        screen.Type(" poi");
        EXPECT_EQ(c.typed(), "prima poi");
    }
}

TEST_F(ComposerTest, ItOpensTypingTheRecipientAndItsBarAndLabelsLeaveTheKeyboardInTheBoxes) {
    // The composer opens active with the keyboard in the recipient box, so typing at once fills
    // txtTo.
    ASSERT_TRUE(composer->Active());
    screen.Type("Anna");
    EXPECT_EQ(composer->txtTo.Text(), "Anna");
    struct Case {
        const char* click;
        std::function<void()> act;
    } cases[] = {
        {"the bar beside its button", [&] { screen.Click(composer->mnbSend, 20, 10); }},
        {"the label A:", [&] { screen.Click(composer->uLabel1, 20, 8); }},
        {"the label Oggetto:", [&] { screen.Click(composer->uLabel2, 20, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // Each case types in the body, clicks a spot that is not an input box, and types again;
        // the text must continue in the body and no click may send anything.
        composer->txtNota.SetText("");
        screen.Click(composer->txtNota.pctText, 5, 5);
        screen.Type("ciao");
        c.act();
        screen.Type(" a te");
        EXPECT_EQ(composer->txtNota.GetLine(1), "ciao a te");
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(ComposerTest, AfterTheSessionEndedInviaKeepsTheNoteAndSaysSo) {
    int16_t state = 0;
    // The parser reads its socket state through this lambda, so the test changes the connection by
    // assigning state; at 0 the send shows a box and sends nothing.
    parser.SetSocketStateSource([&] { return state; });
    Fill("Anna", "Ciao");
    composer->txtNota.SetText("a domani");
    screen.ExpectMsgBox(vbOK);
    SendNote();
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(composer->Loaded());
    EXPECT_EQ(composer->txtNota.GetLine(1), "a domani");
    // Connected again: the same note goes.
    state = 7;
    SendNote();
    // Recipient, subject, the one body line and the send command.
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_FALSE(composer->Loaded());
}

TEST_F(ComposerTest, MissingRecipientOrSubjectKeepsTheWindowOpen) {
    screen.ExpectMsgBox(vbOK);
    Fill("", "Ciao");
    SendNote();
    // Each refusal shows an OK box with its own text; the last recorded box is checked after each
    // click.
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Impossibile inviare un messaggio senza destinatario.");
    screen.ExpectMsgBox(vbOK);
    Fill("Anna", "");
    SendNote();
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Impossibile inviare un messaggio senza oggetto.");
    EXPECT_TRUE(sent.empty());
    // Neither refusal hides or unloads the composer.
    EXPECT_TRUE(composer->Visible());
}

TEST_F(ComposerTest, AfterTheNotesWindowClosedTheNoteIsKept) {
    // Once the notes window is unloaded, its composer stays loaded but refuses to send, showing a
    // box and keeping the note.
    notes->Unload();
    Fill("Anna", "Ciao");
    screen.ExpectMsgBox(vbOK);
    SendNote();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(composer->Loaded());
}

} // namespace
} // namespace orv::test
