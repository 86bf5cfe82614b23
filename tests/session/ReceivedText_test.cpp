// Transcripts of the received-text road: socket text appended to the main terminal
// view, with triggers, the recogniser and the log. A stream replayed whole and cut at
// any byte position must give the same rows, triggers, recogniser results and log.
// Each trigger fires once per line, whether the line came whole or cut. Only chat
// lines seen on an unterminated remainder are left out of the comparison (they are
// seen again complete).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "session/ServerText.h"
#include "session/uTextBox.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

using V = std::vector<std::string>;
const std::string ESC = "\x1b";

// Chat lines handed on by the recogniser, through a hook.
class HookedParser : public cParser {
  public:
    std::function<void(const std::string&)> onChat;

  protected:
    void HandleChatLine(const std::string& T) override {
        if (onChat) onChat(T);
    }
};

struct Outcome {
    // `fired`: every trigger's commands, "(prompt)" before those fired on an
    // unterminated line.
    V rows, fired, chat, serverSent, list;
    std::string log, mask;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& o, const V& v) {
    for (auto& s : v)
        o << "[" << s << "] ";
    return o;
}
std::ostream& operator<<(std::ostream& o, const Outcome& r) {
    return o << "rows " << r.rows << "\nfired " << r.fired << "\nchat " << r.chat << "\nsent " << r.serverSent
             << "\nlist " << r.list << "\nmask " << r.mask << "\nlog " << r.log;
}

class ReceivedTextTest : public test::ViewTest {
  protected:
    void SetUp() override {
        triggerFile = "profile = 0\r\ncount = 4\r\norco = fuggi|bevi\r\nATTACCA = difenditi\r\n"
                      "password = \r\nmn> = cura\r\n";
        ViewTest::SetUp();
    }

