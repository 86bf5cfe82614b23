#include "session/TerminalFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "session/AnsiText.h"
#include "session/cAlias.h"
#include "tests/session/SessionFixture.h"

namespace orv {
namespace {

const std::string ESC = "\x1b";
const std::string kWill = "\xFF\xFB\x01";
const std::string kWont = "\xFF\xFC\x01";

TEST(AnsiColorTest, TheColourTable) {
    // The foreground codes the game sends, normal and bright, as red, green, blue.
    struct Case {
        std::string code;
        const char* meaning;
        int red, green, blue;
    } table[] = {
        {"", "reset", 255, 255, 255},
        {";30", "black", 0, 0, 0},
        {";1;30", "bright black", 100, 100, 100},
        {";31", "red", 200, 0, 0},
        {";1;31", "bright red", 255, 100, 100},
        {";32", "green", 0, 200, 0},
        {";1;32", "bright green", 100, 255, 100},
        {";33", "yellow", 200, 200, 0},
        {";1;33", "bright yellow", 255, 255, 100},
        {";34", "blue", 0, 0, 200},
        {";1;34", "bright blue", 100, 100, 255},
        {";35", "magenta", 200, 0, 200},
        {";1;35", "bright magenta", 255, 100, 255},
        {";36", "cyan", 0, 200, 200},
        {";1;36", "bright cyan", 100, 255, 255},
        {";37", "white", 200, 200, 200},
        {";1;37", "bright white", 255, 255, 255},
        // Anything else is black: a background, a reset with an explicit 0, another case.
        {";32;40", "with a background", 0, 0, 0},
        {";0", "explicit reset", 0, 0, 0},
        {"0", "no separator", 0, 0, 0},
        {";1;32 x", "runs on", 0, 0, 0},
        {";37 ", "trailing space", 0, 0, 0},
        // Just past either end of the eight digits.
        {";38", "past white", 0, 0, 0},
        {";39", "default colour", 0, 0, 0},
        {";1;38", "past bright white", 0, 0, 0},
        {";1;39", "bright default colour", 0, 0, 0},
        {";3/", "before black", 0, 0, 0},
        {";1;3/", "before bright black", 0, 0, 0},
    };
    for (const Case& c : table) {
        const Colour got = AnsiColor(c.code);
        EXPECT_EQ(RedOf(got), c.red) << c.meaning;
        EXPECT_EQ(GreenOf(got), c.green) << c.meaning;
        EXPECT_EQ(BlueOf(got), c.blue) << c.meaning;
    }
    EXPECT_EQ(ColorToHex(AnsiColor(";1;32")), "64FF64");
    EXPECT_EQ(ColorToHex(RGB(0x0A, 0xB0, 0xC1)), "0AB0C1");
}

class FilterTest : public test::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        filter.Triggers = &triggers;
        filter.Parser = &parser;
        filter.Esegui = [this](const std::string& s) { events.push_back("esegui:" + s); };
        filter.PasswordMode = [this](bool on) { events.push_back(on ? "password" : "echo"); };
        // The parser's chat hook shows when, and with what, the parser was fed.
    }
    std::string Filter(std::string line) {
        std::string plain = filter.FilterLine(line);
        stored = line;
        return plain;
    }
    cAlias triggers;
    test::ObservedParser parser;
    TerminalFilter filter;
    std::vector<std::string> events;
    std::string stored;
};

