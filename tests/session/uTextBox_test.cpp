#include "session/uTextBox.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/Globals.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MsgBox.h"
#include "session/AnsiText.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

using test::ViewTest;
using V = std::vector<std::string>;
const std::string ESC = "\x1b";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST_F(ViewTest, AnUnterminatedRowIsCompletedByWhatFollows) {
    WriteFile("trigger.txt", "profile = 0\r\ncount = 1\r\nabc = visto\r\n");
    view.AggiornaAlias();
    view.AppendText("abc");
    EXPECT_EQ(Rows(), (V{"abc"}));
    view.AppendText("def\r\n");
    EXPECT_EQ(Rows(), (V{"abcdef", ""}));
    EXPECT_EQ(sent, (V{"visto\r\n"})); // on "abc", not again on "abcdef"
    EXPECT_FALSE(view.RicezState());
}

// A server line cut by the echoes of typed lines fires each trigger its parts hold
// together once, wherever the cuts are.
TEST_F(ViewTest, ALineCutByEchoesFiresItsTriggersOnce) {
    WriteFile("trigger.txt", "profile = 0\r\ncount = 4\r\nmercante = ridi\r\nvisto il MERCANTE = chiedi\r\n"
                             "aldaron = saluta\r\nguarda = guardato\r\n");
    view.AggiornaAlias();
    const std::string line = ESC + "[0;1;36mAldaron" + ESC + "[0;37m dice '" + ESC +
                             "[0;1;37mqualcuno ha visto il mercante?" + ESC + "[0;37m'";
    const V once{"chiedi\r\n", "ridi\r\n", "saluta\r\n"};
    // Echoes at the first cut and at the second.
    const std::pair<int, int> echoes[] = {{1, 0}, {2, 0}, {1, 1}};
    for (auto [first, second] : echoes)
        for (size_t cut = 0; cut <= line.size(); ++cut)
            for (size_t again = cut; again <= line.size(); again += 3) {
                sent.clear();
                view.AppendText("\r\n" + line.substr(0, cut));
                for (int i = 0; i < first; ++i) view.AppendEcho("guarda\r\n");
                view.AppendText(line.substr(cut, again - cut));
                for (int i = 0; i < second; ++i) view.AppendEcho("guarda\r\n");
                view.AppendText(line.substr(again) + "\r\n");
                V fired;
                std::copy_if(sent.begin(), sent.end(), std::back_inserter(fired),
                             [](const std::string& s) { return s != "guardato\r\n"; });
                std::sort(fired.begin(), fired.end());
                EXPECT_EQ(fired, once) << first << " and " << second << " echoes, cut at " << cut << " and " << again;
            }
}

TEST_F(ViewTest, AnEchoNegotiationThatChangesNothingKeepsWhatIsBeingTyped) {
    // The server says again what it already said (a prompt asked again under the
    // echo-off, a refusal to echo while the line is clear): the half-typed line stays.
    const std::string will = "\xFF\xFB\x01", wont = "\xFF\xFC\x01";
    struct Case {
        const char* what;
        std::string before, again, mask;
    } cases[] = {
        {"echo-off again under the mask", "Password: " + will, "\r\nPassword: " + will, "#"},
        {"echo-on again with the line clear", "Password: " + will + wont + "\r\n", wont + "Benvenuto.\r\n", ""},
    };
    for (const Case& c : cases) {
        view.AppendText(c.before);
        ASSERT_EQ(input.PasswordChar(), c.mask) << c.what;
        input.SetText("mel");
        view.AppendText(c.again);
        EXPECT_EQ(input.PasswordChar(), c.mask) << c.what;
        EXPECT_EQ(input.Text(), "mel") << c.what;
        view.AppendText(wont + "\r\n");
        input.SetText("");
    }
}

TEST_F(ViewTest, ALineCutByAnEchoFiresEachTriggerAsOftenAsTheWholeLine) {
    // A trigger text the line holds twice, one part of it on each side of the cut, or
    // a list of one-letter texts (no part of the line is held to join): once a line.
    struct Case {
        const char* what;
        std::string triggers, line;
        V fired;
    } cases[] = {
        {"a text on both sides", "mercante = ridi\r\n", "il mercante chiama il mercante", {"ridi\r\n"}},
        {"one-letter texts", "! = esclama\r\n", "Attento! Arriva!", {"esclama\r\n"}},
    };
    for (const Case& c : cases) {
        WriteFile("trigger.txt", "profile = 0\r\ncount = 1\r\n" + c.triggers);
        view.AggiornaAlias();
        for (size_t cut = 0; cut <= c.line.size(); ++cut) {
            view.AppendText("\r\n" + c.line.substr(0, cut));
            view.AppendEcho("guarda\r\n");
            view.AppendText(c.line.substr(cut) + "\r\n");
            EXPECT_EQ(sent, c.fired) << c.what << ", cut at " << cut;
            sent.clear();
        }
    }
}

