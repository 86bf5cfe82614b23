#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Text.h"

using namespace orv;

namespace {

// The plain scan the search must agree with: every position, both sides lowered.
char RefLower(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
    if (c == 0x9F) return static_cast<char>(0xFF);
    return ch;
}

char RefUpper(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 32);
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16);
    if (c == 0xFF) return static_cast<char>(0x9F);
    return ch;
}

size_t RefInStrNoCase(size_t start, std::string_view text, std::string_view find) {
    if (start < 1) start = 1;
    if (find.empty()) return start <= text.size() + 1 ? start : 0;
    if (find.size() > text.size()) return 0;
    for (size_t p = start - 1; p + find.size() <= text.size(); ++p) {
        bool same = true;
        for (size_t i = 0; i < find.size() && same; ++i) same = RefLower(text[p + i]) == RefLower(find[i]);
        if (same) return p + 1;
    }
    return 0;
}

TEST(CaseFolding, EveryByteMapsAsBefore) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        EXPECT_EQ(LowerChar(ch), RefLower(ch)) << c;
        EXPECT_EQ(UpperChar(ch), RefUpper(ch)) << c;
    }
}

TEST(CaseFolding, SearchOfEveryPairOfBytesAgrees) {
    // Each byte as needle against each byte as text: which letters fold together.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const std::string text(1, static_cast<char>(a)), find(1, static_cast<char>(b));
            ASSERT_EQ(InStrNoCase(1, text, find), RefInStrNoCase(1, text, find)) << a << " " << b;
        }
}

struct SearchCase {
    const char* what;
    size_t start;
    std::string text;
    std::string find;
    size_t expected;
};

TEST(CaseFolding, SearchTable) {
    const std::string longText = std::string(40, 'x') + "Parola" + std::string(3, 'y');
    const SearchCase cases[] = {
        {"ascii letters", 1, "il DRAGO ti guarda", "drago", 4},
        {"grave a", 1, "CITT\xC0 vecchia", "citt\xE0", 1},
        {"e acute and grave", 1, "perch\xC9 \xC8", "\xE9 \xE8", 6},
        {"o with diaeresis", 1, "k\xF6nig", "K\xD6NIG", 1},
        {"thorn, last of the range", 1, "\xDE", "\xFE", 1},
        {"S caron", 1, "\x8A" "ala", "\x9A" "ALA", 1},
        {"OE ligature", 1, "\x9C" "uvre", "\x8C" "UVRE", 1},
        {"Z caron", 1, "a\x8E", "\x9E", 2},
        {"Y diaeresis", 1, "\xFF", "\x9F", 1},
        {"multiplication sign has no case", 1, "\xF7", "\xD7", 0},
        {"sharp s has no case", 1, "\xDF", "\xFF", 0},
        {"angle bracket", 1, "a<b>c<", "<", 2},
        {"closing bracket from 4", 4, "a<b>c>", ">", 4},
        {"empty needle", 1, "abc", "", 1},
        {"empty needle from the end", 4, "abc", "", 4},
        {"empty needle past the end", 5, "abc", "", 0},
        {"empty needle in empty text", 1, "", "", 1},
        {"start 0 counts as 1", 0, "Abc", "a", 1},
        {"needle longer than text", 1, "ab", "abc", 0},
        {"needle in empty text", 1, "", "a", 0},
        {"match at the end", 1, "the end of the LINE", "line", 16},
        {"whole text", 1, "Zz", "zZ", 1},
        {"start past the only match", 2, "abab", "ABA", 0},
        {"overlapping second match", 2, "aaaa", "AAA", 2},
        {"start beyond the text", 9, "abc", "a", 0},
        {"match after sixteen bytes", 1, longText, "PAROLA", 41},
        {"case-less needle after sixteen bytes", 1, longText + "#1", "#1", 50},
        {"no match in a long text", 1, longText, "parole", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InStrNoCase(c.start, c.text, c.find), c.expected) << c.what;
        EXPECT_EQ(RefInStrNoCase(c.start, c.text, c.find), c.expected) << c.what << " (reference)";
    }
}

TEST(CaseFolding, SearchAgreesAtEveryPlaceAndLength) {
    // Needles of every length at every position of texts around the 16-byte blocks,
    // with near misses (first and last byte right, middle wrong) around them.
    const std::string needles[] = {"a", "\xC0", "Lu", "lupo", "\xC8vviva!", "<font>", "drago rosso ulula"};
    for (const std::string& find : needles)
        for (size_t len = 0; len <= 48; ++len)
            for (size_t at = 0; at + find.size() <= len; ++at) {
                std::string text(len, '-');
                if (find.size() > 2) {
                    std::string miss = find;
                    miss[1] = '?';
                    if (len >= miss.size()) text.replace(0, miss.size(), miss);
                }
                text.replace(at, find.size(), UCase(find));
                for (size_t start : {size_t{1}, at + 1, at + 2})
                    ASSERT_EQ(InStrNoCase(start, text, find), RefInStrNoCase(start, text, find))
                        << find << " in " << text << " from " << start;
            }
}

