/*
 * Pins the numbers of the pure geometry helpers the controls draw with: scroll thumb placement,
 * range clamping, thumb dragging and its inverse, list row fit and visibility, list-view header
 * widths and row hit-testing, menu-bar layout, and popup row layout. Every case is exact, so any
 * change in rounding, margins or clamping shows up here.
 */
#include "controls/Geometry.h"

#include <gtest/gtest.h>

using namespace orv::geom;

TEST(ScrollGeometry, ThumbTopAcrossTheRange) {
    struct Case {
        // Here h is the track height. The thumb's top runs from 19 to h - 36, and the value's
        // share of the range is placed in that free run, rounded half to even.
        int32_t min, max, value, h, top;
    } cases[] = {
        {0, 50, 0, 200, 19},                             // top of the track
        {0, 50, 50, 200, 164},                           // H - 36
        {0, 50, 25, 200, 92},                            // 72.5 + 19 = 91.5 -> 92 (half to even)
        {0, 2, 1, 102, 42},                              // 46 / 2 + 19 = 42
        {0, 2, 1, 101, 42},                              // 22.5 + 19 = 41.5 -> 42
        {7, 7, 7, 200, 181},                             // Min = Max: over the down arrow, not H - 36
        {0, 10, 5, 55, 19},                              // no free run
        {-2000000000, 2000000000, 2000000000, 300, 264}, // wide range, no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbTop(c.min, c.max, c.value, c.h), c.top) << c.value << " " << c.h;
}

TEST(ScrollGeometry, ClampBringsMinAndValueIntoRange) {
    // When min exceeds max, min is pulled down to max, and the value is then clamped into the new
    // range.
    int32_t min = 10, max = 5, value = 99;
    ClampRange(min, max, value);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(value, 5);
    min = 0, max = 50, value = -3;
    ClampRange(min, max, value);
    EXPECT_EQ(value, 0);
}

TEST(ScrollGeometry, DragPinsAndKeepsTheGrip) {
    const int32_t h = 200; // thumb between 19 and 164
    // Free move: anchor follows the pointer.
    auto r = DragThumb(60.f, 50.f, 40, h);
    EXPECT_EQ(r.Top, 50);
    EXPECT_FLOAT_EQ(r.Anchor, 60.f);
    // Past the top: pinned at 19, the anchor moves by 19 - 50 = -31.
    r = DragThumb(10.f, 60.f, 50, h);
    EXPECT_EQ(r.Top, 19);
    EXPECT_FLOAT_EQ(r.Anchor, 29.f);
    // Further up and back down short of the grip: still pinned.
    r = DragThumb(0.f, r.Anchor, 19, h);
    EXPECT_EQ(r.Top, 19);
    r = DragThumb(28.f, r.Anchor, 19, h);
    EXPECT_EQ(r.Top, 19);
    // Back at the grip height and past it: the thumb moves again.
    r = DragThumb(31.f, 29.f, 19, h);
    EXPECT_EQ(r.Top, 21);
    // Past the bottom: pinned at H - 36.
    r = DragThumb(400.f, 100.f, 150, h);
    EXPECT_EQ(r.Top, 164);
    EXPECT_FLOAT_EQ(r.Anchor, 114.f);
}

// ValueAtThumb is the inverse of ThumbTop. With no free run (h 55, since 55 - 36 = 19) it returns
// false and leaves v untouched.
TEST(ScrollGeometry, ValueAtThumb) {
    int32_t v = -1;
    ASSERT_TRUE(ValueAtThumb(19, 0, 50, 200, v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(ValueAtThumb(164, 0, 50, 200, v));
    EXPECT_EQ(v, 50);
    v = 7;
    EXPECT_FALSE(ValueAtThumb(19, 0, 50, 55, v));
    EXPECT_EQ(v, 7);
}

TEST(ListGeometry, FitRuleAndRows) {
    EXPECT_EQ(RowsThatFit(379), 20);
    EXPECT_EQ(RowsThatFit(171), 9);
    // A row's top is 2 + (row - 1 - value) * 18, so scrolling by one moves every row up 18 pixels.
    // Row 1 at value 1 sits at -16, and row 21 at value 0 sits at 362; both count as hidden.
    EXPECT_EQ(ListRowTop(1, 0), 2);
    EXPECT_EQ(ListRowTop(21, 1), 2 + 19 * 18);
    EXPECT_TRUE(ListRowVisible(2 + 19 * 18, 379)); // row 21 at value 1 ends at 361
    EXPECT_FALSE(ListRowVisible(ListRowTop(1, 1), 379));
    EXPECT_FALSE(ListRowVisible(ListRowTop(21, 0), 379));
}

TEST(ListViewGeometry, NotesHeadersOn621) {
    const int16_t percents[] = {5, 19, 72, 2, 2};
    const int32_t widths[] = {29, 112, 427, 11, 11};
    const int32_t lefts[] = {3, 33, 146, 574, 586};
    int32_t left = 3;
    // Each column starts one pixel past the previous one's end: 3+29+1 = 33, 33+112+1 = 146, and
    // so on.
    for (int i = 0; i < 5; ++i) {
        int32_t w = HeaderWidth(621, 21, percents[i]);
        EXPECT_EQ(w, widths[i]);
        EXPECT_EQ(left, lefts[i]);
        left += w + 1;
    }
}

TEST(ListViewGeometry, OverflowAndScrollMax) {
    EXPECT_LE(ViewOverflow(9, 142), 0);
    // Rows are 15 pixels high: 12 rows need 180 against 142, which is 38 over; 9 rows need 135,
    // which fits.
    EXPECT_EQ(ViewOverflow(12, 142), 38);
    EXPECT_EQ(ViewScrollMax(38), 8);
    EXPECT_EQ(ViewRowAt(0.f, 0, 12), 1);
    EXPECT_EQ(ViewRowAt(14.f, 0, 12), 1);
    EXPECT_EQ(ViewRowAt(15.f, 0, 12), 2);
    // The scroll offset is added to y before dividing by the 15-pixel rows, and rows count from 1:
    // (100+40)/15 falls in row 10. A y below the last row gives 0.
    EXPECT_EQ(ViewRowAt(100.f, 40, 12), 10);
    EXPECT_EQ(ViewRowAt(140.f, 0, 3), 0);
    EXPECT_EQ(ViewRowAt(44.f, 0, 3), 3) << "the last row";
    EXPECT_EQ(ViewRowAt(45.f, 0, 3), 0) << "below the last row";
}

TEST(MenuBarGeometry, SeparatorAndHelp) {
    std::vector<BarItem> items = {{"a", 60}, {"sep", 5}, {"b", 50}, {"help", 45}};
    auto p = LayOutBar(items, 400);
    // Items flow from the left with 4-pixel gaps: "a" takes 0..60, the 5-wide separator starts at
    // 64, and "b" starts at 64+5+4 = 73. Separators get button 0, so the numbering skips them.
    EXPECT_EQ(p[0].Left, 0);
    EXPECT_EQ(p[0].Button, 1);
    EXPECT_EQ(p[1].Left + 1, 60 + 5); // the groove
    EXPECT_EQ(p[1].Button, 0);
    EXPECT_EQ(p[2].Left, 60 + 13);
    EXPECT_EQ(p[2].Button, 2);
    EXPECT_EQ(p[3].Left, 400 - 45);
    EXPECT_EQ(p[3].Button, 3);
}

TEST(MenuBarGeometry, ItemAfterHelpContinuesTheFlow) {
    auto p = LayOutBar({{"a", 10}, {"help", 20}, {"c", 30}}, 300);
    // "help" is pushed to the right edge (300 - 20), yet still takes its width in the flow, so "c"
    // lands after it.
    EXPECT_EQ(p[1].Left, 280);
    EXPECT_EQ(p[2].Left, 10 + 4 + 20 + 4);
}

TEST(PopupMenuGeometry, CollegamentoRows) {
    auto rows = LayOutMenuRows({"mnuConnetti", "mnuDisconnetti", "sep", "mnuEsci"});
    // Normal rows step 18 pixels and the separator steps 8. The window's height of 71 is 22 more
    // than the last top.
    EXPECT_EQ(rows.Tops, (std::vector<int32_t>{5, 23, 41, 49}));
    EXPECT_EQ(rows.WindowHeight, 71);
}

TEST(PopupMenuGeometry, SpacesForWidth) {
    auto fourEach = [](std::string_view s) { return static_cast<int>(s.size()) * 4; };
    // Returns the fewest spaces whose measured width reaches the target: 5 spaces are 20 wide,
    // which covers both 19 and 20. A width of zero or less needs none.
    EXPECT_EQ(SpacesForWidth(19, fourEach), 5);
    EXPECT_EQ(SpacesForWidth(20, fourEach), 5) << "as wide exactly";
    EXPECT_EQ(SpacesForWidth(2, fourEach), 1);
    EXPECT_EQ(SpacesForWidth(0, fourEach), 0);
    EXPECT_EQ(SpacesForWidth(-3, fourEach), 0);
}