TEST_F(ViewTest, TriggersLoadedAgainBetweenAnEchosCutAndTheRestActOnTheWholeLine) {
    // The player saves his triggers while a server line waits for its rest behind his
    // echo: the line, once whole, fires each trigger of the list now in force once, and a
    // trigger that fired on its first part with the same text and commands stays silent,
    // as for a line the list was loaded again in the middle of.
    struct Case {
        const char* what;
        std::string before, after, line;
        V fired;
    } cases[] = {
        {"the same list, a text on both sides", "count = 1\r\nmercante = ridi\r\n", "count = 1\r\nmercante = ridi\r\n",
         "il mercante chiama il mercante", {"ridi\r\n"}},
        {"the same list, a text across the cut", "count = 1\r\nmercante = ridi\r\n", "count = 1\r\nmercante = ridi\r\n",
         "il mercante chiama", {"ridi\r\n"}},
        {"a trigger added", "count = 1\r\nmercante = ridi\r\n", "count = 2\r\nmercante = ridi\r\nchiama = saluta\r\n",
         "il mercante chiama il mercante", {"ridi\r\n", "saluta\r\n"}},
        {"a trigger added, its text across the cut", "count = 0\r\n", "count = 1\r\nmercante = ridi\r\n",
         "il mercante chiama", {"ridi\r\n"}},
    };
    for (const Case& c : cases) {
        for (size_t cut = 0; cut <= c.line.size(); ++cut) {
            WriteFile("trigger.txt", "profile = 0\r\n" + c.before);
            view.AggiornaAlias();
            view.AppendText("\r\n" + c.line.substr(0, cut));
            view.AppendEcho("guarda\r\n");
            WriteFile("trigger.txt", "profile = 0\r\n" + c.after);
            view.AggiornaAlias();
            view.AppendText(c.line.substr(cut) + "\r\n");
            V got = sent;
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, c.fired) << c.what << ", cut at " << cut;
            sent.clear();
        }
    }
}

TEST_F(ViewTest, AnEchoWhileAColourCodeHasHalfArrivedShowsTheTypedLineAndTheColour) {
    // The player's Enter comes between the two reads of a colour code: the code waits
    // for its rest, so the typed line is neither taken into it (shown nowhere) nor is
    // the code's rest shown as text.
    SizeFor(80, 20);
    const std::string line = ESC + "[0;1;36mAldaron" + ESC + "[0;37m dice '" + ESC + "[0;1;37mciao" + ESC + "[0;37m'";
    view.StartLog();
    for (size_t cut = 0; cut <= line.size(); ++cut) {
        // What is shown before the echo: up to the last code that is whole.
        const size_t esc = line.rfind(ESC, cut == 0 ? 0 : cut - 1);
        const bool open = esc != std::string::npos && esc < cut && line.find('m', esc) >= cut;
        const size_t settled = open ? esc : cut;
        view.AppendText("\r\n" + line.substr(0, cut));
        view.AppendEcho("guarda\r\n");
        // A second line typed before the rest comes.
        view.AppendEcho("guarda\r\n");
        view.AppendText(line.substr(cut) + "\r\n");
        const V rows = Rows();
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[rows.size() - 4], line.substr(0, settled) + "guarda") << "cut at " << cut;
        EXPECT_EQ(rows[rows.size() - 3], "guarda") << "cut at " << cut;
        EXPECT_EQ(rows[rows.size() - 2], line.substr(settled)) << "cut at " << cut;
    }
    view.StopLog();
    const std::string log = FileText(view.Log().Path());
    EXPECT_EQ(Count(log, "guarda\r\n"), 2 * (line.size() + 1));
    EXPECT_EQ(log.find(";37m"), std::string::npos) << "a code's rest logged as text";
}

TEST_F(ViewTest, TheRestOfALineAnEchoCutJoinsNoLineAfterIt) {
    // The rest ends the cut line at once: a trigger text begun before the cut and
    // completed by the next line is in no one line.
    WriteFile("trigger.txt", "profile = 0\r\ncount = 1\r\nmercante = ridi\r\n");
    view.AggiornaAlias();
    for (const std::string rest : {"\r\n", "\r\nante del villaggio\r\n", "'\r\n"}) {
        view.AppendText("\r\nAldaron dice: merc");
        view.AppendEcho("guarda\r\n");
        view.AppendText(rest);
        view.AppendText("ante del villaggio\r\n");
        EXPECT_EQ(sent, V{}) << rest;
        sent.clear();
    }
}