    // One fresh view, parser and log; the server's replies to the parser's commands are
    // delivered by the loop, each cut in two at `cut` (clamped to its length).
    Outcome Replay(const V& pieces, size_t cut, const std::function<void(cParser&)>& download = {},
                   const std::map<std::string, std::string>& replies = {}) {
        Outcome out;
        std::filesystem::remove_all(folder + "/logs");
        input.SetPasswordChar("");
        HookedParser p;
        uTextBox v{form};
        v.Move(0, 0, 400, 300);
        v.Log().SetToday([] {
            std::tm d{};
            d.tm_mday = 1;
            d.tm_mon = 0;
            d.tm_year = 126;
            return d;
        });
        v.SetParser(&p);
        v.Init(&input);
        auto c1 = v.Esegui.Connect([&](const std::string& s) {
            out.fired.push_back(v.RicezState() ? s : "(prompt)" + s);
        });
        p.onChat = [&](const std::string& s) {
            if (v.RicezState()) out.chat.push_back(s);
        };
        std::deque<std::string> pending;
        auto c2 = p.SendEvent.Connect([&](const std::string& s) {
            out.serverSent.push_back(s);
            if (auto it = replies.find(s); it != replies.end()) {
                size_t k = std::min(cut, it->second.size());
                pending.push_back(it->second.substr(0, k));
                pending.push_back(it->second.substr(k));
            }
        });
        auto poller = AddPoller([&] {
            // A second of virtual time per idle turn: a wait that is never answered
            // ends at its time-out instead of hanging the test.
            if (pending.empty()) {
                if (auto* c = VirtualClock::Current()) c->Advance(1000);
                return false;
            }
            std::string t = pending.front();
            pending.pop_front();
            v.AppendText(t);
            return true;
        });
        v.StartLog();
        for (auto& piece : pieces)
            v.AppendText(piece);
        if (download) {
            std::vector<std::string> list;
            download(p);
            (void)list;
        }
        RemovePoller(poller);
        v.StopLog();
        out.rows.assign(v.Rows().begin(), v.Rows().end());
        out.log = ReadFile("logs/OrvelantLog_01-01-2026.htm");
        out.mask = input.PasswordChar();
        return out;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream f(folder + "/" + name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Every cut of the stream in two gives the outcome of the whole stream: the same
    // triggers in the same order, one of them maybe fired already on the first piece.
    // With `server`, the pieces are socket reads: telnet and line ends done first.
    void ExpectCutIndependent(const std::string& stream, bool server = false) {
        auto replay = [&](V pieces) {
            if (server) {
                ServerText received;
                for (auto& p : pieces)
                    p = received.Take(p);
            }
            return Replay(pieces, 0);
        };
        auto unprompted = [](V fired) {
            for (auto& f : fired)
                if (f.rfind("(prompt)", 0) == 0) f.erase(0, 8);
            return fired;
        };
        Outcome whole = replay({stream});
        for (size_t k = 1; k < stream.size(); ++k) {
            Outcome cut = replay({stream.substr(0, k), stream.substr(k)});
            ASSERT_EQ(cut.rows, whole.rows) << "cut at " << k;
            ASSERT_EQ(unprompted(cut.fired), unprompted(whole.fired)) << "cut at " << k;
            ASSERT_EQ(cut.chat, whole.chat) << "cut at " << k;
            ASSERT_EQ(cut.log, whole.log) << "cut at " << k;
            ASSERT_EQ(cut.mask, whole.mask) << "cut at " << k;
        }
    }
};

const std::string kPlay = "Benvenuto in " + ESC + "[0;1;33mOrvelant" + ESC + "[0m!\r\n" + "Nome: " + ESC + "[1mAldo\r\n" +
                          "Password: \xFF\xFB\x01" + "\r\n" + "\xFF\xFC\x01" + "Bentornato.\r\n" + ESC +
                          "[0;31mUn orco ti ATTACCA!" + ESC + "[0m\r\n" +
                          "Bea dice 'attento <all'orco> & al drago'\r\n" +
                          "Una riga molto lunga che va a capo piu' volte perche' supera la larghezza della "
                          "vista di parecchio e ancora e ancora\r\n" +
                          "\r\n" + ESC + "[0;32m<100hp 50mn>" + ESC + "[0m ";

TEST_F(ReceivedTextTest, PlayTextIsTheSameWholeAndCutAnywhere) {
    Outcome whole = Replay({kPlay}, 0);
    // What the whole stream gives, as the road promises.
    // The prompt's trigger fires as soon as the prompt arrives, without its line end.
    EXPECT_EQ(whole.fired,
              (V{"\r\n", "fuggi\r\nbevi\r\n", "difenditi\r\n", "fuggi\r\nbevi\r\n", "(prompt)cura\r\n"}));
    EXPECT_EQ(whole.chat, (V{"Bea dice 'attento <all'orco> & al drago'"}));
    EXPECT_EQ(whole.mask, ""); // the echo-on after the password ends password mode
    EXPECT_EQ(whole.rows.back(), ESC + "[0;32m<100hp 50mn>" + ESC + "[0m ");
    EXPECT_NE(whole.log.find("Bea dice 'attento &lt;all'orco&gt; &amp; al drago'\r\n"), std::string::npos);
    // A code of another form shows as its characters, the ESC drawing nothing.
    EXPECT_NE(whole.log.find("Nome: [1mAldo\r\n"), std::string::npos);
    EXPECT_EQ(whole.log.find(ESC), std::string::npos);
    EXPECT_NE(whole.log.find("</font><font color=#C80000>Un orco"), std::string::npos);
    EXPECT_EQ(whole.log.find("100hp"), std::string::npos); // the prompt is not complete
    ExpectCutIndependent(kPlay, true);
}

TEST_F(ReceivedTextTest, ManySmallPiecesGiveTheSameAsTheWhole) {
    Outcome whole = Replay({kPlay}, 0);
    for (size_t step : {1u, 2u, 3u, 7u, 13u}) {
        // Socket reads: the echo sequences cut between them are joined on that road.
        ServerText received;
        V pieces;
        for (size_t i = 0; i < kPlay.size(); i += step)
            pieces.push_back(received.Take(kPlay.substr(i, step)));
        Outcome cut = Replay(pieces, 0);
        // Only when a trigger fired may differ: on a piece of its line or at its end.
        for (auto* o : {&cut, &whole})
            for (auto& f : o->fired)
                if (f.rfind("(prompt)", 0) == 0) f.erase(0, 8);
        EXPECT_EQ(cut, whole) << "pieces of " << step;
    }
}

// What a server sends around the automatic login and elsewhere: telnet negotiations,
// a subnegotiation, a doubled IAC, bare LF line ends.
const std::string kTelnetPlay = std::string("\xFF\xFB\x19") + "Benvenuto\n\r" + "\xFF\xFD\x18" +
                                "\xFF\xFA\x18\x01\xFF\xF0" + "Nome: Aldo\r\n" + "Password: \xFF\xFB\x01" +
                                "\xFF\xFC\x01\r\n" + "Un orco costa 5 \xFF\xFF monete\n" + "\xFF\xF9" +
                                "riga\nriga\n\nfine\rx\n" + "<100hp 50mn> \xFF\xF9";

TEST_F(ReceivedTextTest, TelnetCommandsNeverReachTheScreenOrTheLog) {
    ServerText received;
    Outcome whole = Replay({received.Take(kTelnetPlay)}, 0);
    EXPECT_EQ(whole.rows, (V{"Benvenuto", "Nome: Aldo", "Password: ", "Un orco costa 5 \xFF monete", "riga", "riga",
                             "", "fine\rx", "<100hp 50mn> "}));
    EXPECT_EQ(whole.mask, ""); // the echo-on after the password ends password mode
    const std::string log = whole.log;
    EXPECT_NE(log.find("Password: \r\n"), std::string::npos);
    EXPECT_NE(log.find("Un orco costa 5 \xFF monete\r\n"), std::string::npos);
    EXPECT_EQ(log.find('\xFF'), log.find("\xFF monete")); // the one 0xFF is the doubled one
    EXPECT_EQ(whole.fired, (V{"\r\n", "fuggi\r\nbevi\r\n", "(prompt)cura\r\n"}));
    ExpectCutIndependent(kTelnetPlay, true);
}

TEST_F(ReceivedTextTest, ALongUnterminatedLineIsLoggedWholeAndFiresOnce) {
    // 200 KB without a line end in pieces (some cutting codes, ESC "[" and entities),
    // triggers at its start, in its middle and at its end, then the line end. The log
    // takes such a line in parts while it arrives: together they are the line.
    std::string line = "Un orco ";
    while (line.size() < 50000)
        line += ESC + "[0;32mparola " + ESC + "[0m";
    line += "ATTACCA ";
    while (line.size() < 200000)
        line += "e <ancora> " + ESC + "[0;1;31m" + ESC + "[1m ";
    line += "password";
    for (size_t piece : {size_t{1460}, size_t{997}}) {
        V pieces;
        for (size_t i = 0; i < line.size(); i += piece)
            pieces.push_back(line.substr(i, piece));
        pieces.push_back("\r\n");
        Outcome o = Replay(pieces, 0);
        EXPECT_EQ(o.fired, (V{"(prompt)fuggi\r\nbevi\r\n", "(prompt)difenditi\r\n", "(prompt)\r\n"}));
        EXPECT_NE(o.log.find(PlayLog::HtmlLine(line) + "\r\n"), std::string::npos) << "pieces of " << piece;
        EXPECT_LT(o.rows.size(), 150u);
        EXPECT_EQ(o.rows.back(), "");
    }
    // The first part ends in a code, or on an ESC or ESC "[" that may start one.
    const size_t code = line.find(ESC + "[0;1;31m", 70000);
    for (size_t into : {0, 1, 2, 3, 5, 9}) {
        Outcome o = Replay({line.substr(0, code + into), line.substr(code + into), "\r\n"}, 0);
        EXPECT_NE(o.log.find(PlayLog::HtmlLine(line) + "\r\n"), std::string::npos) << "cut " << into << " into a code";
    }
}

TEST_F(ReceivedTextTest, NotesListAndPageLengthRepliesCutAnywhere) {
    const std::string pager = "[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:";
    struct Case {
        const char* what;
        std::string list, afterC;
        V items;
    } cases[] = {
        {"the prompt after two headers",
         "Le tue note:\r\n[   1 ] Aldo: saluti\r\n[   2 ] Bea dice: ciao\r\n" + pager,
         "\r\n[   3 ] Ciro: addio\r\n\r\n> ",
         {"[   1 ] Aldo: saluti", "[   2 ] Bea dice: ciao", "[   3 ] Ciro: addio"}},
        {"the prompt before any list line", "Intro\r\n" + pager,
         "\r\n[   1 ] Aldo: saluti\r\n[   2 ] Bea: ciao\r\n\r\n> ",
         {"[   1 ] Aldo: saluti", "[   2 ] Bea: ciao"}},
    };
    for (const Case& c : cases) {
        V items;
        auto download = [&](cParser& p) {
            items.clear();
            p.ScaricaIntestazioni(items);
            std::vector<std::string> body;
            p.ScaricaNota(1, body);
        };
        std::map<std::string, std::string> replies{
            {"\r\nnota lista\r\n", c.list},
            {"C\r\n", c.afterC},
            {"Info\r\n", "Lunghezza pagina impostata a 24.\r\n"},
            {"pausa 60\r\n", "Ok.\r\n"},
            {"nota leggi 1\r\n", "Non c'e' quel messaggio.\r\n"},
        };
        Outcome whole = Replay({}, 1000, download, replies);
        EXPECT_EQ(whole.serverSent, (V{"\r\nnota lista\r\n", "C\r\n", "Info\r\n", "pausa 60\r\n",
                                       "nota leggi 1\r\n", "pausa 24\r\n"}))
            << c.what;
        EXPECT_EQ(items, c.items) << c.what;
        for (size_t k = 1; k < c.list.size(); ++k) {
            Outcome cut = Replay({}, k, download, replies);
            ASSERT_EQ(cut.serverSent, whole.serverSent) << c.what << ", cut at " << k;
            ASSERT_EQ(items, c.items) << c.what << ", cut at " << k;
            ASSERT_EQ(cut.rows, whole.rows) << c.what << ", cut at " << k;
            ASSERT_EQ(cut.log, whole.log) << c.what << ", cut at " << k;
        }
    }
}

} // namespace
} // namespace orv