TEST(CaseFolding, NeedleSetAgreesWithEachSearch) {
    // Sets that take each way through the scan: few start bytes (blocks), many (one
    // place at a time), a one-byte needle (no second byte to filter on), an empty
    // needle, accented case pairs, a needle twice, needles longer than the text.
    const std::vector<std::vector<std::string>> sets = {
        {"dici", "urli", "chatti", "dice", "urla", "chatta"},
        {"alfa", "beta", "gamma", "delta", "eco", "fox", "golf", "hotel", "india", "juliet"},
        {"lupo", "x", "\xC8vviva!"},
        {"Lu", "orco", "\x8A" "ala"},
        // Too many last bytes for the block scan: the third byte is looked at instead.
        {"parola0", "parola1", "parola2", "parola3", "parola4", "parola5", "parola6", "parola7", "parola8",
         "parola9", "parola10"},
        {"", "drago"},
        {"citt\xE0", "CITT\xC0", "<font>", "drago rosso ulula"},
        // Two bytes at each place: the narrowest block scan.
        {"drago", "spada"},
        {"mercante", "parola1x", "parola2x"},
    };
    for (const auto& set : sets) {
        NeedleSet needles;
        needles.Assign(std::vector<std::string_view>(set.begin(), set.end()));
        ASSERT_EQ(needles.Size(), set.size());
        for (const std::string& planted : set)
            for (size_t len = 0; len <= 40; ++len)
                for (size_t at = 0; at + planted.size() <= len; ++at) {
                    std::string text(len, '-');
                    // A near miss (first two bytes right) just before the needle.
                    if (planted.size() > 2 && at >= planted.size()) {
                        std::string miss = planted.substr(0, 2) + "?";
                        text.replace(at - miss.size(), miss.size(), miss);
                    }
                    text.replace(at, planted.size(), UCase(planted));
                    bool any = false;
                    for (const std::string& n : set) any = any || RefInStrNoCase(1, text, n) > 0;
                    ASSERT_EQ(needles.HoldsAny(text), any) << text;
                    // The text as three texts one after another, cut inside the needle
                    // and beside it: each holds only what lies within it.
                    for (size_t cut : {at, at + planted.size() / 2, at + planted.size()}) {
                        const std::vector<size_t> ends = {std::min(cut, len), std::min(cut + 3, len), len};
                        std::vector<std::pair<size_t, size_t>> found, want;
                        for (size_t i = 0, from = 0; i < ends.size(); from = ends[i++])
                            for (size_t k = 0; k < set.size(); ++k)
                                if (RefInStrNoCase(1, text.substr(from, ends[i] - from), set[k]) > 0)
                                    want.emplace_back(i, k);
                        const bool searched = needles.FindInEach(text, ends, found);
                        ASSERT_EQ(searched, std::find(set.begin(), set.end(), "") == set.end());
                        if (!searched) continue;
                        // Text by text, each needle once.
                        ASSERT_TRUE(std::is_sorted(found.begin(), found.end(), [](const auto& x, const auto& y) {
                            return x.first < y.first;
                        })) << text;
                        std::sort(found.begin(), found.end());
                        ASSERT_EQ(found, want) << text << " cut at " << cut;
                    }
                    for (size_t after : {size_t{0}, at, std::min(at + 1, len), at + planted.size(), len}) {
                        std::vector<uint8_t> found(set.size(), 0);
                        needles.MarkFound(text, after, found);
                        for (size_t k = 0; k < set.size(); ++k) {
                            const size_t back = set[k].empty() ? 0 : set[k].size() - 1;
                            // The trigger loop's search: the text from `back` before `after`.
                            const size_t from = after > back ? after - back : 0;
                            ASSERT_EQ(found[k] != 0, RefInStrNoCase(1, text.substr(from), set[k]) > 0)
                                << set[k] << " in " << text << " after " << after;
                        }
                    }
                }
    }
}