TEST_F(ViewTest, ALineEndCutBetweenItsCrAndItsLf) {
    view.AppendText("abc\r");
    EXPECT_EQ(Rows(), (V{"abc"}));
    view.AppendText("\ndef\r");
    EXPECT_EQ(Rows(), (V{"abc", "def"}));
    view.AppendText("x\r\n");
    EXPECT_EQ(Rows(), (V{"abc", "def\rx", ""})); // a lone CR is a character
}

TEST_F(ViewTest, ALocalTextEndingInIacShowsWhole) {
    // Only the socket's road holds back a cut telnet command: a chat message ending in
    // "\xFF" (a "y" with diaeresis) is all there is.
    for (const std::string tail : {"\xFF", "\xFF\xFB", "\xFF\xFC"}) {
        view.AppendText("\r\nScegli " + tail);
        EXPECT_EQ(Rows().back(), "Scegli " + tail);
    }
}

TEST_F(ViewTest, WrappingAtTenColumns) {
    SizeFor(10, 20);
    view.SetParser(nullptr); // untrimmed plain text
    struct Case {
        const char* what;
        std::string line;
        V rows;
    } cases[] = {
        {"three four-letter words", "abcd efgh ijkl", {"abcd efgh ", "ijkl"}},
        {"a 25-letter word", "abcdefghijklmnopqrstuvwxy", {"abcdefghi", "jklmnopqr", "stuvwxy"}},
        {"exactly ten", "abcdefghij", {"abcdefghij"}},
        {"nine", "abcdefghi", {"abcdefghi"}},
        // A hard break never divides a colour code: it comes before it.
        {"a hard break at a code's start",
         "abcdefg" + ESC + "[0;31mhijklmnopqrstu",
         {"abcdefg", ESC + "[0;31mhi", "jklmnopqr", "stu"}},
        {"a hard break in a code's text",
         "abc" + ESC + "[0;31mrossorosso",
         {"abc", ESC + "[0;31mrossorosso"}},
        {"a code longer than a row is still cut",
         ESC + "[0;1;1;1;1;32mabcdefghijk",
         {ESC + "[0;1;1;1", ";1;32mabc", "defghijk"}},
        {"codes count in the raw row",
         ESC + "[0;32mab cd" + ESC + "[0m efgh ij",
         {ESC + "[0;32mab ", "cd" + ESC + "[0m efgh ij"}},
    };
    for (auto& c : cases) {
        view.AppendText(c.line + "\r\n");
        V rows = Rows();
        ASSERT_GE(rows.size(), c.rows.size() + 1) << c.what;
        V tail(rows.end() - static_cast<long>(c.rows.size()) - 1, rows.end() - 1);
        EXPECT_EQ(tail, c.rows) << c.what;
    }
}

TEST_F(ViewTest, LeadingBlanksCountAsTheyAreDrawn) {
    // The recogniser trims its own copy; the wrap measures the line as drawn.
    SizeFor(85, 20);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghij";
    view.AppendText(std::string(65, ' ') + letters + "\r\n");
    EXPECT_EQ(Rows(), (V{std::string(65, ' '), letters, ""}));
    view.AppendText(std::string(64, 'x') + " " + letters + "\r\n");
    EXPECT_EQ(Rows().size(), 5u);
}

TEST_F(ViewTest, TheStoreIsTrimmedAtTheHundredAndFiftiethRow) {
    for (int i = 1; i <= 148; ++i)
        view.AppendText("riga " + std::to_string(i) + "\r\n");
    EXPECT_EQ(view.Rows().size(), 149u);
    view.AppendText("riga 149\r\n");
    EXPECT_EQ(view.Rows().size(), 100u);
    EXPECT_EQ(view.Rows().front(), "riga 51");

    // Wrapped lines are trimmed too, also while unterminated, whatever their length.
    for (int i = 150; i <= 198; ++i)
        view.AppendText("riga " + std::to_string(i) + "\r\n");
    EXPECT_EQ(view.Rows().size(), 149u);
    view.AppendText(std::string(view.Cols() * 2 + 5, 'x'));
    EXPECT_EQ(view.Rows().size(), 101u);
    view.AppendText("\r\n");
    EXPECT_EQ(view.Rows().size(), 102u);
    const std::string row(static_cast<size_t>(view.Cols()), 'y');
    std::string longLine;
    for (int i = 0; i < 1000; ++i)
        longLine += row;
    view.AppendText(longLine);
    EXPECT_LT(view.Rows().size(), 150u);
    for (int i = 0; i < 100; ++i)
        view.AppendText(row);
    EXPECT_LT(view.Rows().size(), 150u);
    view.AppendText("\r\n" + longLine + "\r\n");
    EXPECT_LT(view.Rows().size(), 150u);
    EXPECT_GE(view.Rows().size(), 100u);
}

