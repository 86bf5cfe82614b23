/*
 * Tests free helpers from Globals: case-folding replacement and counting, an exact-case backward
 * search, colour-keyed and alpha-blended copies between Surfaces wrapped in Dc objects, and
 * taskbar flashing that falls back to a beep. Most tests are tables of inputs with expected
 * results, checked one case at a time.
 */
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Surface.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessScreen.h"

namespace orv {
namespace {

struct ReplaceCase {
    const char* text;
    const char* find;
    const char* replacement;
    // Start is 1-based: 3 on "aaaa" keeps "aa" and replaces the last two.
    int32_t start;
    const char* expected;
};

// The scan goes on after each replacement. Inserted text is never searched again, matches never
// overlap, and an empty find leaves the text as it was.
TEST(ReplaceText, ReplacesEachOccurrenceOnceWithoutRegardToCase) {
    const ReplaceCase cases[] = {
        {"ABCabc", "b", "x", 1, "AxCaxc"},
        {"aXa", "a", "aa", 1, "aaXaa"}, // what was put in is not searched again
        {"abc", "", "x", 1, "abc"},
        {"aaaa", "aa", "b", 1, "bb"},                        // no overlaps
        {"aaaa", "a", "b", 3, "aabb"},                       // the text before Start is copied unchanged
        {"Perch\xC8 perch\xE8", "PERCH\xC8", "x", 1, "x x"}, // accented letters fold too
        {"abc", "abcd", "x", 1, "abc"},
        {"", "a", "x", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.start), c.expected)
            << c.text << " / " << c.find;
}

// The count folds case like ReplaceText: "AbaB" holds "ab" twice, and an empty find counts 0.
TEST(CountOccurrences, CountsWhatReplaceTextWouldReplace) {
    const struct {
        const char* text;
        const char* find;
        int32_t expected;
    } cases[] = {{"aaaa", "aa", 2}, {"abc", "", 0}, {"", "a", 0}, {"AbaB", "ab", 2}, {"abc", "x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.find), c.expected) << c.text;
}

// The result is a 1-based position, or 0 when nothing matches, and case must match exactly. At
// limit 5 in "abcabc", the "bc" at 5 runs to 6 and is passed over, which gives 2. An empty find
// gives 1 at limit 1 and 0 at limit 0.
TEST(FindLastBefore, FindsTheLastExactOccurrenceEndingBeforeTheLimit) {
    const struct {
        int32_t limit;
        const char* text;
        const char* find;
        int32_t expected;
    } cases[] = {
        {5, "abcabc", "bc", 2}, {7, "abcabc", "bc", 5}, {7, "abcabc", "BC", 0}, {2, "abc", "abc", 0},
        {1, "abc", "", 1},      {0, "abc", "", 0},      {100, "abc", "c", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindLastBefore(c.limit, c.text, c.find), c.expected) << c.limit << " " << c.find;
}

// A 17 x 17 picture: key colour on the diagonal, a colour of its own everywhere else.
Surface Picture17(Colour key) {
    Surface s(17, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            s.SetPixel(x, y, x == y ? key : RGB(10 + x, 20 + y, 30));
    return s;
}

// Whether 16 or 17 is asked, the whole 17 x 17 picture lands at (5, 6); key pixels on the diagonal
// leave the background showing through.
TEST(ColourKeyBlit, CopiesOneColumnAndRowMoreAndLeavesTheKeyOut) {
    const Colour key = RGB(255, 0, 255);
    Surface pic = Picture17(key);
    for (int asked : {16, 17}) {
        Surface dst(30, 30, RGB(1, 2, 3));
        Dc d(&dst), s(&pic);
        ColourKeyBlit(d, 5, 6, 0, 0, s, 0, 0, asked, asked, key);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                int px = x - 5, py = y - 6;
                bool inside = px >= 0 && py >= 0 && px < 17 && py < 17;
                Colour expected = inside && px != py ? pic.GetPixel(px, py) : RGB(1, 2, 3);
                ASSERT_EQ(dst.GetPixel(x, y), expected) << "asked " << asked << " at " << x << "," << y;
            }
        }
    }
}

// A destination x of -5 clips on the left, so destination column 0 takes source column 5 and
// nothing outside the 8 x 8 surface is written.
TEST(ColourKeyBlit, NeverWritesOutsideTheDestination) {
    Surface pic = Picture17(0);
    Surface dst(8, 8, 0);
    Dc d(&dst), s(&pic);
    ColourKeyBlit(d, -5, 3, 0, 0, s, 0, 0, 16, 16, 0);
    EXPECT_EQ(dst.GetPixel(0, 3), pic.GetPixel(5, 0));
}

TEST(AlphaBlendCopy, BlendsAndLeavesThePictureWhenTheBlendCannotBeMade) {
    const Colour under = RGB(0, 100, 255), over = RGB(255, 200, 0);
    Surface dst(4, 4, under), src(4, 4, over);
    Dc d(&dst), from(&src), none;
    // A source without surface and a blend the platform refuses leave every pixel as it was.
    AlphaBlendCopy(d, 0, 0, 4, 4, none, 0, 0, 4, 4, PackBlend(128));
    EXPECT_EQ(dst, Surface(4, 4, under));
    AlphaBlendCopy(d, 0, 0, 4, 4, from, 0, 0, 4, 4, PackBlend(128) | 1);
    EXPECT_EQ(dst, Surface(4, 4, under));
    // The same call with a source blends it in: half of each channel, rounded.
    AlphaBlendCopy(d, 1, 1, 2, 2, from, 0, 0, 2, 2, PackBlend(128));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            // Half blending 128/255 from under to over gives 0 to 128 for red, 100 to 150 for
            // green and 255 to 127 for blue; the border stays untouched.
            EXPECT_EQ(dst.GetPixel(x, y), inside ? RGB(128, 150, 127) : under) << x << "," << y;
        }
}

// A null flasher beeps, a flasher that returns true flashes without a beep, and one that returns
// false beeps. The null flasher is restored at the end so later tests start from it.
TEST(FlashTaskbarButton, BeepsWhenNoWindowCanFlash) {
    int before = sys::BeepCount();
    SetTaskbarFlasher(nullptr);
    FlashTaskbarButton(nullptr);
    EXPECT_EQ(sys::BeepCount(), before + 1);

    void* flashed = nullptr;
    int dummy = 0;
    SetTaskbarFlasher([&](WindowHandle h) {
        flashed = h;
        return true;
    });
    FlashTaskbarButton(&dummy);
    EXPECT_EQ(flashed, &dummy);
    EXPECT_EQ(sys::BeepCount(), before + 1);

    SetTaskbarFlasher([](WindowHandle) { return false; });
    FlashTaskbarButton(&dummy);
    EXPECT_EQ(sys::BeepCount(), before + 2);
    SetTaskbarFlasher(nullptr);
}

// With a HeadlessScreen and a shown Form, the flash reaches the screen's FlashCount without a
// beep. A null window beeps and leaves the count alone.
TEST(FlashTaskbarButton, FlashesTheWindowThroughTheScreen) {
    HeadlessScreen screen;
    Form form;
    form.Show();
    int before = sys::BeepCount();
    FlashTaskbarButton(&form);
    EXPECT_EQ(screen.FlashCount(), 1);
    EXPECT_EQ(sys::BeepCount(), before);
    FlashTaskbarButton(nullptr);
    EXPECT_EQ(screen.FlashCount(), 1);
    EXPECT_EQ(sys::BeepCount(), before + 1);
}

} // namespace
} // namespace orv
