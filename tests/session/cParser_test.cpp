#include "session/cParser.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

// Hands received texts to a parser the way the terminal view does: the receive flag
// flips before the complete lines and again before the (possibly empty) remainder.
void Deliver(cParser& p, const std::string& text) {
    int16_t flag = p.RicezState();
    auto pass = [&](std::string line) { p.Processa(line); };
    p.SetRicezState(flag == 0 ? -1 : 0);
    p.SetLineComplete(true);
    size_t pos = 0;
    for (size_t e; (e = text.find("\r\n", pos)) != std::string::npos; pos = e + 2)
        pass(text.substr(pos, e - pos));
    p.SetRicezState(flag);
    p.SetLineComplete(false);
    pass(text.substr(pos));
}

// A scripted game: every text the parser sends is recorded; a reply queued for a
// command is delivered by the event loop, a little later, as received texts.
class FakeGame {
  public:
    explicit FakeGame(cParser& p) : parser_(p) {
        conn_ = p.SendEvent.Connect([this](const std::string& s) {
            sent.push_back(s);
            auto it = replies.find(s);
            if (it == replies.end()) return;
            for (auto& text : it->second)
                pending_.push_back(text);
        });
        poller_ = AddPoller([this] {
            if (pending_.empty()) return false;
            std::string t = pending_.front();
            pending_.pop_front();
            Deliver(parser_, t);
            return true;
        });
    }
    ~FakeGame() { RemovePoller(poller_); }
    std::vector<std::string> sent;
    std::map<std::string, std::vector<std::string>> replies;

  private:
    cParser& parser_;
    std::deque<std::string> pending_;
    Event<const std::string&>::Connection conn_;
    PollerId poller_;
};

class ParserTest : public test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Every turn of the loop is a second of virtual time, so a wait that is
        // never answered ends at its time-out at once.
        ticker = AddPoller([this] {
            clock.Advance(1000);
            ++ticks;
            return false;
        });
    }
    void TearDown() override {
        RemovePoller(ticker);
        SessionTest::TearDown();
    }
    VirtualClock clock;
    PollerId ticker = 0;
    int ticks = 0;
    test::ObservedParser parser;
    FakeGame game{parser};
};

const std::string kPager = "[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:";

TEST_F(ParserTest, NotesListAnswersEachPagerPromptOnce) {
    game.replies["\r\nnota lista\r\n"] = {
        "Hai 3 note.\r\n[   1 ] Aldo: saluti\r\n[   2 ] Bea: ciao\r\n" + kPager,
        // The prompt arrives unterminated and is passed again once the line completes.
        "\r\n[   3 ] Ciro: addio\r\n" + kPager + " ",
        "\r\n\r\nfine\r\n",
    };
    std::vector<std::string> list;
    parser.ScaricaIntestazioni(list);
    EXPECT_EQ(list,
              (std::vector<std::string>{"[   1 ] Aldo: saluti", "[   2 ] Bea: ciao", "[   3 ] Ciro: addio"}));
    EXPECT_EQ(game.sent, (std::vector<std::string>{"\r\nnota lista\r\n", "C\r\n", "C\r\n"}));
    EXPECT_EQ(parser.StateForTest(), cParser::Idle);
}

TEST_F(ParserTest, APagerPromptBeforeTheListIsAnsweredOnItsRemainder) {
    // The last list ends right after an answered prompt; the next one starts with a
    // full page of other text, the prompt arriving unterminated before any list line.
    game.replies["\r\nnota lista\r\n"] = {"[   1 ] Aldo: saluti\r\n" + kPager};
    game.replies["C\r\n"] = {"\r\nfine\r\n\r\n"};
    std::vector<std::string> list;
    EXPECT_TRUE(parser.ScaricaIntestazioni(list));
    game.sent.clear();
    game.replies["\r\nnota lista\r\n"] = {"Intro\r\n" + kPager};
    game.replies["C\r\n"] = {"\r\n[   1 ] Aldo: saluti\r\n[   2 ] Bea: ciao\r\n\r\n\r\n"};
    list.clear();
    EXPECT_TRUE(parser.ScaricaIntestazioni(list));
    EXPECT_EQ(game.sent, (std::vector<std::string>{"\r\nnota lista\r\n", "C\r\n"}));
    EXPECT_EQ(list, (std::vector<std::string>{"[   1 ] Aldo: saluti", "[   2 ] Bea: ciao"}));
}