// A text of many lines leaves in the store what its lines appended one at a time leave:
// the trim falling before, inside and after wrapped lines, and on the rows already there.
TEST_F(ViewTest, ATextOfManyLinesLeavesTheRowsOfItsLinesAppendedOneByOne) {
    const auto lines = [](int count, const std::function<std::string(int)>& line) {
        std::string text;
        for (int i = 0; i < count; ++i) text += line(i) + "\r\n";
        return text;
    };
    const auto riga = [](int i) { return "riga " + std::to_string(i); };
    struct Case {
        const char* what;
        std::string before, text;
    } cases[] = {
        {"short lines past several trims", "", lines(400, riga)},
        {"wrapped lines across the trims", lines(120, riga),
         lines(90, [](int i) { return i % 3 ? "abcd efgh ijkl mnop" : "riga"; })},
        {"a line of two hundred rows", lines(30, riga), std::string(9 * 200 + 3, 'x') + "\r\nfine\r\n"},
        {"coloured lines cut before their codes", "",
         lines(200, [](int) { return "abcdefg" + ESC + "[0;31mhijklmnopqrstu"; })},
        {"empty lines and a prompt", lines(140, riga), lines(30, [](int) { return ""; }) + "> "},
        {"a text that completes the last row first", "abc", lines(170, riga) + "def"},
        {"a line cut at the end of the last text", lines(100, riga) + "abcd efgh ij", "kl mnop\r\n" + lines(60, riga)},
        {"line ends at every place, lone CRs and LFs", "",
         lines(180, [](int i) { return std::string(static_cast<size_t>(i % 37), 'a') + (i % 5 ? "" : "\r") + (i % 7 ? "" : "\nb"); })},
    };
    const int a = view.TextWidth("A"), h = view.TextHeight("A");
    for (const Case& c : cases) {
        uTextBox whole{form}, oneByOne{form};
        for (uTextBox* v : {&whole, &oneByOne}) {
            v->Move(0, 0, uVScroll::kWidth + 10 * a, 20 * h);
            ASSERT_EQ(v->Cols(), 10);
            v->AppendText(c.before);
        }
        whole.AppendText(c.text);
        size_t pos = 0;
        for (size_t e; (e = c.text.find("\r\n", pos)) != std::string::npos; pos = e + 2)
            oneByOne.AppendText(c.text.substr(pos, e + 2 - pos));
        oneByOne.AppendText(c.text.substr(pos));
        EXPECT_EQ(V(whole.Rows().begin(), whole.Rows().end()), V(oneByOne.Rows().begin(), oneByOne.Rows().end()))
            << c.what;
        // What follows goes on the same last row.
        for (uTextBox* v : {&whole, &oneByOne}) v->AppendText("zz\r\nancora");
        EXPECT_EQ(V(whole.Rows().begin(), whole.Rows().end()), V(oneByOne.Rows().begin(), oneByOne.Rows().end()))
            << c.what << ", then more";
    }
}

