#include "session/PlayLog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/base/Loop.h"
#include "session/AnsiText.h"
#include "tests/fixtures/FakeServer.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

const std::string ESC = "\x1b";
const std::string kOpening = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
const std::string kClosing = "</font></pre>\r\n";

// Files may grow to `bytes` and no further while it lives; a write past that fails.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) : oldHandler_(signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

TEST(PlayLogLineTest, EscapesAndFontChanges) {
    struct Case {
        std::string line, html;
    } cases[] = {
        {ESC + "[0;1;32mHello" + ESC + "[0ma<b",
         "</font><font color=#64FF64>Hello</font><font color=#FFFFFF>a&lt;b"},
        // The log reads as the screen: text that looks like an entity stays text.
        {"a & b > c", "a &amp; b &gt; c"},
        {"&lt;b&gt;", "&amp;lt;b&amp;gt;"},
        // An ESC that starts no colour code draws nothing; what follows it shows.
        {ESC + "[33mgiallo" + ESC + "[1;31m", "[33mgiallo[1;31m"},
        {"a" + ESC + "b" + ESC, "ab"},
        {ESC + "[0;3&1m&", "</font><font color=#000000>&amp;"}, // "&" in a code text
        {"", ""},
        {"x" + ESC + "[0;31", "x"}, // a code without its "m" drops the rest
        {ESC + "[0;44mbg", "</font><font color=#000000>bg"},
        {"<<" + ESC + "[0;3<2mx>y<", "&lt;&lt;</font><font color=#000000>x&gt;y&lt;"}, // "<" in a code text
        {"a>" + ESC + "[0;3>", "a&gt;"},
        // Control bytes draw nothing either; a tab draws as a blank and stays.
        {std::string("a\0\0b\0", 5), "ab"},
        {"\x01\x07\b\x0B\x0C\r\n\x1F\x7F", ""},
        {"a\tb", "a\tb"},
        {"\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xE8", "\x80\x9F\xA0\xE8"}, // the unassigned ones go
        {std::string("\0", 1) + ESC + std::string("[0;31m\0x", 8), "</font><font color=#C80000>x"},
    };
    for (auto& c : cases)
        EXPECT_EQ(PlayLog::HtmlLine(c.line), c.html) << c.line;
}

TEST(PlayLogLineTest, EveryCodeTextIsTheColourTheViewDraws) {
    // The usual codes are read in place, the others the long way: each gives the font
    // change of the view's colour for it, cut short or not.
    std::vector<std::string> codes = {"", ";", ";3", ";1", ";1;", ";1;3", ";38", ";1;38", ";39", ";3/", ";1;3:",
                                      ";33;", ";1;33;", ";1;1;33", ";;33", "0", "0;33", ";03", ";13;3",
                                      ";0;31", ";2;37"};
    for (char d = '0'; d <= '7'; ++d) {
        codes.push_back(std::string(";3") + d);
        codes.push_back(std::string(";1;3") + d);
        codes.push_back(std::string(";4") + d);
    }
    for (const std::string& code : codes) {
        const std::string font = "</font><font color=#" + ColorToHex(AnsiColor(code)) + ">";
        EXPECT_EQ(PlayLog::HtmlLine(ESC + "[0" + code + "m<"), font + "&lt;") << code;
        EXPECT_EQ(PlayLog::HtmlLine("a" + ESC + "[0" + code + "m"), "a" + font) << code;
        EXPECT_EQ(PlayLog::HtmlLine("a" + ESC + "[0" + code), "a") << code;
    }
}

