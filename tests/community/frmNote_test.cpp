/*
 * Tests the notes window, frmNote, and the free functions behind it, which split list lines into
 * headers, build cache keys and encode texts for config.ini. NotesTest writes config.ini the way a
 * previous download would have left it, through cIni keys such as nota_{count} and nota_{from<n>}.
 * It then calls Init either with no parser, so only cached data is used, or with a GameLink parser
 * connected to a scripted FakeServer. The server scripts wait for each line the client sends and
 * reply in order, so a test's clicks must match the script step by step. Finished and Failure
 * report whether the whole script ran and every step matched.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommunityWorld.h"
#include "GameLink.h"
#include "community/frmNota.h"
#include "community/frmNote.h"
#include "core/Variant.h"
#include "core/cIni.h"
#include "tests/fixtures/CaseName.h"

namespace orv::test {
namespace {

// One raw list line and the fields SplitNoteHeader must produce from it.
struct HeaderCase {
    const char* line;
    NoteHeader expected;
};

class HeaderSplit : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderSplit, Parts) {
    const NoteHeader h = SplitNoteHeader(GetParam().line);
    EXPECT_EQ(h.Sender, GetParam().expected.Sender);
    EXPECT_EQ(h.Subject, GetParam().expected.Subject);
    EXPECT_EQ(h.IsNew, GetParam().expected.IsNew);
    EXPECT_EQ(h.IsPrivate, GetParam().expected.IsPrivate);
}

// An upper-case N or P in the bracket sets IsNew or IsPrivate, and lower case sets neither. Spaces
// around the sender are trimmed, the subject is split at the first colon, keeps its trailing space
// and loses the newline, and a line with no colon has an empty sender.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderSplit,
    ::testing::Values(HeaderCase{"[N P  ] Pippo: Ciao a tutti", {"Pippo", "Ciao a tutti", true, true}},
                      HeaderCase{"[n p  ] Pippo: Ciao", {"Pippo", "Ciao", false, false}},
                      HeaderCase{"[     ]  Anna :  Re: domani \n", {"Anna", "Re: domani ", false, false}},
                      HeaderCase{"[ P   ] senza mittente", {"", "senza mittente", false, true}}),
    [](const auto& info) { return CaseName(info.param.line); });

TEST(NoteBodies, KeysHeadersAndJoins) {
    // Spaces become '+' and '=' is percent-escaped, but '+' itself is left as it is, so 'Ciao+a
    // tutti' and 'Ciao a+tutti' give one key.
    EXPECT_EQ(NoteBodyKey("Pippo: Ciao a tutti"), "Pippo:+Ciao+a+tutti");
    EXPECT_EQ(NoteBodyKey("Pippo: Ciao+a tutti"), NoteBodyKey("Pippo: Ciao a+tutti"));
    EXPECT_EQ(NoteBodyKey("a=b: c"), "a%3Db:+c");
    // The bracketed tag and the space after it are dropped, and only the text before the first
    // line break is kept; text with no bracket comes back whole.
    EXPECT_EQ(NoteHeaderOf("[1] Pippo: Ciao\r\nriga"), "Pippo: Ciao");
    EXPECT_EQ(NoteHeaderOf("senza parentesi"), "senza parentesi");
    EXPECT_EQ(JoinLines({}), "");
    // Items are joined with \r\n, with none after the last, and an empty item becomes an empty
    // line.
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb");
}

class NotesTest : public CommunityTest {
protected:
    // Stores a header list as the last download left it.
    void StoreList(const std::vector<std::vector<std::string>>& rows) {
        cIni ini;
        ini.CaricaFile("config.ini");
        // Each row is {sender, subject, '*' if new, 'P' if private}; row keys are numbered from 1
        // and the count key says how many the window reads.
        ini.AddInfo("nota_{count}", Variant(static_cast<int>(rows.size())));
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            ini.AddInfo("nota_{id<" + n + ">}", Variant(n));
            ini.AddInfo("nota_{from<" + n + ">}", Variant(rows[i][0]));
            ini.AddInfo("nota_{subject<" + n + ">}", Variant(rows[i][1]));
            ini.AddInfo("nota_{new<" + n + ">}", Variant(rows[i][2] == "*"));
            ini.AddInfo("nota_{private<" + n + ">}", Variant(rows[i][3] == "P"));
        }
        // Each helper loads the file, changes its keys and saves, so the helpers can be called in
        // any order.
        ini.SalvaFile();
    }
    void StoreBody(const std::string& key, const std::string& body) {
        cIni ini;
        ini.CaricaFile("config.ini");
        // The key must already be in NoteBodyKey form, since the window looks bodies up as 'nota_'
        // plus that key.
        ini.AddInfo("nota_" + key, Variant(body));
        ini.SalvaFile();
    }
    std::string Stored(const std::string& key) {
        cIni ini;
        ini.CaricaFile("config.ini");
        // A key that is not there reads back as an empty string, which the tests use to check that
        // nothing was stored.
        return ini.RetrInfo(key, Variant("")).ToText();
    }
    std::vector<std::string> Senders() const {
        std::vector<std::string> out;
        // Column 2 holds the sender; rows and columns are counted from 1.
        for (int16_t i = 1; i <= N().lvwElenco.Count(); ++i) out.push_back(N().lvwElenco.GetInfo(i, 2));
        return out;
    }
    void ClickBar(uMenuBar& bar, int16_t item) {
        // Presses the middle of a bar item, five pixels below its top.
        screen.Click(bar, bar.GetLeft(item) + bar.ItemWidth(item) / 2, bar.GetTop(item) + 5);
    }
    void Filter(int16_t item) { ClickBar(N().mnbVisual, item); }
    // Double-clicks the middle of a list row, taking rows as 15 pixels high: row 2 is pressed at y
    // 22.
    void Read(int16_t row) { screen.DoubleClick(N().lvwElenco.pctLines, 40, (row - 1) * 15 + 7); }

    // Pippo's note is new and Anna's is private, and the third sender differs from the first only
    // in case, which the nickname filter relies on.
    const std::vector<std::vector<std::string>> kList{{"Pippo", "Ciao a tutti", "*", ""},
                                                      {"Anna", "Riunione", "", "P"},
                                                      {"pippo", "Di nuovo", "", ""}};
    void SetUp() override {
        CommunityTest::SetUp();
        // Each test calls Init itself, choosing offline or connected.
        notesWindow = std::make_unique<frmNote>();
    }
    void TearDown() override {
        notesWindow.reset();
        CommunityTest::TearDown();
    }
    frmNote& N() const { return *notesWindow; }
    std::unique_ptr<frmNote> notesWindow;
};

TEST_F(NotesTest, OpensOnTheCachedListAndShowsACachedNoteWithoutConnection) {
    StoreList(kList);
    StoreBody("Pippo:+Ciao+a+tutti", "[1] Pippo: Ciao a tutti\xA7\xA7" "Benvenuti nella gilda!\xA7"
                                     "\x1b[0;1;33mA presto\x1b[0m, Pippo");
    // With no parser the window works from config.ini alone.
    N().Init(nullptr, 0);
    EXPECT_EQ(N().Caption(), "Gestione delle note");
    // Placed by the platform, not over the main window's caption and menu bar.
    EXPECT_TRUE(N().DefaultPlace());
    EXPECT_EQ(N().mnbVisual.Selected(), 1);
    EXPECT_EQ(Senders(), (std::vector<std::string>{"Pippo", "Anna", "pippo"}));
    EXPECT_EQ(N().lvwElenco.GetInfo(1, 4), "*");
    EXPECT_EQ(N().lvwElenco.GetInfo(2, 5), "P");
    // Row 1 opens without a connection because its body is cached under its header's key.
    Read(1);
    EXPECT_EQ(N().txtNota.GetLine(3), "Benvenuti nella gilda!");
    screen.Settle();
    SaveSnapshot(N(), "frmNote");
}

TEST_F(NotesTest, FiltersOnTheCachedList) {
    StoreList({{"Pippo", "Vecchia", "", ""}, {"Anna", "Riunione", "", "P"}, {"pippo", "Altra", "", ""}});
    N().Init(nullptr, 0);
    // Item 2 keeps only new notes, and none of these are new.
    Filter(2);
    EXPECT_TRUE(Senders().empty()) << "no new notes";
    Filter(1);
    EXPECT_EQ(Senders().size(), 3u);
    // Item 3 keeps only private notes.
    Filter(3);
    EXPECT_EQ(Senders(), std::vector<std::string>{"Anna"});
    // Item 4 asks for a nickname and keeps rows whose whole sender matches it regardless of case,
    // so 'PIPPO' finds both Pippo and pippo.
    screen.ExpectInputBox("PIPPO");
    Filter(4);
    EXPECT_EQ(screen.InputBoxes().back().Prompt, "Inserisci un nickname");
    EXPECT_EQ(Senders(), (std::vector<std::string>{"Pippo", "pippo"}));
    screen.ExpectInputBox("Pip");
    Filter(4);
    EXPECT_TRUE(Senders().empty()) << "a part of the name finds nothing; the filter asked again";
    // An empty answer drops the filter and selects item 1 again.
    screen.ExpectInputBox("");
    Filter(4);
    EXPECT_EQ(N().mnbVisual.Selected(), 1);
    EXPECT_EQ(Senders().size(), 3u);
}

TEST_F(NotesTest, RefusesWithoutTheConnectedStateUntilInitAgain) {
    StoreList(kList);
    N().Init(nullptr, 0);
    screen.ExpectMsgBox(vbOK);
    // Without a parser, downloading headers, writing a note and reading an uncached body each
    // refuse with their own box; row 2, Anna's, has no cached body.
    ClickBar(N().mnbDown, 2);
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Per scaricare le intestazioni e' necessario connettersi");
    screen.ExpectMsgBox(vbOK);
    ClickBar(N().mnbDown, 1);
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Per scrivere una nota e' necessario connettersi");
    screen.ExpectMsgBox(vbOK);
    Read(2);
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Impossibile recuperare il testo della nota");
    cParser parser;
    // A later Init with a parser lifts the refusal for the same window.
    N().Init(&parser, 7);
    ClickBar(N().mnbDown, 1);
    ASSERT_EQ(N().Composers().size(), 1u);
    EXPECT_TRUE(N().Composers()[0]->Visible());
}

TEST_F(NotesTest, DownloadsTheHeadersFromTheServerAndStoresThem) {
    // Four cached rows, so the test can see what a shorter download leaves behind.
    StoreList({{"x", "1", "", ""}, {"y", "2", "", ""}, {"z", "3", "", ""}, {"w", "4", "", ""}});
    FakeServer server;
    // The reply has text before and after the list, one row ending in a lone \n, and a blank line
    // that ends the list.
    server.WaitLine()
        .Pause(30)
        .Send("Le tue note:\r\n[N P  ] Pippo: Ciao a tutti\r\n[     ] Anna: Riunione\n\r\n"
              "[  N  ] Gino: Re: domani\r\n\r\nFine della lista.\r\nAltro\r\n");
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    // A filter chosen before the download is replaced by item 1 once the new list shows.
    Filter(3);
    ClickBar(N().mnbDown, 2);
    EXPECT_TRUE(N().Enabled());
    EXPECT_EQ(N().mnbVisual.Selected(), 1);
    ASSERT_EQ(Senders(), (std::vector<std::string>{"Pippo", "Anna", "Gino"}));
    // Column 1 is the row's number, counted from 1 in list order.
    EXPECT_EQ(N().lvwElenco.GetInfo(3, 1), "3");
    EXPECT_EQ(N().lvwElenco.GetInfo(2, 3), "Riunione");
    EXPECT_EQ(N().lvwElenco.GetInfo(1, 4), "*");
    EXPECT_EQ(N().lvwElenco.GetInfo(1, 5), "P");
    EXPECT_EQ(N().lvwElenco.GetInfo(3, 4), "*");
    // The count key drops to 3 while row 4 of the earlier list stays in the file.
    EXPECT_EQ(Stored("nota_{count}"), "3");
    EXPECT_EQ(Stored("nota_{from<3>}"), "Gino");
    EXPECT_EQ(Stored("nota_{new<2>}"), "False");
    EXPECT_EQ(Stored("nota_{from<4>}"), "w") << "older rows stay in the file";
    frmNote again;
    // A second window opened offline reads only as many rows as the count key gives.
    again.Init(nullptr, 0);
    EXPECT_EQ(again.lvwElenco.Count(), 3) << "only the new count is read back";
}

// The server ends the session before its list is complete: what came is no list, and
// the cached one stays, in the window and in the file.
struct CutList : NotesTest, ::testing::WithParamInterface<const char*> {};

TEST_P(CutList, KeepsTheCachedList) {
    StoreList(kList);
    FakeServer server;
    // After one request line, the server sends the case's text with no end-of-list line and
    // closes.
    server.WaitLine().Send(GetParam()).Close();
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    ClickBar(N().mnbDown, 2);
    EXPECT_TRUE(N().Enabled());
    EXPECT_EQ(Senders(), (std::vector<std::string>{"Pippo", "Anna", "pippo"}));
    EXPECT_EQ(Stored("nota_{count}"), "3");
    EXPECT_EQ(Stored("nota_{from<1>}"), "Pippo");
}

// An empty parameter names the case BeforeIt, any other InsideTheList.
INSTANTIATE_TEST_SUITE_P(BeforeAndInside, CutList,
                         ::testing::Values("", "Le tue note:\r\n[N    ] Zeno: Nuova\r\n"),
                         [](const auto& info) { return std::string(*info.param ? "InsideTheList" : "BeforeIt"); });

// The list came whole, its end seen, and the server ends the session with it, both read
// in one turn: the list is the server's, shown and stored.
TEST_F(NotesTest, AListReceivedWholeAsTheSessionEndsIsShownAndStored) {
    StoreList(kList);
    FakeServer server;
    // No WaitLine: the server sends its list and closes without waiting for a request.
    server.Send("Le tue note:\r\n[N    ] Zeno: Nuova\r\n\r\nFine della lista.\r\n").Close();
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    // The list and the close wait in the socket, unread, as the player asks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to ten seconds for the script to end, so the close has already happened when the
    // player asks; the download must still use the data that came before it.
    while (!server.Finished() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.Finished());
    N().Init(&game.parser, 7);
    ClickBar(N().mnbDown, 2);
    EXPECT_EQ(Senders(), std::vector<std::string>{"Zeno"});
    EXPECT_EQ(Stored("nota_{count}"), "1");
    EXPECT_EQ(Stored("nota_{from<1>}"), "Zeno");
}

// The body came whole, and the server ends the session instead of answering the page
// length put back: the note is shown and kept, not said lost.
TEST_F(NotesTest, ABodyReceivedWholeBeforeTheSessionsEndIsShownAndKept) {
    StoreList(kList);
    FakeServer server;
    // Three requests get replies, the third being the body ending at the '> ' prompt; the fourth
    // request is met by the close.
    server.WaitLine()
        .Send("Lunghezza pagina impostata a 24\r\n")
        .WaitLine()
        .Send("Ok.\r\n")
        .WaitLine()
        .Send("[1] Pippo: Ciao a tutti\r\nRiga uno\r\n> ")
        .WaitLine()
        .Close();
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    Read(1);
    // No box may appear; if one did, the message shows its text.
    EXPECT_TRUE(screen.MsgBoxes().empty()) << screen.MsgBoxes()[0].Text;
    EXPECT_EQ(N().txtNota.GetLine(2), "Riga uno");
    // The trailing \r\n and the prompt are left out, and each line break is stored as one \xA7
    // byte.
    EXPECT_EQ(Stored("nota_Pippo:+Ciao+a+tutti"), "[1] Pippo: Ciao a tutti\xA7Riga uno");
    // PumpUntil keeps events flowing until the script ends, and an empty Failure means each step
    // matched what the client sent.
    EXPECT_TRUE(PumpUntil([&] { return server.Finished(); }));
    EXPECT_EQ(server.Failure(), "");
}

// The server ends the session while a note's body is awaited: the note is not said to
// be missing, its text could not be had, and nothing is stored.
TEST_F(NotesTest, ABodyTheSessionsEndCutIsNotSaidToBeMissing) {
    StoreList(kList);
    FakeServer server;
    // The close comes in place of the body.
    server.WaitLine().Send("Lunghezza pagina impostata a 24\r\n").WaitLine().Send("Ok.\r\n").WaitLine().Close();
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    screen.ExpectMsgBox(vbOK);
    Read(1);
    // Exactly one box, with the cannot-recover text and no box saying the note is gone.
    ASSERT_EQ(screen.MsgBoxes().size(), 1u) << screen.MsgBoxes()[0].Text;
    EXPECT_EQ(screen.MsgBoxes().back().Text, "Impossibile recuperare il testo della nota");
    EXPECT_EQ(Stored("nota_Pippo:+Ciao+a+tutti"), "");
}

TEST_F(NotesTest, ReadsABodyFromTheServerAndCachesItUnderItsHeader) {
    StoreList({{"Pippo", "Ciao a tutti", "*", ""}, {"Anna", "Riunione", "", ""}, {"Gino", "Altro", "", ""}});
    FakeServer server;
    // Each read is a four-step exchange: two replies before the body, the body itself, then one
    // more reply.
    auto pageAndBody = [&](const std::string& body) {
        server.WaitLine()
            .Send("Lunghezza pagina impostata a 24\r\n")
            .WaitLine()
            .Send("Ok.\r\n")
            .WaitLine()
            .Send(body)
            .WaitLine()
            .Send("Ok.\r\n");
    };
    // Row 1 gets a body matching its header, row 2 a different note, and row 3 a not-found answer.
    pageAndBody("[1] Pippo: Ciao a tutti\r\nRiga uno\r\n\r\nRiga tre\r\n> ");
    pageAndBody("[5] Pino: Spostata\r\nAltro testo\r\n> ");
    pageAndBody("Non c'e' quel messaggio.\r\n> ");
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    Read(1);
    EXPECT_EQ(N().txtNota.GetLine(1), "[1] Pippo: Ciao a tutti");
    EXPECT_EQ(N().txtNota.GetLine(4), "Riga tre");
    // The blank line becomes two \xA7 bytes in a row.
    EXPECT_EQ(Stored("nota_Pippo:+Ciao+a+tutti"), "[1] Pippo: Ciao a tutti\xA7Riga uno\xA7\xA7Riga tre");

    screen.ExpectMsgBox(vbOK);
    Read(2);
    EXPECT_EQ(screen.MsgBoxes().back().Text,
              "Il corpo della nota ed il suo oggetto non corrispondono\r\nLa nota potrebbe essere stata spostata o "
              "rimossa.\r\nScaricare nuovamente le intestazioni per correggere.");
    EXPECT_EQ(Stored("nota_Anna:+Riunione"), "");
    // A body that does not match the requested header is still cached, under the key made from its
    // own header, while the requested key stays empty.
    EXPECT_EQ(Stored("nota_Pino:+Spostata"), "[5] Pino: Spostata\xA7" "Altro testo");

    screen.ExpectMsgBox(vbOK);
    Read(3);
    EXPECT_EQ(screen.MsgBoxes().back().Text,
              "Impossibile trovare la nota, potrebbe essere spostata o rimossa.\r\n"
              "Scaricare nuovamente le intestazioni per correggere.");
    EXPECT_TRUE(PumpUntil([&] { return server.Finished(); }));
    EXPECT_EQ(server.Failure(), "");
}

TEST_F(NotesTest, NotesWithOneSenderAndSubjectShareTheirBody) {
    // Both rows have the same sender and subject and so the same key, so row 2 shows the body
    // stored for row 1 without a connection.
    StoreList({{"Pippo", "Ciao", "", ""}, {"Pippo", "Ciao", "", ""}});
    StoreBody("Pippo:+Ciao", "[1] Pippo: Ciao\xA7primo");
    N().Init(nullptr, 0);
    Read(2);
    EXPECT_EQ(N().txtNota.GetLine(2), "primo");
}

TEST_F(NotesTest, CachedTextsComeBackWholeAndLeaveTheOtherKeysAlone) {
    const struct {
        std::string text;
        bool body;
    } cases[] = {
        {"[1] Pippo: Ciao\n\r\nriga due\n\r\nriga tre\n\r\n", true},
        {"[1] Pippo: Ciao\r\nprima riga\nprofilo<1> = intruso", true},
        {"[1] Pippo: Ciao\r\nprima riga\rprofilo<1> = intruso\r\n= riga", true},
        {"  rientro e spazi in coda  \r\n  ", true},
        {"100% \xA7 {enc}%0D", true},
        {"{enc}finto", true},
        {"   ", true},
        {"Pippo\rprofilo<1> = intruso", false},
        {" Anna ", false},
        {"{enc}", false},
    };
    for (const auto& c : cases) {
        // Each case rewrites config.ini with one other key, stores the text through CacheValue,
        // reloads the file and expects CachedText to return the text exactly and the other key
        // unchanged.
        WriteFile("config.ini", "profilo<1> = Gandalf\r\n");
        {
            cIni ini;
            ini.CaricaFile("config.ini");
            ini.AddInfo("nota_x", Variant(CacheValue(c.text, c.body)));
            ini.SalvaFile();
        }
        cIni again;
        again.CaricaFile("config.ini");
        EXPECT_EQ(CachedText(again.RetrInfo("nota_x", Variant("")).ToText(), c.body), c.text) << c.text;
        EXPECT_EQ(again.RetrInfo("profilo<1>", Variant("")).ToText(), "Gandalf") << c.text;
    }
}

TEST(NoteBodies, ValuesOfEarlierFilesReadAsBefore) {
    // What the cache can keep whole is still written the older way.
    EXPECT_EQ(CacheValue("[1] Pippo: Ciao\r\n\r\nRiga", true), "[1] Pippo: Ciao\xA7\xA7Riga");
    EXPECT_EQ(CacheValue("Ciao a tutti", false), "Ciao a tutti");
    // A value without the {enc} prefix has only its \xA7 bytes turned into \r\n; '%20' stays as
    // written.
    EXPECT_EQ(CachedText("[1] Pippo: Ciao\xA7\xA7Riga 100%20", true), "[1] Pippo: Ciao\r\n\r\nRiga 100%20");
    // With body false, nothing is converted and \xA7 stays a byte.
    EXPECT_EQ(CachedText("Re: 50%0D \xA7", false), "Re: 50%0D \xA7");
    // Keys escape CR as %0D and LF as %0A, so they stay on one line of the file.
    EXPECT_EQ(NoteBodyKey("Pippo: a\rb\nc"), "Pippo:+a%0Db%0Ac");
}

TEST_F(NotesTest, ABodyWithLoneLineEndsShowsTheSameAfterARestart) {
    WriteFile("config.ini", "profilo<1> = Gandalf\r\n");
    StoreList({{"Pippo", "Ciao a tutti", "", ""}});
    FakeServer server;
    server.WaitLine()
        .Send("Lunghezza pagina impostata a 24\r\n")
        .WaitLine()
        .Send("Ok.\r\n")
        .WaitLine()
        .Send("[1] Pippo: Ciao a tutti\r\nprima riga\rprofilo<1> = intruso\r\nriga\n\r\nultima\r\n> ")
        .WaitLine()
        .Send("Ok.\r\n");
    GameLink game;
    ASSERT_TRUE(game.ConnectTo(server));
    N().Init(&game.parser, 7);
    Read(1);
    const std::vector<std::string> downloaded = N().txtNota.Rows();
    ASSERT_GE(downloaded.size(), 4u);
    EXPECT_TRUE(PumpUntil([&] { return server.Finished(); }));
    // A new window opened offline sees only what the first one saved to config.ini.
    notesWindow = std::make_unique<frmNote>();
    N().Init(nullptr, 0);
    Read(1);
    EXPECT_EQ(N().txtNota.Rows(), downloaded);
    EXPECT_EQ(Stored("profilo<1>"), "Gandalf");
    EXPECT_EQ(Stored("nota_Pippo:+Ciao+a+tutti").rfind("{enc}", 0), 0u) << "the body held lone line ends";
}

} // namespace
} // namespace orv::test