// The lines a text brings whole are walked and searched for the triggers together:
// each fires its triggers as often, is logged and stored as when every line comes in a
// text of its own. Triggers split between two lines, by a code or by case, a code cut
// at a line's end, lone ESCs, CRs and LFs, wrapped lines and empty ones.
TEST_F(ViewTest, ATextOfManyLinesFiresLogsAndStoresAsItsLinesAppendedOneByOne) {
    const std::string lists[] = {
        "profile = 0\r\ncount = 6\r\nmercante = ridi\r\nq = qui\r\nnte = ante\r\nil drago = fuggi|corri\r\n"
        "merca = merc\r\nabcdefghijklmnopqrstuvwxyz = alfabeto\r\n",
        // Too many first bytes for the block scan.
        "profile = 0\r\ncount = 10\r\nalfa = 1\r\nbeta = 2\r\ngamma = 3\r\ndelta = 4\r\neco = 5\r\nfox = 6\r\n"
        "golf = 7\r\nhotel = 8\r\nindia = 9\r\njuliet = 10\r\n",
    };
    const std::string pieces[] = {"merca", "nte", "MERCANTE", "il", " ", "drago", "q", "Qx", "alfa", "FOX ",
                                  ESC + "[0;32m", ESC + "[0;1;33m", ESC + "[0m", ESC + "[0;3", ESC, ESC + "[",
                                  "\r", "\n", "abcdefghijklmnop", "qrstuvwxyz", "del", "ta e", "\xFF\xFE"};
    uint32_t seed = 31;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    std::vector<std::string> texts;
    for (int t = 0; t < 12; ++t) {
        std::string text;
        for (uint32_t lines = 1 + next(40), l = 0; l < lines; ++l) {
            for (uint32_t n = next(9), i = 0; i < n; ++i) text += pieces[next(std::size(pieces))];
            text += "\r\n";
        }
        // Mostly with the start of the next line after the last line end.
        if (next(3)) text += pieces[next(std::size(pieces))];
        texts.push_back(text);
    }
    const int a = view.TextWidth("A"), h = view.TextHeight("A");
    struct Run {
        V sent, rows;
        std::string log;
    };
    auto run = [&](bool whole) {
        Run r;
        uTextBox v{form};
        v.Move(0, 0, uVScroll::kWidth + 10 * a, 20 * h);
        auto conn = v.Esegui.Connect([&](const std::string& s) { r.sent.push_back(s); });
        v.Init();
        v.StartLog();
        for (const std::string& text : texts) {
            if (whole) {
                v.AppendText(text);
                continue;
            }
            size_t pos = 0;
            for (size_t e; (e = text.find("\r\n", pos)) != std::string::npos; pos = e + 2)
                v.AppendText(text.substr(pos, e + 2 - pos));
            v.AppendText(text.substr(pos));
        }
        const std::string path = v.Log().Path();
        v.StopLog();
        r.rows.assign(v.Rows().begin(), v.Rows().end());
        r.log = FileText(path);
        std::filesystem::remove(path);
        return r;
    };
    for (const std::string& list : lists) {
        WriteFile("trigger.txt", list);
        const Run whole = run(true), oneByOne = run(false);
        EXPECT_GT(oneByOne.sent.size(), 20u);
        EXPECT_EQ(whole.sent, oneByOne.sent) << list;
        EXPECT_EQ(whole.rows, oneByOne.rows) << list;
        EXPECT_EQ(whole.log, oneByOne.log) << list;
    }
}

TEST_F(ViewTest, FewerThanTwoColumnsStoreLinesWhole) {
    view.Move(0, 0, uVScroll::kWidth + 1, 100);
    EXPECT_LT(view.Cols(), 2);
    view.AppendText("una riga lunga\r\n");
    EXPECT_EQ(Rows(), (V{"una riga lunga", ""}));
}

// The view is painted when a picture of it is next made, once for all the appends
// since the last one; an empty view is never painted.
TEST_F(ViewTest, TheViewPaintsOncePerPictureAndNeverWhenEmpty) {
    drawBacks = 0;
    view.Redraw();
    view.AppendText("");
    screen.Snapshot(view);
    EXPECT_EQ(drawBacks, 0);
    view.AppendText("x");
    EXPECT_EQ(drawBacks, 0);
    for (int i = 0; i < 5; ++i)
        view.AppendText(ESC + "[0;32mriga " + std::to_string(i) + "\r\n");
    EXPECT_EQ(input.ForeColor(), AnsiColor(";32")); // the box follows at once
    Surface shot = screen.Snapshot(view);
    EXPECT_EQ(drawBacks, 1);
    int green = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < view.TextWidth("riga 4"); ++x)
            if (GreenOf(shot.GetPixel(x, y)) > 120 && RedOf(shot.GetPixel(x, y)) < 40) ++green;
    EXPECT_GT(green, 0);
    screen.Snapshot(view);
    EXPECT_EQ(drawBacks, 1); // nothing new: nothing painted again
}

TEST_F(ViewTest, TheInputBoxSitsAfterThePrompt) {
    view.AppendText("Nome: ");
    EXPECT_EQ(input.Left(), 0); // a block of one row places it at the left edge
    view.AppendText("\r\nBenvenuto\r\nNome: ");
    EXPECT_EQ(input.Left(), view.TextWidth("Nome: "));
    EXPECT_EQ(input.Width(), view.ScaleWidth() - view.ScrollerWidth() - view.TextWidth("Nome: "));
    view.AppendText("Aldo\r\n");
    EXPECT_EQ(input.Left(), 0);
    view.AppendText(ESC + "[0;1;32mverde ");
    EXPECT_EQ(input.Left(), view.TextWidth("verde "));
    EXPECT_EQ(input.ForeColor(), AnsiColor(";1;32"));
}