TEST(PlayLogLineTest, EverySpecialAtEveryPlace) {
    // Escapes, codes, an ESC that starts no code, and a code cut short, at each place of
    // lines long enough to cross two of the scan's 64-byte windows and the copies' 16-byte
    // blocks, each with the bytes it logs; the longer lines hold a code between escapes
    // too, before or after it.
    struct Piece {
        std::string text, html;
        bool cut = false; // a code without its "m": what follows is dropped
    } pieces[] = {
        {"<", "&lt;"},
        {">", "&gt;"},
        {"&", "&amp;"},
        {ESC + "[0;1;31m", "</font><font color=#FF6464>"},
        {ESC + "[0m", "</font><font color=#FFFFFF>"},
        {ESC + "[1m", "[1m"},
        {ESC, ""},
        {ESC + "[", "["},
        {ESC + "[0;&m", "</font><font color=#000000>"},
        {ESC + "[0;3", "", true},
        {std::string(1, '\0'), ""},
        {"\x1F\x7F\x81", ""},
        // Text next to the special bytes, or that a scan may take for one.
        {"\t\x80\x9F\xA0\xFF =?%'", "\t\x80\x9F\xA0\xFF =?%'"},
    };
    const std::string marker = "<" + ESC + "[0;32m>", markerHtml = "&lt;</font><font color=#00C800>&gt;";
    const auto xs = [](size_t n) { return std::string(n, 'x'); };
    for (const Piece& piece : pieces)
        for (size_t len = 0; len <= 130; ++len)
            for (size_t at = 0; at <= len; ++at) {
                std::string line = xs(at) + piece.text + xs(len - at);
                std::string html = xs(at) + piece.html + (piece.cut ? "" : xs(len - at));
                // The code goes halfway, or before the piece when that would cut it.
                size_t m = len / 2;
                if (m > at && (m < at + piece.text.size() || piece.cut)) m = at;
                if (len > 20) {
                    line.insert(m, marker);
                    html.insert(m <= at ? m : m - piece.text.size() + piece.html.size(), markerHtml);
                }
                ASSERT_EQ(PlayLog::HtmlLine(line), html) << line;
            }
}

class PlayLogTest : public test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        log.SetToday([this] { return day; });
        day.tm_mday = 5;
        day.tm_mon = 2;
        day.tm_year = 2026 - 1900;
    }
    std::tm day{};
    PlayLog log;
};