TEST_F(ParserTest, NotesListLineRules) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<std::string> items;
    } cases[] = {
        {"the ending line is not collected", {"[   1 ] a\r\nx\r\ny\r\n[   2 ] b\r\n"}, {"[   1 ] a"}},
        {"an empty line counts", {"[   1 ] a\r\n\r\n\r\n"}, {"[   1 ] a"}},
        {"seventh character not ]", {"[   1 ] a\r\n[  12 x b\r\nz\r\n[   3 ] c\r\n"}, {"[   1 ] a"}},
        {"text before the first [", {"no\r\nAvvisi: [   1 ] a\r\n\r\n\r\n"}, {"[   1 ] a"}},
        {"one other line does not end it",
         {"[   1 ] a\r\nx\r\n[   2 ] b\r\n\r\n\r\n"},
         {"[   1 ] a", "[   2 ] b"}},
    };
    for (auto& c : cases) {
        game.sent.clear();
        game.replies["\r\nnota lista\r\n"] = c.texts;
        std::vector<std::string> list;
        parser.ScaricaIntestazioni(list);
        EXPECT_EQ(list, c.items) << c.what;
    }
}

TEST_F(ParserTest, NoteBodyIsCutAtTheEndOfTheFirstReceivedText) {
    game.replies["Info\r\n"] = {"Lunghezza pagina impostata a 24.\r\n"};
    game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
    game.replies["nota leggi 7\r\n"] = {"Bla [   7 ] Aldo: saluti\r\n  riga uno  \r\n\r\nriga tre",
                                        " ancora\r\n"};
    std::vector<std::string> body;
    parser.ScaricaNota(7, body);
    // The unterminated "riga tre" belongs to the other receive phase: the body ends there.
    EXPECT_EQ(body, (std::vector<std::string>{"[   7 ] Aldo: saluti", "riga uno", ""}));
    EXPECT_EQ(game.sent,
              (std::vector<std::string>{"Info\r\n", "pausa 60\r\n", "nota leggi 7\r\n", "pausa 24\r\n"}));
}

TEST_F(ParserTest, MissingNoteInAnyCaseEndsTheWaitAndRestoresThePageLength) {
    game.replies["Info\r\n"] = {"Lunghezza pagina impostata a 30\r\n"};
    game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
    game.replies["nota leggi 9\r\n"] = {"NON C'E' QUEL MESSAGGIO [dice]\r\n"};
    std::vector<std::string> body;
    parser.ScaricaNota(9, body);
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(game.sent.back(), "pausa 30\r\n");
    EXPECT_TRUE(parser.chat.empty()); // that line stops before the chat check
}

TEST_F(ParserTest, PageLengthReply) {
    struct Case {
        std::string reply;
        int16_t length;
    } cases[] = {
        {"Lunghezza pagina impostata a 24", 24}, {"lunghezza PAGINA impostata a 100 righe", 10},
        {"Lunghezza pagina impostata a  7", 7},  {"Lunghezza pagina impostata a molte", 0},
        {"Lunghezza pagina impostata a -x", 0},
    };
    for (auto& c : cases) {
        game.sent.clear();
        game.replies["Info\r\n"] = {"Altro\r\n" + c.reply + "\r\n"};
        game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
        game.replies["nota leggi 1\r\n"] = {"Non c'e' quel messaggio\r\n"};
        std::vector<std::string> body;
        parser.ScaricaNota(1, body);
        EXPECT_EQ(parser.PageLengthForTest(), c.length) << c.reply;
        EXPECT_EQ(game.sent.back(), "pausa " + std::to_string(c.length) + "\r\n") << c.reply;
    }
}