TEST_F(ViewTest, TextBeforeTheFirstCodeKeepsThePreviousColour) {
    SizeFor(20, 2);
    view.AppendText(ESC + "[0;31mrosso\r\n");
    // Two rows fit: this draw shows "chiaro" and the empty row, with no code.
    view.AppendText("chiaro\r\n");
    Surface shot = screen.Snapshot(view);
    int red = 0, white = 0;
    for (int y = 0; y < view.LineHeight(); ++y)
        for (int x = 0; x < view.TextWidth("chiaro"); ++x) {
            Colour c = shot.GetPixel(x, y);
            if (RedOf(c) > 120 && GreenOf(c) < 40 && BlueOf(c) < 40) ++red;
            if (RedOf(c) > 120 && GreenOf(c) > 120) ++white;
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(white, 0);
}

TEST_F(ViewTest, ACodeCutOffAtTheEndOfALineHidesNothingAfterIt) {
    // A server that ends a line (or the connection) in the middle of a colour code: the
    // code's "m" is not looked for in the rows below, so they show in the colour before it.
    SizeFor(30, 4);
    view.AppendText(ESC + "[0;32mverde" + ESC + "[0;3\r\ndopo il codice rotto\r\nla mano sinistra\r\n");
    ASSERT_EQ(Rows(), (V{ESC + "[0;32mverde" + ESC + "[0;3", "dopo il codice rotto", "la mano sinistra", ""}));
    Surface shot = screen.Snapshot(view);
    const int h = view.LineHeight();
    for (int row : {1, 2}) {
        int green = 0;
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = 0; x < view.TextWidth("dopo il codice rotto"); ++x)
                if (GreenOf(shot.GetPixel(x, y)) > 120 && RedOf(shot.GetPixel(x, y)) < 40) ++green;
        EXPECT_GT(green, 0) << "row " << row;
    }
    EXPECT_EQ(input.ForeColor(), AnsiColor(";32"));
}

TEST_F(ViewTest, ScrollingBackHidesTheInputBoxAndNewTextBringsItBack) {
    SizeFor(30, 5);
    for (int i = 0; i < 20; ++i)
        view.AppendText("riga\r\n");
    EXPECT_TRUE(view.Scroller.Enabled());
    EXPECT_EQ(view.Scroller.Max(), 21 - 5);
    view.Scroller.Value(3);
    EXPECT_FALSE(input.Visible());
    view.AppendText("nuova\r\n");
    EXPECT_EQ(view.Scroller.Value(), view.Scroller.Max());
    EXPECT_TRUE(input.Visible());
}