TEST_F(PlayLogTest, TwoStartBlocksOnOneDayAndMidnight) {
    log.StartLog();
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(log.Path(), Path("logs/OrvelantLog_05-03-2026.htm").string());
    log.AddLineLog("uno");
    log.StopLog();
    log.StopLog(); // nothing more
    log.StartLog();
    day.tm_mday = 6; // past midnight: the same file
    log.AddLineLog("");
    log.AddLineLog("due");
    log.StartLog(); // already open: nothing
    log.StopLog();
    EXPECT_EQ(Read("logs/OrvelantLog_05-03-2026.htm"),
              "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\nuno\r\n</font></pre>\r\n"
              "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n\r\ndue\r\n</font></pre>\r\n");
    EXPECT_FALSE(std::filesystem::exists(Path("logs/OrvelantLog_06-03-2026.htm")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayLogTest, EveryLineIsWrittenAsItReadsAcrossPiecesAndFullBuffers) {
    // Lines longer than the part converted at once, with a code, an escape or a code cut
    // short at and around each of its ends, and enough short lines to fill the buffer
    // many times over: the file holds each line as it reads alone.
    const std::string specials[] = {ESC + "[0;1;31m", ESC + "[0m", "&", "<", std::string(1, '\0'), ESC,
                                    ESC + "[0;3"};
    std::vector<std::string> lines;
    for (const std::string& special : specials)
        for (size_t edge : {PlayLog::kConvertAtOnce, 2 * PlayLog::kConvertAtOnce})
            for (size_t at = edge - 30; at <= edge + 3; ++at) {
                std::string line(2 * PlayLog::kConvertAtOnce + 70, 'x');
                line.replace(at, special.size(), special);
                lines.push_back(line);
            }
    for (size_t i = 0; i < 20000; ++i) {
        std::string line(i % 151, 'a' + static_cast<char>(i % 26));
        if (i % 3 == 0) line.insert(i % 7 * line.size() / 7, ESC + "[0;3" + std::to_string(i % 8) + "m");
        if (i % 5 == 0) line += "<&>";
        lines.push_back(line);
    }
    log.StartLog();
    std::string want = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        log.AddLineLog(lines[i]);
        want += PlayLog::HtmlLine(lines[i]) + "\r\n";
        if (i % 1000 == 999) log.Flush();
    }
    log.StopLog();
    want += "</font></pre>\r\n";
    const std::string got = Read("logs/OrvelantLog_05-03-2026.htm");
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "first difference at " << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    EXPECT_TRUE(boxes.empty());
}

// A colour code cut off at a line's end drops the rest of that line alone, whatever line
// is logged after it.
TEST_F(PlayLogTest, ACodeCutAtALinesEndTakesNothingOfTheNextLine) {
    log.StartLog();
    std::string want = "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n";
    for (size_t len = 0; len < 256; ++len) {
        log.AddLineLog("uno" + ESC + "[0;31");
        log.AddLineLog(std::string(len, 'm'));
        want += "uno\r\n" + std::string(len, 'm') + "\r\n";
    }
    log.StopLog();
    EXPECT_EQ(Read("logs/OrvelantLog_05-03-2026.htm"), want + "</font></pre>\r\n");
}

TEST_F(PlayLogTest, TheDaysLogIsThePlayersAlone) {
    // A log made by an earlier version is made private too.
    std::filesystem::create_directories(Path("logs"));
    Write("logs/OrvelantLog_05-03-2026.htm", "");
    std::filesystem::permissions(Path("logs/OrvelantLog_05-03-2026.htm"), std::filesystem::perms(0644));
    for (int run = 0; run < 2; ++run) {
        log.StartLog();
        log.AddLineLog("segreto");
        log.StopLog();
        EXPECT_EQ(std::filesystem::status(Path("logs/OrvelantLog_05-03-2026.htm")).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::remove(Path("logs/OrvelantLog_05-03-2026.htm"));
    }
}

TEST_F(PlayLogTest, ALogThatCannotBeOpenedIsToldOnceAndLeavesLoggingOff) {
    Write("logs", "a file where the folder should be");
    int closings = 0;
    auto closed = log.ClosedOnFailure.Connect([&] {
        ++closings;
        EXPECT_TRUE(boxes.empty()); // the menu hears of it before the box
    });
    log.StartLog();
    EXPECT_FALSE(log.IsOpen());
    log.AddLineLog("nulla");
    log.ShowLog();
    log.StopLog();
    EXPECT_EQ(closings, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Si e' verificato l'errore 76 in 'uTextBox'", 0), 0u) << boxes[0];
}

TEST_F(PlayLogTest, AnOpeningTheDiskRefusesIsToldAtTheStart) {
    // Nothing may be logged for a long while (an idle session): the failure is told
    // when logging starts, not at the first line.
    int closings = 0;
    auto closed = log.ClosedOnFailure.Connect([&] { ++closings; });
    {
        const FileSizeLimit limit(0);
        log.StartLog();
    }
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(closings, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Si e' verificato l'errore 57 in 'uTextBox'", 0), 0u) << boxes[0];
}

TEST_F(PlayLogTest, AWriteTheFileRefusesIsReportedOnceAndEndsTheLog) {
    log.StartLog();
    ASSERT_TRUE(log.IsOpen());
    int closings = 0;
    auto closed = log.ClosedOnFailure.Connect([&] {
        ++closings;
        EXPECT_TRUE(boxes.empty()); // the menu hears of it before the box
    });
    const auto size = std::filesystem::file_size(log.Path());
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = size; // not one byte more
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 50; ++i) {
        log.AddLineLog("perso");
        log.Flush();
    }
    log.StopLog();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(log.IsOpen());
    log.AddLineLog("dopo");
    log.StopLog();
    const std::string text = Read("logs/OrvelantLog_05-03-2026.htm");
    EXPECT_EQ(text, "<body bgcolor=#000000>\r\n<pre><font color=#FFFFFF>\r\n");
}

TEST_F(PlayLogTest, LinesOfMegabytesPartsAndLongStretchesBetweenFlushesAreWrittenAsTheyRead) {
    // Lines far longer than what the writer is handed at once (one with a code cut short,
    // which drops the rest of it), parts of a line, and more lines between two flushes than
    // one hand-over holds: the file holds each line and part as it reads alone.
    std::string big(3 << 20, 'x');
    for (size_t at : {size_t{0}, size_t{1} << 19, (size_t{1} << 19) + 3, big.size() - 9})
        big.replace(at, 9, ESC + "[0;1;31m");
    big += "<&>";
    const std::string cut = "a<" + ESC + "[0;3" + std::string(2 << 20, 'y');
    std::string want = kOpening;
    const auto line = [&](const std::string& l) {
        log.AddLineLog(l);
        want += PlayLog::HtmlLine(l) + "\r\n";
    };
    const auto part = [&](const std::string& p) {
        log.AddLinePart(p);
        want += PlayLog::HtmlLine(p);
    };
    log.StartLog();
    for (int round = 0; round < 3; ++round) {
        line(big);
        line("dopo");
        part(big.substr(0, 70000));
        line(" fine");
        line(cut);
        line("");
        for (int i = 0; i < 30000; ++i) line(std::string(i % 90, 'a' + static_cast<char>(i % 26)) + ESC + "[0m<");
        if (round == 1) log.Flush();
    }
    part("in corso");
    log.StopLog();
    want += "\r\n" + kClosing;
    const std::string got = Read("logs/OrvelantLog_05-03-2026.htm");
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "first difference at " << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayLogTest, AFailedWriteIsToldOnceByTheLoopAloneOrByTheNextCallAndEndsNoLaterLog) {
    int closings = 0;
    auto closed = log.ClosedOnFailure.Connect([&] { ++closings; });
    std::string want;
    for (const bool byTheNextCall : {false, true}) {
        SCOPED_TRACE(byTheNextCall ? "told by the next call" : "told by the loop alone");
        boxes.clear();
        closings = 0;
        log.StartLog();
        ASSERT_TRUE(log.IsOpen());
        {
            const FileSizeLimit limit(std::filesystem::file_size(log.Path()));
            log.AddLineLog("perso");
            log.Flush();
            // Nothing more may come from the server: the loop's next turn tells it.
            if (byTheNextCall)
                log.WaitForWriter();
            else
                EXPECT_TRUE(test::PumpUntil([&] { return !boxes.empty(); }));
        }
        EXPECT_FALSE(log.IsOpen());
        log.AddLineLog("perso anche");
        log.Flush();
        // A log started again goes on, whatever notice of the failure the loop still held.
        log.StartLog();
        log.AddLineLog("dopo");
        PumpEvents();
        EXPECT_TRUE(log.IsOpen());
        log.StopLog();
        EXPECT_EQ(closings, 1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("Si e' verificato l'errore 57 in 'uTextBox'", 0), 0u) << boxes[0];
        want += kOpening + kOpening + "dopo\r\n" + kClosing;
        EXPECT_EQ(Read("logs/OrvelantLog_05-03-2026.htm"), want);
    }
}

TEST_F(PlayLogTest, ShowLogHandsTheFileToTheDesktop) {
    // A stand-in desktop opener that records what it could read, then what it was given:
    // the argument is written aside and renamed, so the file the test waits for is whole.
    Write("xdg-open", "#!/bin/sh\ncat \"$1\" > \"$0.seen\"\necho \"$1\" > \"$0.arg.part\"\n"
                      "mv \"$0.arg.part\" \"$0.arg\"\n");
    std::filesystem::permissions(Path("xdg-open"), std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (Path("").string() + ":" + oldPath).c_str(), 1);
    log.StartLog();
    log.AddLineLog("visto");
    log.ShowLog();
    for (int i = 0; i < 500 && !std::filesystem::exists(Path("xdg-open.arg")); ++i)
        ::usleep(10000);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(Read("xdg-open.arg"), log.Path() + "\n");
    // Everything written so far was on disk for the viewer.
    EXPECT_NE(Read("xdg-open.seen").find("visto\r\n"), std::string::npos);
    log.StopLog();
}

} // namespace
} // namespace orv