TEST_F(ParserTest, ChatVerbsAnywhereGoToTheChatRecognition) {
    for (std::string line : {"Aldo dice 'ciao'", "  tu DICI 'ehi'  ", "urlano", "chattiamo", "Bea urla",
                             "indice", "nessuno parla"})
        parser.Processa(line);
    EXPECT_EQ(parser.chat, (std::vector<std::string>{"Aldo dice 'ciao'", "tu DICI 'ehi'", "urlano",
                                                     "chattiamo", "Bea urla", "indice"}));
    // Notes-list lines too.
    game.replies["\r\nnota lista\r\n"] = {"[   1 ] Aldo dice: saluti\r\n\r\n\r\n"};
    std::vector<std::string> list;
    parser.ScaricaIntestazioni(list);
    EXPECT_EQ(parser.chat.back(), "[   1 ] Aldo dice: saluti");
}

TEST_F(ParserTest, ProcessaTrimsTheCallersLine) {
    std::string line = "   spazi intorno   ";
    parser.Processa(line);
    EXPECT_EQ(line, "spazi intorno");
}

// The waits end when the connection closes or nothing arrives for the time-out.
TEST_F(ParserTest, WaitsEndWhenTheConnectionCloses) {
    int16_t state = 7;
    parser.SetSocketStateSource([&] { return state; });
    auto closer = AddPoller([&] {
        state = 0;
        return false;
    });
    std::vector<std::string> list;
    parser.ScaricaIntestazioni(list); // the server never answers
    EXPECT_EQ(parser.StateForTest(), cParser::Idle);
    std::vector<std::string> body;
    state = 7; // closed again during the reading's first wait
    parser.ScaricaNota(3, body);
    EXPECT_EQ(game.sent.back(), "Info\r\n"); // nothing changed on the server
    // Asked while the socket is not connected (closed, or the next session connecting):
    // nothing goes, and nothing waits.
    for (int16_t notConnected : {0, 4, 6}) {
        SCOPED_TRACE(notConnected);
        state = notConnected;
        const size_t sent = game.sent.size();
        EXPECT_FALSE(parser.ScaricaIntestazioni(list));
        EXPECT_FALSE(parser.ScaricaNota(3, body));
        EXPECT_EQ(game.sent.size(), sent);
        EXPECT_FALSE(parser.Waiting());
    }
    RemovePoller(closer);
}

// The player ends the session inside a reading's wait and the next one is already
// connected as the wait ends (Connetti's own wait for the login): the old page length
// goes to nobody, the new session's login would take "pausa 22" for a name.
TEST_F(ParserTest, APageLengthIsNeverPutBackInTheNextSession) {
    game.replies["Info\r\n"] = {"Lunghezza pagina impostata a 22\r\n"};
    game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
    bool ended = false;
    auto nextSession = AddPoller([&] {
        if (!ended && !game.sent.empty() && game.sent.back() == "nota leggi 3\r\n") {
            ended = true;
            parser.SessionEnded(); // the socket is connected again, to the next session
        }
        return false;
    });
    std::vector<std::string> body;
    EXPECT_FALSE(parser.ScaricaNota(3, body));
    EXPECT_TRUE(ended);
    EXPECT_EQ(game.sent, (std::vector<std::string>{"Info\r\n", "pausa 60\r\n", "nota leggi 3\r\n"}));
    EXPECT_FALSE(parser.Waiting());
    RemovePoller(nextSession);
}