#if defined(__SSE2__)
TEST(CaseFolding, NeedleSetScansInBlocksForTheSetsPlayersHave) {
    // A place of a match whose bytes are too many for the block scan gives way to the
    // next; only the first place cannot, and a set varied there goes a place at a time.
    struct Case {
        const char* what;
        std::vector<std::string_view> needles;
        bool blocks;
    } cases[] = {
        {"a few words", {"drago", "spada", "orco"}, true},
        {"a long list with one start",
         {"ti colpisce", "ti ferisce", "ti manca", "ti schiva", "ti para", "ti evita", "ti morde", "ti graffia",
          "ti tocca", "ti sfiora", "ti becca", "ti azzanna", "ti pesta", "ti spinge", "ti urta"},
         true},
        {"numbered words", {"parola0", "parola1", "parola2", "parola3", "parola4", "parola5", "parola6",
                            "parola7", "parola8", "parola9"},
         true},
        {"short needles", {"ha", "he", "hi", "ho", "hu", "hm", "hz", "hw", "hy"}, true},
        {"one byte", {"x", "!", "?"}, true},
        {"a long list of many starts",
         {"drago", "spada", "orco", "goblin", "troll", "lupo", "ragno", "vampiro", "zombie", "elfo"},
         false},
    };
    for (const Case& c : cases) {
        NeedleSet needles;
        needles.Assign(c.needles);
        EXPECT_EQ(needles.BlockScan(), c.blocks) << c.what;
    }
}
#endif

TEST(CaseFolding, NeedleSetLeavesFoundNeedlesAlone) {
    NeedleSet needles;
    needles.Assign({"drago", "spada"});
    std::vector<uint8_t> found = {2, 0};
    needles.MarkFound("il DRAGO e la Spada", 0, found);
    EXPECT_EQ(found, (std::vector<uint8_t>{2, 1}));
}

TEST(CaseFolding, ByteFinderAgreesAtEveryPlace) {
    // Wanted bytes planted around the 16-byte blocks and the 64-byte windows, searched
    // from before, at and after one, walked through from one to the next as the log does,
    // with jumps of a few places and of more than a window, and searched again from the
    // start; with the control ranges, bytes at and just beyond their edges are planted too.
    struct Set {
        std::string bytes;
        bool controls = false;
        std::string planted = bytes;
    } sets[] = {{"<"},
                {"<>\x1b"},
                {"abcd"},
                {""},
                {"abcde"},
                {"<>&", true, std::string("<\0\x1F \x7E\x7F&\x9F\xA0>\x80\t", 12)},
                {"", true, std::string("\0a\x9F\x1F", 4)}};
    for (const Set& set : sets) {
        const std::string& bytes = set.bytes;
        auto wanted = [&](char c) {
            const auto u = static_cast<unsigned char>(c);
            return bytes.find(c) != std::string::npos ||
                   (set.controls && (u < 0x20 || (u >= 0x7F && u <= 0x9F)));
        };
        auto find = [&](const std::string& text, size_t from) {
            for (size_t p = from; p < text.size(); ++p)
                if (wanted(text[p])) return p;
            return std::string::npos;
        };
        for (size_t len = 0; len <= 140; ++len)
            for (size_t at = 0; at <= len; ++at) {
                std::string text(len, '-');
                if (!set.planted.empty())
                    for (size_t p = at; p < len; p += 7 + p / 64 * 20)
                        text[p] = set.planted[p % set.planted.size()];
                for (size_t from : {size_t{0}, at, at + 1, len + 1})
                    ASSERT_EQ(ByteFinder(text, bytes, set.controls).Next(from), find(text, from))
                        << bytes << " in " << text << " from " << from;
                for (size_t skip : {0, 5, 70}) {
                    ByteFinder walk(text, bytes, set.controls);
                    for (size_t p = walk.Next(0), want = find(text, 0);;
                         p = walk.Next(p + 1 + skip), want = find(text, want + 1 + skip)) {
                        ASSERT_EQ(p, want) << bytes << " in " << text << " skipping " << skip;
                        if (p == std::string::npos) break;
                    }
                    ASSERT_EQ(walk.Next(at), find(text, at)) << bytes << " in " << text << " again from " << at;
                }
            }
    }
}

} // namespace

TEST(CaseFolding, NeedleSetTellsWhetherAPassFoundANeedle) {
    // The trigger loop looks at its list only after a pass that found one.
    NeedleSet needles;
    needles.Assign({"drago", "spada"});
    struct Case {
        const char* text;
        size_t after;
        std::vector<uint8_t> found;
        bool any;
    } cases[] = {
        {"il DRAGO e la Spada", 0, {0, 0}, true},
        {"il DRAGO e la Spada", 0, {2, 0}, true},
        {"il DRAGO e la Spada", 0, {2, 2}, false},
        {"il drago", 8, {0, 0}, false}, // the match ends where the last pass stopped
        {"il drago", 7, {0, 0}, true},  // its last byte is new
        {"un orco", 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> found = c.found;
        EXPECT_EQ(needles.MarkFound(c.text, c.after, found), c.any) << c.text << " after " << c.after;
    }
    NeedleSet withEmpty;
    withEmpty.Assign({"", "drago"});
    std::vector<uint8_t> found = {0, 2};
    EXPECT_TRUE(withEmpty.MarkFound("un orco", 0, found));
    EXPECT_FALSE(withEmpty.MarkFound("un orco", 0, found));
}
