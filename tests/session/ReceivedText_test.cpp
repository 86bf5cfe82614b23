// Transcripts of the received-text road: socket text appended to the main terminal
// view, with triggers, the recogniser and the log. A stream replayed whole and cut at
// any byte position must give the same rows, triggers, recogniser results and log.
// Only what the road makes depend on the cut is left out of the comparison: triggers
// and chat lines seen on an unterminated remainder (they are seen again complete).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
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
        triggerFile = "profile = 0\r\ncount = 3\r\norco = fuggi|bevi\r\nATTACCA = difenditi\r\n"
                      "password = \r\n";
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
            if (v.RicezState()) out.fired.push_back(s);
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
    // Every cut of the stream in two gives the outcome of the whole stream.
    void ExpectCutIndependent(const std::string& stream) {
        Outcome whole = Replay({stream}, 0);
        for (size_t k = 1; k < stream.size(); ++k) {
            Outcome cut = Replay({stream.substr(0, k), stream.substr(k)}, 0);
            ASSERT_EQ(cut.rows, whole.rows) << "cut at " << k;
            ASSERT_EQ(cut.fired, whole.fired) << "cut at " << k;
            ASSERT_EQ(cut.chat, whole.chat) << "cut at " << k;
            ASSERT_EQ(cut.log, whole.log) << "cut at " << k;
            ASSERT_EQ(cut.mask, whole.mask) << "cut at " << k;
        }
    }
};

const std::string kPlay = "Benvenuto in " + ESC + "[0;1;33mOrvelant" + ESC + "[0m!\r\n" + "Nome: Aldo\r\n" +
                          "Password: \xFF\xFB\x01" + "\r\n" + "\xFF\xFC\x01" + "Bentornato.\r\n" + ESC +
                          "[0;31mUn orco ti ATTACCA!" + ESC + "[0m\r\n" +
                          "Bea dice 'attento <all'orco> & al drago'\r\n" +
                          "Una riga molto lunga che va a capo piu' volte perche' supera la larghezza della "
                          "vista di parecchio e ancora e ancora\r\n" +
                          "\r\n" + ESC + "[0;32m<100hp 50mn>" + ESC + "[0m ";

TEST_F(ReceivedTextTest, PlayTextIsTheSameWholeAndCutAnywhere) {
    Outcome whole = Replay({kPlay}, 0);
    // What the whole stream gives, as the road promises.
    EXPECT_EQ(whole.fired, (V{"\r\n", "fuggi\r\nbevi\r\n", "difenditi\r\n", "fuggi\r\nbevi\r\n"}));
    EXPECT_EQ(whole.chat, (V{"Bea dice 'attento <all'orco> & al drago'"}));
    EXPECT_EQ(whole.mask, "#");
    EXPECT_EQ(whole.rows.back(), ESC + "[0;32m<100hp 50mn>" + ESC + "[0m ");
    EXPECT_NE(whole.log.find("Bea dice 'attento &lt;all'orco&gt; & al drago'\r\n"), std::string::npos);
    EXPECT_NE(whole.log.find("</font><font color=#C80000>Un orco"), std::string::npos);
    EXPECT_EQ(whole.log.find("100hp"), std::string::npos); // the prompt is not complete
    ExpectCutIndependent(kPlay);
}

TEST_F(ReceivedTextTest, ManySmallPiecesGiveTheSameAsTheWhole) {
    Outcome whole = Replay({kPlay}, 0);
    for (size_t step : {1u, 2u, 3u, 7u, 13u}) {
        V pieces;
        for (size_t i = 0; i < kPlay.size(); i += step)
            pieces.push_back(kPlay.substr(i, step));
        EXPECT_EQ(Replay(pieces, 0), whole) << "pieces of " << step;
    }
}

TEST_F(ReceivedTextTest, NotesListAndPageLengthRepliesCutAnywhere) {
    const std::string pager = "[Batti (C)ontinua, (R)ipeti, (I)ndietro, (E)sci, o INVIO]:";
    const std::string list = "Le tue note:\r\n[   1 ] Aldo: saluti\r\n[   2 ] Bea dice: ciao\r\n" + pager;
    auto download = [](cParser& p) {
        std::vector<std::string> items;
        p.ScaricaIntestazioni(items);
        std::vector<std::string> body;
        p.ScaricaNota(1, body);
    };
    std::map<std::string, std::string> replies{
        {"\r\nnota lista\r\n", list},
        {"C\r\n", "\r\n[   3 ] Ciro: addio\r\n\r\n> "},
        {"Info\r\n", "Lunghezza pagina impostata a 24.\r\n"},
        {"pausa 60\r\n", "Ok.\r\n"},
        {"nota leggi 1\r\n", "Non c'e' quel messaggio.\r\n"},
    };
    Outcome whole = Replay({}, 1000, download, replies);
    EXPECT_EQ(whole.serverSent, (V{"\r\nnota lista\r\n", "C\r\n", "Info\r\n", "pausa 60\r\n",
                                   "nota leggi 1\r\n", "pausa 24\r\n"}));
    for (size_t k = 1; k < list.size(); ++k) {
        Outcome cut = Replay({}, k, download, replies);
        ASSERT_EQ(cut.serverSent, whole.serverSent) << "cut at " << k;
        ASSERT_EQ(cut.rows, whole.rows) << "cut at " << k;
        ASSERT_EQ(cut.log, whole.log) << "cut at " << k;
    }
}

} // namespace
} // namespace orv