TEST_F(FilterTest, EchoSequencesAndPlainText) {
    struct Case {
        const char* what;
        std::string line, stored, plain;
        // What the last echo sequence asked: "password", "echo", or "" with none.
        const char* mode;
    } cases[] = {
        {"prompt ending in WILL ECHO", "Password: " + kWill, "Password: ", "Password: ", "password"},
        {"line starting with WONT ECHO", kWont + "Benvenuto", "Benvenuto", "Benvenuto", "echo"},
        // Every sequence goes, wherever it stands, and the last one decides: an automatic
        // login puts both in one line, and the game echoes again after it.
        {"both go", "Password:" + kWill + kWont + "\r", "Password:\r", "Password:\r", "echo"},
        {"WONT then WILL", kWont + "x" + kWill, "x", "x", "password"},
        {"twice each", kWill + "a" + kWont + "b" + kWill + kWont, "ab", "ab", "echo"},
        {"twice each, WILL last", kWont + "a" + kWill + "b" + kWont + kWill, "ab", "ab", "password"},
        {"a lone IAC stays", "\xFF" "a\xFF\xFB", "\xFF" "a\xFF\xFB", "\xFF" "a\xFF\xFB", ""},
        {"WILL in the middle goes where it stands", "ab" + kWill + "cdef", "abcdef", "abcdef", "password"},
        {"WILL before a line end cut off", "Password: " + kWill + "\r", "Password: \r", "Password: \r", "password"},
        {"WONT in the middle", "ab" + kWont + "cd", "abcd", "abcd", "echo"},
        {"colour codes come out", ESC + "[0;1;32mVerde" + ESC + "[0m e bianco",
         ESC + "[0;1;32mVerde" + ESC + "[0m e bianco", "Verde e bianco", ""},
        {"bracket then 1 is no code", ESC + "[1;32mx", ESC + "[1;32mx", ESC + "[1;32mx", ""},
        {"code start without m ends the text", "ok " + ESC + "[0;32 never", "ok " + ESC + "[0;32 never",
         "ok ", ""},
        {"empty line", "", "", "", ""},
    };
    for (auto& c : cases) {
        events.clear();
        filter.Parser = nullptr;
        EXPECT_EQ(Filter(c.line), c.plain) << c.what;
        EXPECT_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(events, *c.mode ? std::vector<std::string>{c.mode} : std::vector<std::string>{}) << c.what;
    }
}

TEST_F(FilterTest, TriggersFireInListOrderBeforeTheParserSeesTheLine) {
    triggers.Add("orco", "fuggi|bevi");
    triggers.Add("ORCO", "");
    triggers.Add("drago", "x");
    parser.chat.clear();
    std::string plain = Filter("  L'ORCONE dice: muori  ");
    EXPECT_EQ(events, (std::vector<std::string>{"esegui:fuggi\r\nbevi\r\n", "esegui:\r\n"}));
    EXPECT_EQ(parser.chat, (std::vector<std::string>{"L'ORCONE dice: muori"}));
    // The parser trims its own copy: the line is measured as it is drawn.
    EXPECT_EQ(plain, "  L'ORCONE dice: muori  ");
}

TEST_F(FilterTest, ALineInPiecesFiresEachTriggerOnce) {
    triggers.Add("orco", "a");
    triggers.Add("drago", "b");
    triggers.Add("", "c");
    triggers.Add("rco ti", "d");
    const std::string line = "Un orco ti guarda, poi un drago, poi un altro orco";
    for (size_t cut = 0; cut <= line.size(); ++cut) {
        events.clear();
        filter.NewLine();
        filter.Take(std::string_view(line).substr(0, cut));
        filter.Unterminated();
        filter.Take(std::string_view(line).substr(cut));
        filter.Complete();
        std::vector<std::string> fired(events);
        std::sort(fired.begin(), fired.end());
        EXPECT_EQ(fired, (std::vector<std::string>{"esegui:a\r\n", "esegui:b\r\n", "esegui:c\r\n",
                                                  "esegui:d\r\n"}))
            << "cut at " << cut;
    }
}

TEST_F(FilterTest, TriggersFollowTheListAsItChanges) {
    triggers.Add("orco", "a");
    Filter("un orco");
    triggers.Add("drago", "b");
    Filter("un orco e un drago");
    triggers.SetAzione(1, "troll");
    Filter("un orco e un troll");
    triggers.Remove(1);
    Filter("un troll e un drago");
    EXPECT_EQ(events, (std::vector<std::string>{"esegui:a\r\n", "esegui:a\r\n", "esegui:b\r\n", "esegui:a\r\n",
                                                "esegui:b\r\n"}));
}

TEST_F(FilterTest, AFiringThatChangesTheListEndsItsPass) {
    // What was found belongs to the old list: nothing of it fires for the new one.
    triggers.Add("orco", "a");
    triggers.Add("drago", "b");
    filter.Esegui = [this](const std::string& s) {
        events.push_back("esegui:" + s);
        if (triggers.Count() == 2) triggers.Remove(1);
    };
    Filter("un orco e un drago");
    EXPECT_EQ(events, (std::vector<std::string>{"esegui:a\r\n"}));
}