TEST_F(ParserTest, WaitsEndAfterTheTimeOutWithoutProgress) {
    // An empty notes list has no "[" at all.
    game.replies["\r\nnota lista\r\n"] = {"Non hai note.\r\n"};
    std::vector<std::string> list;
    int64_t start = clock.Now();
    parser.ScaricaIntestazioni(list);
    EXPECT_TRUE(list.empty());
    EXPECT_GE(clock.Now() - start, 30000);
    EXPECT_LT(clock.Now() - start, 33000);

    // The body never comes: the page length still goes back.
    game.sent.clear();
    game.replies["Info\r\n"] = {"Lunghezza pagina impostata a 22\r\n"};
    game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
    std::vector<std::string> body;
    parser.ScaricaNota(4, body);
    EXPECT_EQ(game.sent,
              (std::vector<std::string>{"Info\r\n", "pausa 60\r\n", "nota leggi 4\r\n", "pausa 22\r\n"}));
    EXPECT_EQ(parser.StateForTest(), cParser::Idle);
}

TEST_F(ParserTest, TheGamesOwnChatterDoesNotKeepAnUnansweredWaitAlive) {
    // A lively game: someone talks every 7 s while the answer awaited never comes
    // (for five minutes, so that a wait it kept alive still ends).
    int stopAt = ticks + 300;
    auto chatter = AddPoller([&] {
        if (ticks % 7 != 0 || ticks > stopAt) return false;
        Deliver(parser, "Aldo dice 'ciao a tutti'\r\n");
        return true;
    });
    game.replies["\r\nnota lista\r\n"] = {"Non hai note.\r\n"};
    std::vector<std::string> list;
    int64_t start = clock.Now();
    EXPECT_FALSE(parser.ScaricaIntestazioni(list));
    EXPECT_TRUE(list.empty());
    EXPECT_LT(clock.Now() - start, 33000) << "the list was awaited beyond the time-out";

    game.sent.clear();
    game.replies["Info\r\n"] = {"Lunghezza pagina impostata a 22\r\n"};
    game.replies["pausa 60\r\n"] = {"Ok.\r\n"};
    std::vector<std::string> body;
    stopAt = ticks + 300;
    start = clock.Now();
    EXPECT_FALSE(parser.ScaricaNota(4, body));
    EXPECT_TRUE(body.empty());
    EXPECT_LT(clock.Now() - start, 33000) << "the body was awaited beyond the time-out";
    EXPECT_EQ(game.sent,
              (std::vector<std::string>{"Info\r\n", "pausa 60\r\n", "nota leggi 4\r\n", "pausa 22\r\n"}));
    EXPECT_EQ(parser.StateForTest(), cParser::Idle);
    RemovePoller(chatter);
}

TEST_F(ParserTest, CancelledWaitsEndAtOnceAndLaterOnesRun) {
    bool cancelled = false;
    auto canceller = AddPoller([&] {
        if (!cancelled && parser.Waiting()) {
            cancelled = true;
            parser.CancelWaits();
        }
        return false;
    });
    std::vector<std::string> list;
    const int64_t start = clock.Now();
    EXPECT_FALSE(parser.ScaricaIntestazioni(list)); // the server never answers
    EXPECT_LT(clock.Now() - start, 3000);
    EXPECT_FALSE(parser.Waiting());
    EXPECT_EQ(parser.StateForTest(), cParser::Idle);
    game.replies["\r\nnota lista\r\n"] = {"[   1 ] a\r\n\r\n\r\n"};
    EXPECT_TRUE(parser.ScaricaIntestazioni(list));
    EXPECT_EQ(list, std::vector<std::string>{"[   1 ] a"});
    RemovePoller(canceller);
}

TEST_F(ParserTest, ReceivedLinesKeepAWaitAlive) {
    // A slow list: a header line every 20 s.
    auto slow = AddPoller([&] {
        if (ticks % 20 == 0 && ticks <= 60) {
            Deliver(parser, "[   " + std::to_string(ticks / 20) + " ] x\r\n");
            return true;
        }
        return false;
    });
    std::vector<std::string> list;
    parser.ScaricaIntestazioni(list);
    EXPECT_EQ(list.size(), 3u);
    RemovePoller(slow);
}

} // namespace
} // namespace orv