TEST_F(ViewTest, AKeyTypedWhileScrolledBackGoesToTheInputLine) {
    SizeFor(30, 5);
    for (int i = 0; i < 20; ++i)
        view.AppendText("riga\r\n");
    std::vector<std::string> typed;
    auto conn = input.KeyPress.Connect([&](int16_t& k) {
        if (k == 13) typed.push_back(input.Text());
    });
    struct Case {
        const char* how;
        std::function<void()> scrollBack;
        bool hidden; // the input line is still hidden when the key comes
    } cases[] = {
        {"the bar moved by code", [&] { view.Scroller.Value(3); }, true},
        {"a press on the text", [&] {
             view.Scroller.Value(3);
             screen.Click(view, 10, 10);
         }, true},
        // The append brings the view back to the bottom, the keyboard still with the view.
        {"text arrived meanwhile", [&] {
             view.Scroller.Value(3);
             view.AppendText("Un goblin arriva.\r\n");
         }, false},
        {"the bar dragged back to the bottom", [&] {
             view.Scroller.Value(3);
             screen.Click(view, 10, 10);
             view.Scroller.Value(view.Scroller.Max());
         }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        input.SetFocus();
        c.scrollBack();
        ASSERT_EQ(input.Visible(), !c.hidden);
        const size_t before = typed.size();
        screen.Type("look");
        screen.Key(vbKeyReturn);
        EXPECT_EQ(view.Scroller.Value(), view.Scroller.Max());
        EXPECT_TRUE(input.Visible());
        EXPECT_TRUE(input.HasFocus());
        ASSERT_EQ(typed.size(), before + 1);
        EXPECT_EQ(typed.back(), "look");
        input.SetText("");
    }
    EXPECT_EQ(typed.size(), std::size(cases));
}

TEST_F(ViewTest, TheLogIsOnDiskAfterEveryReceivedText) {
    // The log's writer may still hold the last received text (a killed client loses at
    // most that), never one before it; waiting for the writer finds it all.
    const std::string head = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    view.StartLog();
    ASSERT_TRUE(view.Log().IsOpen());
    auto onDisk = [&] { return FileText(view.Log().Path()); };
    EXPECT_EQ(onDisk(), head);
    view.AppendText("uno\r\ndue\r\nNome: ");
    view.Log().WaitForWriter();
    EXPECT_EQ(onDisk(), head + "uno\r\ndue\r\n");
    view.AppendText("risposta\r\n");
    view.AppendText("tre\r\n");
    const std::string twoTexts = head + "uno\r\ndue\r\nNome: risposta\r\n";
    EXPECT_EQ(onDisk().substr(0, twoTexts.size()), twoTexts);
    view.Log().WaitForWriter();
    EXPECT_EQ(onDisk(), twoTexts + "tre\r\n");
    view.StopLog();
    EXPECT_EQ(onDisk(), twoTexts + "tre\r\n</font></pre>\r\n");
}

TEST_F(ViewTest, ANulFloodLeavesNothingInTheLog) {
    // What the screen shows of a server's flood of NUL bytes is what the log gets:
    // nothing, in whole lines and in the parts of a line still arriving.
    const std::string head = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    const std::string nuls(3 * uTextBox::kLogInPieces, '\0');
    view.StartLog();
    ASSERT_TRUE(view.Log().IsOpen());
    view.AppendText(nuls + "uno" + nuls + "\r\n" + nuls);
    view.AppendText(nuls);
    view.AppendText(nuls + "due\r\n");
    view.StopLog();
    const std::string log = FileText(view.Log().Path());
    ASSERT_LT(log.size(), 200u);
    EXPECT_EQ(log, head + "uno\r\ndue\r\n</font></pre>\r\n");
}

TEST_F(ViewTest, LoggingOffAndOnDuringALongPendingLine) {
    // A line still arriving is logged in parts once it is long: stopping the log ends
    // that part as a line before the closing line, and the next block gets the line
    // whole, not only its tail.
    const std::string head = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    const std::string tail = "</font></pre>\r\n";
    const std::string xs(70000, 'x');
    // Runs of "x" written as their length, so that a failure reads.
    auto squeezed = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size();) {
            const size_t run = std::min(s.find_first_not_of('x', i), s.size()) - i;
            out += run ? "x{" + std::to_string(run) + "}" : std::string(1, s[i]);
            i += run ? run : 1;
        }
        return out;
    };
    view.StartLog();
    ASSERT_TRUE(view.Log().IsOpen());
    view.AppendText(xs);
    view.StopLog();
    EXPECT_EQ(squeezed(FileText(view.Log().Path())), squeezed(head + xs + "\r\n" + tail));
    view.StartLog();
    view.AppendText("fine\r\n");
    view.StopLog();
    EXPECT_EQ(squeezed(FileText(view.Log().Path())),
              squeezed(head + xs + "\r\n" + tail + head + xs + "fine\r\n" + tail));
}

TEST_F(ViewTest, TheLinesThatCompleteALongLineLoggedInPartsAreLoggedWhole) {
    // The long line's parts are behind it: the lines after it in the same text start
    // at their own beginning, in the log as on the screen.
    const std::string head = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    const std::string xs(uTextBox::kLogInPieces + 10, 'x');
    view.StartLog();
    ASSERT_TRUE(view.Log().IsOpen());
    view.AppendText(xs);
    view.AppendText("fine\r\nriga due\r\nriga tre\r\n");
    view.StopLog();
    EXPECT_TRUE(FileText(view.Log().Path()) == head + xs + "fine\r\nriga due\r\nriga tre\r\n</font></pre>\r\n");
}