TEST_F(FilterTest, AListLoadedAgainInTheMiddleOfALineIsMatchedAgainstAllOfIt) {
    // The editor closes while the prompt is pending: the completed line meets the list
    // as it is then, and only what already fired on the line stays silent.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    auto load = [&](const Entries& entries) {
        std::string file = "profile = 0\r\ncount = " + std::to_string(entries.size()) + "\r\n";
        for (const auto& [text, commands] : entries)
            file += text + " = " + commands + "\r\n";
        Write("trigger.txt", file);
        triggers.LoadTriggers(0);
    };
    struct Case {
        const char* what;
        Entries before, after;
        std::vector<std::string> fired;
    } cases[] = {
        {"a trigger moves into a fired one's place", {{"hp>", "cura"}}, {{"drago", "fuggi"}, {"hp>", "cura"}},
         {"cura", "fuggi"}},
        {"the fired trigger removed", {{"hp>", "cura"}, {"drago", "fuggi"}}, {{"drago", "fuggi"}}, {"cura", "fuggi"}},
        {"a trigger added for text already pending", {{"drago", "fuggi"}}, {{"drago", "fuggi"}, {"100hp", "bevi"}},
         {"fuggi", "bevi"}},
        {"a fired trigger's commands changed", {{"hp>", "cura"}}, {{"hp>", "bevi"}}, {"cura", "bevi"}},
        {"the same trigger loaded again", {{"hp>", "cura"}}, {{"hp>", "cura"}}, {"cura"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        load(c.before);
        filter.NewLine();
        filter.Take("<100hp> ");
        filter.Unterminated();
        load(c.after);
        filter.Take("Un drago arriva");
        filter.Complete();
        std::vector<std::string> want;
        for (const std::string& f : c.fired)
            want.push_back("esegui:" + f + "\r\n");
        EXPECT_EQ(events, want);
    }
}

TEST_F(FilterTest, ARemainderLongerThanAnyPromptReachesTheRecogniserOnlyWhenComplete) {
    // The recogniser reads the whole line at every piece: a long line cut into many
    // pieces would cost its length at each. The triggers read only what is new.
    triggers.Add("ciao", "saluta");
    for (const size_t size : {TerminalFilter::kLongestPrompt, TerminalFilter::kLongestPrompt + 1}) {
        SCOPED_TRACE(size);
        const bool prompt = size <= TerminalFilter::kLongestPrompt;
        parser.chat.clear();
        events.clear();
        std::string line = "Aldo dice 'ciao' ";
        line.resize(size, 'x');
        filter.NewLine();
        filter.Take(line);
        filter.Unterminated();
        EXPECT_EQ(parser.chat.size(), prompt ? 1u : 0u);
        EXPECT_EQ(events, (std::vector<std::string>{"esegui:saluta\r\n"}));
        filter.Take("!");
        filter.Complete();
        ASSERT_EQ(parser.chat.size(), prompt ? 2u : 1u);
        EXPECT_EQ(parser.chat.back(), line + "!");
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST_F(FilterTest, EmptyTriggerTextMatchesEveryNonEmptyLine) {
    triggers.Add("", "tutto");
    Filter("qualcosa");
    Filter("");
    EXPECT_EQ(events, (std::vector<std::string>{"esegui:tutto\r\n"}));
}

TEST_F(FilterTest, ParsCompleteFeedsTheRawLineFirst) {
    filter.ParsComplete = true;
    triggers.Add("dice", "t");
    Filter(ESC + "[0;32mAldo dice" + kWill);
    ASSERT_EQ(parser.chat.size(), 1u);
    EXPECT_EQ(parser.chat[0], ESC + "[0;32mAldo dice");
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The plain text of a line in pieces, and the plain length of its tails, against the
// text taken whole, over random lines made of the characters that matter to codes.
TEST(GrowingLineTest, PiecesAndTailsAgreeWithTheWholeText) {
    const char alphabet[] = {'\x1b', '[', '0', 'm', 'a', ' ', ';'};
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto held = [](const std::string& raw, size_t from) -> size_t {
        const size_t n = raw.size();
        if (n >= from + 1 && raw[n - 1] == '\x1b') return 1;
        if (n >= from + 2 && raw[n - 2] == '\x1b' && raw[n - 1] == '[') return 2;
        return 0;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string raw;
        const size_t len = next(60);
        for (size_t i = 0; i < len; ++i)
            raw += alphabet[next(sizeof alphabet)];
        GrowingLine line;
        size_t r = 0, fed = 0;
        while (fed < raw.size()) {
            const size_t step = 1 + next(8);
            line.Append(std::string_view(raw).substr(fed, step));
            fed = std::min(raw.size(), fed + step);
            const std::string sofar = raw.substr(0, fed);
            r = std::min(fed, r + next(4));
            const size_t h = held(sofar, r);
            ASSERT_EQ(line.PlainLengthFrom(r), PlainText(std::string_view(sofar).substr(r, fed - h - r)).size())
                << "round " << round << " from " << r << " of " << fed;
            // What the text so far gives is the start of what the whole line gives.
            ASSERT_EQ(PlainText(raw).compare(0, line.Plain().size(), line.Plain()), 0) << "round " << round;
        }
        line.Finish();
        ASSERT_EQ(line.Plain(), PlainText(raw)) << "round " << round;
        std::string out(raw.size(), '?');
        ASSERT_EQ(out.substr(0, WritePlainText(raw, out.data())), PlainText(raw)) << "round " << round;
        for (; r <= raw.size(); r += 1 + next(3))
            ASSERT_EQ(line.PlainLengthFrom(r), PlainText(std::string_view(raw).substr(r)).size())
                << "round " << round << " from " << r;
    }
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The walk reads sixteen places at a time: codes and lone ESCs at and beside those
// edges, at the line's ends and cut between pieces, against the text taken whole.
TEST(GrowingLineTest, CodesAtBlockEdgesAndCutsAgreeWithTheWholeText) {
    const std::string E = "\x1b";
    const std::string code = E + "[0;1;33m";
    auto at = [&](size_t place, const std::string& what) { return std::string(place, 'x') + what + "fine riga"; };
    struct Case {
        const char* what;
        std::string raw;
    } cases[] = {
        {"plain only, longer than two blocks", std::string(40, 'p')},
        {"a code first", code + "verde e basta"},
        {"a code at 14", at(14, code)},
        {"a code at 15", at(15, code)},
        {"a code at 16", at(16, code)},
        {"a code at 17", at(17, code)},
        {"a code ending the line", at(29, E + "[0m")},
        {"codes back to back", at(3, E + "[0m" + E + "[0;32m" + E + "[0m")},
        {"an ESC not starting a code", at(15, E + "Xab" + E + "[1;32m")},
        {"an ESC at the end", at(31, E)},
        {"an ESC and a bracket at the end", at(30, E + "[")},
        {"an ESC before a code", at(14, E + code)},
        {"a code without its m", at(5, E + "[0;32") + std::string(30, 'y')},
        {"a code whose m is far on", at(2, E + "[0" + std::string(24, ';') + "m")},
        {"high bytes and controls", at(13, "\xFF\x9B\x01" + code + "\x80\x7F")},
        {"a flood line", E + "[0;32mla foresta si apre " + E + "[0;1;33mdavanti a te mentre il " + E +
                             "[0;36mvento porta odore di " + E + "[0m"},
    };
    for (const Case& c : cases) {
        const std::string& raw = c.raw;
        const std::string whole = PlainText(raw);
        // Two pieces cut at every place, and every byte a piece of its own.
        for (size_t cut = 0; cut <= raw.size() + 1; ++cut) {
            GrowingLine line;
            std::vector<std::string_view> pieces;
            if (cut <= raw.size()) {
                pieces = {std::string_view(raw).substr(0, cut), std::string_view(raw).substr(cut)};
            } else {
                for (size_t i = 0; i < raw.size(); ++i) pieces.push_back(std::string_view(raw).substr(i, 1));
            }
            size_t fed = 0;
            for (std::string_view piece : pieces) {
                line.Append(piece);
                fed += piece.size();
                // A trailing ESC or ESC "[" may still begin a code: left out until the end.
                std::string_view sofar = std::string_view(raw).substr(0, fed);
                if (sofar.ends_with(E)) sofar.remove_suffix(1);
                else if (sofar.ends_with(E + "[")) sofar.remove_suffix(2);
                ASSERT_EQ(line.Plain(), PlainText(sofar)) << c.what << ", cut at " << cut << ", " << fed << " fed";
            }
            line.Finish();
            ASSERT_EQ(line.Plain(), whole) << c.what << ", cut at " << cut;
            // Written at once, from the line's end cut there, so that each place falls
            // at a block's edge once.
            if (cut <= raw.size()) {
                const std::string part = raw.substr(0, cut);
                std::string out(part.size(), '?');
                ASSERT_EQ(out.substr(0, WritePlainText(part, out.data())), PlainText(part)) << c.what << ", " << cut;
            }
            for (size_t from = 0; from <= raw.size(); ++from)
                ASSERT_EQ(line.PlainLengthFrom(from), PlainText(std::string_view(raw).substr(from)).size())
                    << c.what << ", cut at " << cut << ", from " << from;
        }
    }
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The end of a block as the view draws it, walked from its last rows, against the walk
// of the whole block: blocks where a row's print holds a CR LF of its own (a code
// between its CR and LF), where the last rows hold no code or a cut one, and random
// blocks of rows made of the characters that matter to codes and line ends.
TEST(BlockEndTest, TheLastRowsLeaveWhatTheWholeBlockLeaves) {
    const std::string E = "\x1b";
    auto whole = [](std::string_view block, Colour before) {
        BlockEnd end{before, {}};
        std::string printed;
        ForEachColourPiece(
            block, [&](std::string_view t) { printed.append(t); },
            [&](std::string_view code) { end.colour = AnsiColor(code); }, true);
        const size_t p = printed.rfind("\r\n");
        if (p != std::string::npos) end.lastLine = printed.substr(p + 2);
        return end;
    };
    std::vector<std::string> blocks = {"",
                                       "solo",
                                       E + "[0;31mrosso",
                                       "a\r" + E + "[0m\nb",
                                       E + "[0;32mverde\r\nsenza codice\r\nancora",
                                       E + "[0;32mverde\r\n" + E + "[0;3\r\nultima",
                                       "prima\r\n" + E + "[0;34mx\r" + E + "[0;1;33m\ny",
                                       E + "[0;35mx\r\n\r\n",
                                       "\r\n" + E + "[0;3",
                                       "x\r\r\n\ny" + E + "[0;36m",
                                       E + "[0;31ma\r\n" + E + "[0;33mb" + E + "[0;3"};
    const char alphabet[] = {'\x1b', '[', '0', 'm', 'a', ' ', ';', '3', '1', '\r', '\n'};
    uint32_t seed = 4242;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string block;
        for (uint32_t rows = 1 + next(5), r = 0; r < rows; ++r) {
            if (r > 0) block += "\r\n";
            for (uint32_t len = next(24), i = 0; i < len; ++i)
                block += alphabet[next(sizeof alphabet)];
        }
        blocks.push_back(block);
    }
    for (const std::string& block : blocks)
        for (const Colour before : {RGB(255, 255, 255), RGB(1, 2, 3)})
            ASSERT_EQ(WalkBlockEnd(block, before), whole(block, before)) << testing::PrintToString(block);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The password mode a text leaves, against the plain reading of the text place by place:
// sequences at its start, in its middle and at its end, both in either order, none.
TEST(PasswordModeTest, TheLastEchoSequenceOfATextDecides) {
    const std::string will = "\xFF\xFB\x01", wont = "\xFF\xFC\x01";
    auto plain = [&](const std::string& text) -> std::optional<bool> {
        std::optional<bool> mode;
        for (size_t i = 0; i + 3 <= text.size(); ++i) {
            if (text.compare(i, 3, will) == 0) mode = true;
            if (text.compare(i, 3, wont) == 0) mode = false;
        }
        return mode;
    };
    const std::string texts[] = {"", "nulla qui\r\n", "Password: " + will, wont + "\r\nBenvenuto",
                                 "a\xFF" + wont + "b" + will + "c", "x" + will + "y" + wont,
                                 std::string(5000, 'a') + "\xFF\xFF" + will, "\xFF\xFB" + std::string(70, 'z') + wont,
                                 "\xFF\xFC\x02" + will + "\xFF"};
    for (const std::string& t : texts)
        EXPECT_EQ(TerminalFilter::LastPasswordMode(t), plain(t)) << testing::PrintToString(t);
}

} // namespace
} // namespace orv
