/*
 * Tests the chat recognition: how a server line is split into speaker, message and channel, which
 * verb a line is classed by, and how ChatRecognition routes lines to its chat window. The fixture
 * builds a ChatRecognition on the community world and records everything it sends; each case
 * drives it through the option and pause switches and reads back the window's rows, its visibility
 * and the last line taken. One case runs a second recogniser behind a cParser and checks that both
 * reach the same state after every step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CommunityWorld.h"
#include "community/ChatRecognition.h"
#include "community/frmChat.h"
#include "core/Variant.h"
#include "core/cIni.h"
#include "session/cParser.h"
#include "skin/cButtons.h"
#include "tests/fixtures/CaseName.h"

namespace orv::test {
namespace {

struct LineCase {
    const char* line;
    ChatMessage expected;
};

class ChatLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ChatLines, Split) {
    const std::optional<ChatMessage> m = SplitChatLine(GetParam().line);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Person, GetParam().expected.Person);
    EXPECT_EQ(m->Message, GetParam().expected.Message);
    EXPECT_EQ(m->Title, GetParam().expected.Title);
    EXPECT_EQ(m->Chan, GetParam().expected.Chan);
}

// The message runs from just after the first apostrophe to one character short of the line's end,
// so "Pippo urla 'fermi'!" keeps "fermi'"; a prompt before the speaker is dropped.
INSTANTIATE_TEST_SUITE_P(
    Verbs, ChatLines,
    ::testing::Values(LineCase{"Pippo ti dice 'ciao a te'", {"Pippo", "ciao a te", 1, "Pippo"}},
                      LineCase{"Pippo dice 'salve'", {"Pippo", "salve", 0, ""}},
                      LineCase{"Pippo dice al gruppo 'andiamo'", {"Pippo", "andiamo", 0, "Gruppo"}},
                      LineCase{"Dici a Anna 'ci vediamo'", {"", "ci vediamo", 2, "Anna"}},
                      LineCase{"Dici 'ci vediamo'", {"", "ci vediamo", 2, ""}},
                      LineCase{"Urli 'aiuto'", {"", "aiuto", 2, "urli"}},
                      LineCase{"Chatti 'buonasera'", {"", "buonasera", 2, "chatti"}},
                      LineCase{"<20hp 31mv> Pippo chatta 'eccomi'", {"Pippo", "eccomi", 0, ""}},
                      LineCase{"Pippo dice 'urli troppo'", {"", "urli troppo", 0, "urli"}},
                      LineCase{"Pippo urla 'fermi'!", {"Pippo", "fermi'", 0, ""}}),
    [](const auto& info) { return CaseName(info.param.line); });

TEST(ChatVerbs, EarliestVerbDecidesKindPlaceAndChannel) {
    // The second field is the 1-based place of the verb: "ti dice" starts at 7 after "Pippo ";
    // with no verb it is 7 for the six-letter "niente", one past its end.
    EXPECT_EQ(ClassifyChatVerb("Pippo ti dice 'x'"), (ChatVerb{1, 7, ""}));
    EXPECT_EQ(ClassifyChatVerb("Anna dice al gruppo 'x'"), (ChatVerb{0, 6, "Gruppo"}));
    EXPECT_EQ(ClassifyChatVerb("niente"), (ChatVerb{0, 7, ""}));
}

TEST(ChatVerbs, LinesWithoutTheirMessage) {
    // Server text: a line whose only apostrophe is its last character is no chat line.
    for (const char* line : {"Pippo dice ciao", "Pippo dice '", "'"})
        EXPECT_FALSE(SplitChatLine(line).has_value()) << line;
}

class RecognitionTest : public CommunityTest {
protected:
    // Every text sent through SendEvent is collected in sent, in order.
    void SetUp() override {
        CommunityTest::SetUp();
        chat = std::make_unique<ChatRecognition>();
        link = chat->SendEvent.Connect([this](const std::string& s) { sent.push_back(s); });
    }
    void TearDown() override {
        // The recogniser and its window are dropped before the base fixture's teardown runs.
        chat.reset();
        CommunityTest::TearDown();
    }
    // The public view's text so far.
    std::string PublicText() const {
        std::string all;
        for (const std::string& row : chat->Chat()->txtChat.Rows()) all += row + "\n";
        return all;
    }
    std::unique_ptr<ChatRecognition> chat;
    Event<const std::string&>::Connection link;
    std::vector<std::string> sent;
};

TEST_F(RecognitionTest, NothingIsRoutedWhileTheOptionIsOffOrPaused) {
    // With the option off a chat line opens no window and is not even kept as the last line; the
    // pause blocks it the same way.
    chat->HandleChatLine("Pippo dice 'ciao'");
    EXPECT_EQ(chat->Chat(), nullptr);
    EXPECT_EQ(chat->LastChatLine(), "");
    chat->StartUseChat();
    chat->StartChatPause();
    chat->HandleChatLine("Pippo dice 'ciao'");
    EXPECT_EQ(chat->Chat(), nullptr);
    EXPECT_EQ(chat->LastChatLine(), "");
    chat->StopChatPause();
    chat->StopUseChat();
    // The message box's answer is queued before ApriChat shows the box.
    screen.ExpectMsgBox(vbOK);
    chat->ApriChat();
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Attiva l'opzione per poter usare la chat");
    EXPECT_EQ(chat->Chat(), nullptr);
}

TEST_F(RecognitionTest, FirstLineOpensTheWindowAndRepeatsAreDropped) {
    chat->StartUseChat();
    chat->HandleChatLine("Pippo dice 'ciao'");
    ASSERT_NE(chat->Chat(), nullptr);
    EXPECT_TRUE(chat->Chat()->Visible());
    EXPECT_NE(PublicText().find("Pippo> ciao"), std::string::npos);
    // Hiding the window shows whether a line was routed: a routed line makes it visible again.
    chat->Chat()->Hide();
    chat->HandleChatLine("Pippo dice 'ciao'");
    EXPECT_FALSE(chat->Chat()->Visible()) << "the same line again is dropped";
    // A line without an apostrophe is still kept as the last line though it routes nothing, so
    // Pippo's line afterwards counts as a different line.
    chat->HandleChatLine("Anna dice senza apostrofo");
    chat->HandleChatLine("Anna dice senza apostrofo");
    EXPECT_FALSE(chat->Chat()->Visible());
    EXPECT_EQ(chat->LastChatLine(), "Anna dice senza apostrofo");
    chat->HandleChatLine("Pippo dice 'ciao'");
    EXPECT_TRUE(chat->Chat()->Visible()) << "routed again after a different line";
    // Turning the option off closes the window.
    chat->StopUseChat();
    EXPECT_EQ(chat->Chat(), nullptr);
}

TEST_F(RecognitionTest, TheOnTopChoiceIsStoredAndReadBack) {
    chat->StartUseChat();
    chat->ApriChat();
    // The choice lands in config.ini as the text "True", and the reopened window's toggle reads it
    // back as 1.
    chat->Chat()->SetChatOnTop();
    cIni ini;
    ini.CaricaFile("config.ini");
    EXPECT_EQ(ini.RetrInfo("ChatOnTop").ToText(), "True");
    chat->ChiudiChat();
    chat->ApriChat();
    EXPECT_EQ(chat->Chat()->Toggle()->Selected(), 1);
}

TEST_F(RecognitionTest, ALineEndingInItsOnlyApostropheIsNoChatLineAndNoBox) {
    chat->StartUseChat();
    // Such a line is still kept as the last line but raises no message box and opens no window.
    chat->HandleChatLine("Pippo dice '");
    EXPECT_TRUE(screen.MsgBoxes().empty());
    EXPECT_EQ(chat->Chat(), nullptr);
    EXPECT_EQ(chat->LastChatLine(), "Pippo dice '");
}

// The recogniser looks for the verbs only while its chat side takes lines: through it,
// every state of the option and the pause routes as the chat side given each line
// holding a verb itself.
TEST_F(RecognitionTest, ThroughTheRecogniserEveryStateRoutesAsTheChatSideGivenEachLine) {
    // chat is given only the starred lines directly, while through receives every line by way of
    // parser.Recognise.
    cParser parser;
    parser.SetChatSide(std::make_unique<ChatRecognition>());
    auto& through = static_cast<ChatRecognition&>(*parser.Chat());
    // A step: "+"/"-" the option on/off, "p"/"r" the pause on/off; else a line, after
    // a "*" when it holds a verb.
    const char* const steps[] = {"*Pippo dice 'ciao'", "+", "*Pippo dice 'ciao'", "*Pippo dice 'ciao'",
                                 "p", "*Anna urla 'fermi'", "r", "*Anna urla 'fermi'", "*Pippo dice 'ciao'",
                                 "niente di nuovo", "*Anna dice senza apostrofo", "*Pippo CHATTA 'eccomi'",
                                 "-", "*Pippo dice 'ciao'", "p", "+", "*Anna dici 'ehi'", "r",
                                 "*Anna dici 'ehi'", "*Pippo dice al gruppo 'andiamo'",
                                 "*Anna dice 'a domani'"};
    auto text = [](const ChatRecognition& c) {
        std::string all;
        if (c.Chat())
            for (const std::string& row : c.Chat()->txtChat.Rows()) all += row + "\n";
        return all;
    };
    // Switch steps go to both recognisers; any step longer than one character is a line.
    for (const std::string step : steps) {
        for (ChatRecognition* c : {chat.get(), &through}) {
            if (step == "+") c->StartUseChat();
            if (step == "-") c->StopUseChat();
            if (step == "p") c->StartChatPause();
            if (step == "r") c->StopChatPause();
        }
        if (step.size() > 1) {
            const std::string line = step[0] == '*' ? step.substr(1) : step;
            if (step[0] == '*') chat->HandleChatLine(line);
            parser.Recognise(line);
        }
        // After each step both must agree on the last line, on whether a window exists, on its
        // visibility and on its text; a mismatch in existence stops the case because the checks
        // after it would dereference a null window.
        EXPECT_EQ(through.LastChatLine(), chat->LastChatLine()) << step;
        ASSERT_EQ(through.Chat() != nullptr, chat->Chat() != nullptr) << step;
        if (chat->Chat()) {
            EXPECT_EQ(through.Chat()->Visible(), chat->Chat()->Visible()) << step;
        }
        EXPECT_EQ(text(through), text(*chat)) << step;
    }
    // The final starred line must have reached the routed window.
    EXPECT_NE(text(through).find("a domani"), std::string::npos);
}

TEST_F(RecognitionTest, TypedLinesLeaveThroughTheSendEvent) {
    chat->StartUseChat();
    chat->ApriChat();
    // The typed text leaves unchanged, line break included.
    chat->Chat()->SendMess("guarda\r\n");
    EXPECT_EQ(sent, std::vector<std::string>{"guarda\r\n"});
}

} // namespace
} // namespace orv::test