TEST_F(ViewTest, ALogThatFailsInTheMiddleOfATextIsToldOnceTheTextIsIn) {
    // The disk is full when the log of a long text passes what is written at once:
    // the failure is told once the text is in, so the text the box's loop receives
    // meanwhile starts a line of its own; and the settings that could not be packed
    // either are said in the same box.
    WriteFile("trigger.txt", "profile = 0\r\ncount = 1\r\nseconda = vista\r\n");
    WriteFile("config.ini", "");
    view.AggiornaAlias();
    view.StartLog();
    ASSERT_TRUE(view.Log().IsOpen());
    std::string text;
    for (int i = 1; i <= 400; ++i)
        text += "riga " + std::to_string(i) + " " + std::string(200, '.') + "\r\n";
    ASSERT_GT(text.size(), uTextBox::kLogInPieces);
    std::vector<std::string> shown;
    SetMsgBoxHandler([&](const MsgBoxRequest& r) {
        shown.push_back(r.Text);
        view.AppendText("seconda\r\n");
        return vbOK;
    });
    const bool wasOut = gSettingsOut;
    gSettingsOut = true;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = std::filesystem::file_size(view.Log().Path()); // not one byte more
    setrlimit(RLIMIT_FSIZE, &small);
    view.AppendText(text);
    // The log's own thread writes it: the failure is told once it has tried.
    view.Log().WaitForWriter();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    gSettingsOut = wasOut;
    SetMsgBoxHandler(nullptr);
    EXPECT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(
        shown[0].rfind("Si e' verificato l'errore 57 in 'uTextBox'\r\nNon e' stato possibile salvare", 0), 0u)
        << shown[0];
    EXPECT_FALSE(view.Log().IsOpen());
    const V rows = Rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 2], "seconda");
    EXPECT_EQ(rows.back(), "");
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.find("seconda") != std::string::npos; }),
              1);
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& r) { return r.rfind("riga 400 ", 0) == 0; }),
              rows.end());
    EXPECT_EQ(sent, (V{"vista\r\n"}));
}

TEST_F(ViewTest, AResizeKeepsTheStoredRows) {
    SizeFor(10, 20);
    view.AppendText("abcd efgh ijkl\r\n");
    SizeFor(20, 20);
    view.AppendText("abcd efgh ijkl\r\n");
    EXPECT_EQ(Rows(), (V{"abcd efgh ", "ijkl", "abcd efgh ijkl", ""}));
}

class ExpansionTest : public ViewTest {
  protected:
    void SetUp() override {
        aliasFile = "profile = 0\r\ncount = 3\r\n"
                    "k = uccidi|saccheggia\xA7"
                    "113|2\r\n"
                    "vai = nord\r\n"
                    "cura = lancia cura\xA7"
                    "0|0\r\n";
        ViewTest::SetUp();
    }
};

TEST_F(ExpansionTest, TypedLines) {
    struct Case {
        const char* what;
        std::string typed;
        bool sendItYourself;
        V sent;
    } cases[] = {
        {"two directions", "Est; SUD ", false, {"est\r\nsud\r\n"}},
        {"a trailing ;", "est;", false, {"est\r\n\r\n"}},
        {"no ; and no alias", "  Guarda ORCO ", true, {}},
        {"a one-letter alias with a target", "k orco", false, {"uccidi orco\r\nsaccheggia orco\r\n"}},
        {"a word starting with the letter", "kill", false, {"uccidiill\r\nsaccheggiaill\r\n"}},
        {"an alias piece goes first",
         "est;k orco;ovest",
         false,
         {"uccidi orco\r\nsaccheggia orco\r\n", "est\r\novest\r\n"}},
        {"the combination part is not sent", "cura", false, {"lancia cura\r\n"}},
        {"an alias name in capitals", "VAI", false, {"nord\r\n"}},
        {";;", ";", false, {"\r\n\r\n"}},
    };
    for (auto& c : cases) {
        sent.clear();
        EXPECT_EQ(view.ProseguiInvio(c.typed), c.sendItYourself) << c.what;
        EXPECT_EQ(sent, c.sent) << c.what;
    }
}

TEST_F(ExpansionTest, AKeyCombinationSendsItsAlias) {
    input.SetFocus();
    input.SetText("scritto");
    screen.KeyDown(vbKeyControl, vbCtrlMask);
    screen.Key(113, vbCtrlMask);
    screen.KeyUp(vbKeyControl, 0);
    EXPECT_EQ(sent, (V{"uccidi\r\nsaccheggia\r\n"}));
    EXPECT_EQ(input.Text(), "scritto");
}

TEST_F(ExpansionTest, ReloadedListsTakeEffect) {
    WriteFile("alias.txt", "profile = 0\r\ncount = 1\r\nn = vai nord\xA7"
                           "116|0\r\n");
    view.AggiornaAlias();
    EXPECT_TRUE(view.ProseguiInvio("k orco"));
    EXPECT_FALSE(view.ProseguiInvio("n"));
    screen.Key(116);
    EXPECT_EQ(sent, (V{"vai nord\r\n", "vai nord\r\n"}));
}

TEST_F(ViewTest, AViewWithoutInitSendsNothingItself) {
    uTextBox bare{form};
    screen.ExpectMsgBox(vbOK);
    EXPECT_TRUE(bare.ProseguiInvio("k; x"));
}

} // namespace
} // namespace orv
