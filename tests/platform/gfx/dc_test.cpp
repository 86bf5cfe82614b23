/*
 * Tests a drawing context over an in-memory surface. Every drawing and copy operation is clipped
 * against rectangles at, across and beyond the edges, including INT_MIN and INT_MAX coordinates.
 * Further cases check the exact pixels of fills, outlines, frames and lines (end points excluded)
 * and pixel access off the surface. They also cover BitBlt with overlap, StretchBlt's
 * nearest-pixel sampling and AlphaBlend's rounding to nearest. A Dc is built on a pointer to a
 * Surface and writes through to it, so each check reads the Surface directly after drawing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gfx/Dc.h"

namespace orv {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kRed = RGB(255, 0, 0);
constexpr Colour kBlue = RGB(0, 0, 255);

// A picture in which every pixel differs, so any stray write shows.
Surface Pattern(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.SetPixel(x, y, RGB(x * 9 + 1, y * 11 + 2, (x ^ y) * 5 + 3));
    return s;
}

// The pattern with `r` (clipped) filled, as FillRect should leave it.
Surface PatternFilled(int w, int h, const Rect& r, Colour c) {
    // The reference model: exactly the pixels for which Rect::Contains holds take the colour, so
    // FillRect must agree with Contains on every edge rectangle, inverted and empty ones included.
    Surface s = Pattern(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (r.Contains(x, y)) s.SetPixel(x, y, c);
    return s;
}

// Rectangles at, across and far past every edge of a 10 x 8 surface, inverted and extreme.
const std::vector<Rect> kEdgeRects = {
    {0, 0, 10, 8},        {-1, -1, 11, 9},      {-5, 2, 1, 4},        {9, 2, 15, 4},
    {3, -5, 6, 1},        {3, 7, 6, 20},        {10, 0, 12, 8},       {0, 8, 10, 9},
    {-3, -3, 0, 0},       {10, 8, 11, 9},       {6, 5, 2, 1},         {-100000, -100000, 100000, 100000},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},       {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
    {INT_MIN, 3, INT_MIN + 1, 4},               {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    {4, 4, 4, 4},
};

TEST(DcClipping, FillRectChangesExactlyTheVisiblePart) {
    for (const Rect& r : kEdgeRects) {
        Surface s = Pattern(10, 8);
        Dc dc(&s);
        dc.FillRect(r, kRed);
        EXPECT_EQ(s, PatternFilled(10, 8, r, kRed)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

// Every other operation, given the same rectangles, must stay inside the surface
// (the sanitizers catch a stray write) and never touch a pixel when it is off-surface.
TEST(DcClipping, EveryOperationStaysInsideTheSurface) {
    for (const Rect& r : kEdgeRects) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        Surface s = Pattern(10, 8);
        Surface src = Pattern(6, 6);
        Dc dc(&s);
        Dc from(&src);
        // Pen widths up to 1000, far wider than the surface, with solid and hollow brushes and
        // lines between all four corners.
        for (int pen : {1, 3, 1000}) {
            dc.SetPen(kBlue, pen);
            dc.SetSolidBrush(kRed);
            dc.Rectangle(r);
            dc.SetHollowBrush();
            dc.Rectangle(r);
            dc.MoveTo(r.Left, r.Top);
            dc.LineTo(r.Right, r.Bottom);
            dc.LineTo(r.Left, r.Bottom);
            dc.LineTo(r.Right, r.Top);
        }
        dc.FrameRect(r, kBlue);
        dc.SetPixel(r.Left, r.Top, kRed);
        (void)dc.GetPixel(r.Right, r.Bottom);
        for (BkMode mode : {BkMode::Transparent, BkMode::Opaque}) {
            dc.SetBkMode(mode);
            // Text with bytes above 127, in both background modes.
            dc.TextOut(r.Left, r.Top, "Wg\xE8\xC8|");
            dc.DrawText("Wg\xE8|", r, TextAlign::Left);
            dc.DrawText("Wg\xE8|", r, TextAlign::Centre);
            dc.MoveTo(r.Right, r.Bottom);
            dc.Print("ab\r\ncd");
        }
        // The rectangle's coordinates are reused as sizes and source positions, giving extreme
        // widths and origins. Each call must still return true, and the self-copies read and write
        // the same surface.
        EXPECT_TRUE(BitBlt(dc, r.Left, r.Top, r.Right, r.Bottom, from, r.Top, r.Left));
        EXPECT_TRUE(BitBlt(dc, r.Left, r.Top, 6, 6, dc, r.Right, r.Bottom));
        EXPECT_TRUE(StretchBlt(dc, r.Left, r.Top, r.Right, r.Bottom, from, r.Top, r.Left, r.Bottom, r.Right));
        EXPECT_TRUE(StretchBlt(dc, r.Left, r.Top, 7, 9, dc, r.Right, r.Bottom, 3, 3));
        EXPECT_TRUE(AlphaBlend(dc, r.Left, r.Top, r.Right, r.Bottom, from, r.Left, r.Top, r.Right, r.Bottom,
                               PackBlend(128)));
        // No operation may resize the surface.
        EXPECT_EQ(s.Width(), 10);
        EXPECT_EQ(s.Height(), 8);
    }
}

TEST(DcClipping, OperationsOffTheSurfaceChangeNothing) {
    // Each rectangle touches an edge from outside, since Right and Bottom are excluded, or lies at
    // the most negative coordinates.
    const std::vector<Rect> outside = {{-9, 0, 0, 8}, {10, 0, 20, 8}, {0, -9, 10, 0}, {0, 8, 10, 20},
                                       {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5}};
    for (const Rect& r : outside) {
        Surface s = Pattern(10, 8);
        Surface src = Pattern(10, 8);
        Dc dc(&s);
        Dc from(&src);
        dc.SetSolidBrush(kRed);
        dc.Rectangle(r);
        dc.FrameRect(r, kRed);
        dc.MoveTo(r.Left, r.Top);
        dc.LineTo(r.Right - 1, r.Top);
        dc.SetBkMode(BkMode::Opaque);
        dc.DrawText("Wide text", r);
        BitBlt(dc, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, from, 0, 0);
        StretchBlt(dc, r.Left, r.Top, 5, 5, from, 0, 0, 2, 2);
        AlphaBlend(dc, r.Left, r.Top, 5, 5, from, 0, 0, 5, 5, PackBlend(255));
        // Nothing above may change a single pixel of the pattern.
        EXPECT_EQ(s, Pattern(10, 8)) << r.Left << "," << r.Top;
    }
}

TEST(DcShapes, FillRectExcludesRightAndBottom) {
    Surface s(6, 6, kWhite);
    Dc dc(&s);
    // Covers x 1 to 2 and y 1 to 3.
    dc.FillRect({1, 1, 3, 4}, kRed);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(s.GetPixel(x, y), x >= 1 && x < 3 && y >= 1 && y < 4 ? kRed : kWhite);
}

TEST(DcShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    for (bool hollow : {false, true}) {
        Surface s(8, 8, kWhite);
        Dc dc(&s);
        dc.SetPen(kBlue);
        if (hollow) dc.SetHollowBrush();
        else dc.SetSolidBrush(kRed);
        // The outline uses columns Left and Right - 1 and rows Top and Bottom - 1, here 1 and 5
        // and 2 and 6; a hollow brush leaves the interior white.
        dc.Rectangle({1, 2, 6, 7});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 6 && y >= 2 && y < 7;
                const bool edge = inside && (x == 1 || x == 5 || y == 2 || y == 6);
                const Colour want = edge ? kBlue : inside && !hollow ? kRed : kWhite;
                EXPECT_EQ(s.GetPixel(x, y), want) << x << "," << y << " hollow " << hollow;
            }
    }
}

TEST(DcShapes, FrameRectIsOnePixelInside) {
    Surface s(5, 5, kWhite);
    Dc dc(&s);
    // The frame runs along columns 0 and 4 and rows 0 and 4, one pixel thick, so (1, 1) stays
    // white.
    dc.FrameRect({0, 0, 5, 5}, kRed);
    EXPECT_EQ(s.GetPixel(4, 4), kRed);
    EXPECT_EQ(s.GetPixel(4, 2), kRed);
    EXPECT_EQ(s.GetPixel(2, 2), kWhite);
    EXPECT_EQ(s.GetPixel(1, 1), kWhite);
}

// Scans row by row, left to right, so expected lists follow that order whatever the line's
// direction.
std::vector<Point> Drawn(const Surface& s, Colour c) {
    std::vector<Point> pts;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) == c) pts.push_back({x, y});
    return pts;
}

TEST(DcLines, LineToLeavesOutTheEndPointAndMovesThePosition) {
    struct Case {
        Point from, to;
        std::vector<Point> want;
    };
    // The start point is drawn and the end point is not. (2, 4) to (2, 1) draws rows 4, 3 and 2,
    // listed top first because Drawn scans by rows, and a zero-length line draws nothing.
    const std::vector<Case> cases = {
        {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
        {{2, 4}, {2, 1}, {{2, 2}, {2, 3}, {2, 4}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{5, 0}, {2, 3}, {{5, 0}, {4, 1}, {3, 2}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        Surface s(8, 8, kWhite);
        Dc dc(&s);
        dc.SetPen(kRed);
        dc.MoveTo(c.from.x, c.from.y);
        dc.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(Drawn(s, kRed), c.want) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // After LineTo the position is the end point, even though it was not drawn.
        EXPECT_EQ(dc.CurrentPosition(), c.to);
    }
}

TEST(DcLines, LinesFromFarAwayDrawTheirVisiblePart) {
    Surface s(10, 10, kWhite);
    Dc dc(&s);
    dc.SetPen(kRed);
    // End points two billion apart must clip to the 10 x 10 surface without overflowing.
    dc.MoveTo(-2000000000, 4);
    dc.LineTo(2000000000, 4);
    dc.MoveTo(-1000, -1000);
    dc.LineTo(1000, 1000);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(s.GetPixel(x, 4), kRed);
        EXPECT_EQ(s.GetPixel(x, x), kRed);
    }
    // Row 4 gives 10 pixels and the diagonal 10 more, sharing (4, 4), so 19.
    EXPECT_EQ(Drawn(s, kRed).size(), 19u);
}

TEST(DcLines, WidePenCoversASquareAroundEachPoint) {
    Surface s(9, 9, kWhite);
    Dc dc(&s);
    // The line covers x 2 to 5 (6 is the excluded end), and a 3-wide pen paints one pixel around
    // each, giving x 1 to 6 and y 3 to 5.
    dc.SetPen(kRed, 3);
    dc.MoveTo(2, 4);
    dc.LineTo(6, 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(s.GetPixel(x, y) == kRed, x >= 1 && x <= 6 && y >= 3 && y <= 5);
}

TEST(DcPixels, OutOfRangeIsInvalidAndIgnored) {
    Surface s(3, 3, kWhite);
    Dc dc(&s);
    for (Point p : std::vector<Point>{{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {INT_MIN, INT_MAX}}) {
        // Off-surface reads give kInvalidColour and writes report false.
        EXPECT_EQ(dc.GetPixel(p.x, p.y), kInvalidColour);
        EXPECT_FALSE(dc.SetPixel(p.x, p.y, kRed));
    }
    // kInvalidColour is refused as a colour to write.
    EXPECT_FALSE(dc.SetPixel(1, 1, kInvalidColour));
    EXPECT_TRUE(dc.SetPixel(1, 1, kRed));
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    // A Dc with no surface refuses both.
    Dc none;
    EXPECT_EQ(none.GetPixel(0, 0), kInvalidColour);
    EXPECT_FALSE(none.SetPixel(0, 0, kRed));
}

// The callers' keyed copy: w + 1 columns and h + 1 rows read with GetPixel, the key
// colour left out, written with SetPixel.
void KeyedCopy(Dc& dst, int x, int y, const Dc& src, int sx, int sy, int w, int h, Colour key) {
    // Inclusive bounds: a size of 16 copies all 17 columns and rows of a 17-square picture.
    for (int i = sx; i <= sx + w; ++i)
        for (int j = sy; j <= sy + h; ++j) {
            const Colour c = src.GetPixel(i, j);
            if (c != key) dst.SetPixel(x + i - sx, y + j - sy, c);
        }
}

TEST(DcPixels, KeyedPixelCopyOfASeventeenSquarePicture) {
    const Colour key = RGB(255, 0, 255);
    Surface pic = Pattern(17, 17);
    // An anti-diagonal of key colour, which must stay white in the destination.
    for (int i = 0; i < 17; ++i) pic.SetPixel(i, 16 - i, key);
    const Dc from(&pic);
    // Size 17 also reads column and row 17, past the picture. GetPixel gives kInvalidColour there,
    // which differs from the key, but SetPixel refuses it, so those destination pixels stay white.
    for (int size : {16, 17}) {
        Surface s(40, 40, kWhite);
        Dc dc(&s);
        KeyedCopy(dc, 3, 4, from, 0, 0, size, size, key);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const Colour p = pic.GetPixel(x - 3, y - 4);
                const Colour want = p == kInvalidColour || p == key ? kWhite : p;
                ASSERT_EQ(s.GetPixel(x, y), want) << x << "," << y << " size " << size;
            }
    }
    // Near the destination's corner the copy is cut, not written past the edge.
    Surface small(10, 10, kWhite);
    Dc dc(&small);
    // Destination y of -5 drops the first 5 source rows, so small (9, 0) takes source (9 - 2, 0 +
    // 5) = (7, 5); columns past 9 are cut.
    KeyedCopy(dc, 2, -5, from, 0, 0, 16, 16, key);
    EXPECT_EQ(small.GetPixel(9, 0), pic.GetPixel(7, 5));
}

TEST(DcBlits, BitBltCopiesAndHandlesOverlap) {
    Surface src = Pattern(6, 6);
    Surface s(6, 6, kWhite);
    Dc dc(&s);
    Dc from(&src);
    // A 3 x 2 block from source (2, 1) lands at (1, 2), so destination (x, y) holds source (x + 1,
    // y - 1).
    EXPECT_TRUE(BitBlt(dc, 1, 2, 3, 2, from, 2, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(s.GetPixel(x, y), in ? src.GetPixel(x + 1, y - 1) : kWhite);
        }
    // A one-pixel shift in each diagonal direction on the same surface must match the untouched
    // pattern, as if the whole source were read before any write.
    for (Point d : std::vector<Point>{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
        Surface self = Pattern(6, 6);
        Dc sd(&self);
        BitBlt(sd, 1 + d.x, 1 + d.y, 4, 4, sd, 1, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(self.GetPixel(1 + d.x + x, 1 + d.y + y), src.GetPixel(1 + x, 1 + y));
    }
    Dc none;
    // A surfaceless Dc on either side makes the copy fail.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, none, 0, 0));
    EXPECT_FALSE(BitBlt(none, 0, 0, 1, 1, from, 0, 0));
}

TEST(DcBlits, StretchPicksNearestPixels) {
    Surface src(4, 1);
    const Colour a = RGB(1, 0, 0), b = RGB(2, 0, 0), c = RGB(3, 0, 0), d = RGB(4, 0, 0);
    src.SetPixel(0, 0, a);
    src.SetPixel(1, 0, b);
    src.SetPixel(2, 0, c);
    src.SetPixel(3, 0, d);
    const Dc from(&src);
    struct Case {
        int sw, dw;
        std::vector<Colour> want;
    };
    // Destination pixel i takes source pixel (2i + 1) * sw / (2 * dw). At 4 to 2, i = 0 gives 4 /
    // 4 = 1 (b) and i = 1 gives 12 / 4 = 3 (d); at 4 to 1 it is 4 / 2 = 2 (c).
    const std::vector<Case> cases = {
        {2, 4, {a, a, b, b}},
        {3, 6, {a, a, b, b, c, c}},
        {4, 2, {b, d}},
        {3, 2, {a, c}},
        {4, 4, {a, b, c, d}},
        {4, 1, {c}},
    };
    for (const Case& k : cases) {
        Surface s(k.dw, 3, kWhite);
        Dc dc(&s);
        EXPECT_TRUE(StretchBlt(dc, 0, 0, k.dw, 3, from, 0, 0, k.sw, 1));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < k.dw; ++x) EXPECT_EQ(s.GetPixel(x, y), k.want[x]) << k.sw << "->" << k.dw << " x " << x;
    }
}

TEST(DcBlits, BlendOfEveryChannelPairRoundsToNearest) {
    // Every pair of channel values under every alpha, each channel in its own place.
    Surface from(256, 256), base(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Source and base put x and y in different channels, so every channel meets all 256 x
            // 256 pairs of foreground and background values.
            from.SetPixel(x, y, RGB(x, y, 255 - x));
            base.SetPixel(x, y, RGB(y, x, y));
        }
    Dc src(&from);
    for (unsigned a = 1; a < 256; ++a) {
        Surface s = base;
        Dc dc(&s);
        ASSERT_TRUE(AlphaBlend(dc, 0, 0, 256, 256, src, 0, 0, 256, 256, PackBlend(static_cast<uint8_t>(a))));
        // With a = 128, foreground 255 and background 0: (32640 + 127) / 255 = 128.
        auto mix = [a](unsigned fg, unsigned bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(s.GetPixel(x, y), RGB(mix(x, y), mix(y, x), mix(255 - x, y))) << a << " " << x << " " << y;
    }
}

TEST(DcBlits, ConstantAlphaBlend) {
    struct Case {
        uint8_t alpha;
        Colour want;
    };
    const Colour under = RGB(0, 100, 255), over = RGB(255, 200, 0);
    // At 128: red (255 * 128 + 127) / 255 = 128, green (200 * 128 + 100 * 127 + 127) / 255 = 150,
    // blue (255 * 127 + 127) / 255 = 127.
    for (const Case& k : std::vector<Case>{{0, under}, {128, RGB(128, 150, 127)}, {255, over}}) {
        Surface s(4, 4, under);
        Surface src(2, 2, over);
        Dc dc(&s);
        Dc from(&src);
        EXPECT_TRUE(AlphaBlend(dc, 1, 1, 2, 2, from, 0, 0, 2, 2, PackBlend(k.alpha)));
        EXPECT_EQ(s.GetPixel(1, 1), k.want) << int(k.alpha);
        EXPECT_EQ(s.GetPixel(2, 2), k.want) << int(k.alpha);
        // Pixels outside the 2 x 2 target stay as they were.
        EXPECT_EQ(s.GetPixel(0, 0), under);
        EXPECT_EQ(s.GetPixel(3, 3), under);
    }
    Surface s(4, 4, under), src(2, 2, over);
    Dc dc(&s), from(&src);
    // The 2 x 2 source is stretched over the 4 x 4 target, so at full alpha the whole surface
    // becomes `over`.
    EXPECT_TRUE(AlphaBlend(dc, 0, 0, 4, 4, from, 0, 0, 2, 2, PackBlend(255)));
    EXPECT_EQ(s, Surface(4, 4, over));
    // Setting either of these extra bits in the packed blend value makes the call fail.
    EXPECT_FALSE(AlphaBlend(dc, 0, 0, 4, 4, from, 0, 0, 2, 2, PackBlend(255) | 1));
    EXPECT_FALSE(AlphaBlend(dc, 0, 0, 4, 4, from, 0, 0, 2, 2, PackBlend(255) | 0x01000000));
}

} // namespace
} // namespace orv
