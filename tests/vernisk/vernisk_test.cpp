/*
 * Tests vernisk::DisegnaBordi, which draws a bevelled ring of a given thickness into a Dc, and
 * vernisk::VariaColore, which shifts each colour channel with clamping. A 10 x 8 grey Canvas
 * serves as the target, and ExpectRing compares every pixel with a pattern of light, dark and
 * untouched cells. The border tests cover bevel direction, mixing with the pixels beneath, fading
 * of the inner rings, clipping for huge or off-surface rectangles, and the zero return for empty
 * input.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Dc.h"
#include "vernisk/Vernisk.h"

using namespace orv;

namespace {

constexpr Colour kGround = RGB(100, 100, 100);
constexpr Colour kLight = RGB(255, 255, 255);
constexpr Colour kDark = RGB(0, 0, 0);

// A 10 x 8 grey surface and its context.
struct Canvas {
    Surface surface{10, 8, kGround};
    Dc dc{&surface};
    Colour At(int x, int y) const { return surface.GetPixel(x, y); }
};

// Which colour each pixel of a 5 x 4 ring at (2, 2) must have: L light, D dark,
// . untouched.
void ExpectRing(const Canvas& c, const char* rows[], Colour light, Colour dark) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            char want = '.';
            if (x >= 2 && x < 7 && y >= 2 && y < 6) want = rows[y - 2][x - 2];
            Colour expected = want == 'L' ? light : want == 'D' ? dark : kGround;
            EXPECT_EQ(c.At(x, y), expected) << "at " << x << "," << y;
        }
}

// The dark side takes the whole right column, its top pixel included, and the whole bottom row.
const char* kRaisedRing[] = {"LLLLD", "L...D", "L...D", "DDDDD"};

} // namespace

TEST(DisegnaBordi, RaisedIsLightTopLeftAndDarkBottomRight) {
    Canvas c;
    // A drawn border returns 1 here.
    EXPECT_EQ(vernisk::DisegnaBordi(&c.dc, 2, 2, 5, 4, 0, 1, kLight, kDark, 0, 0), 1);
    ExpectRing(c, kRaisedRing, kLight, kDark);
}

TEST(DisegnaBordi, SunkenSwapsTheColours) {
    Canvas c;
    vernisk::DisegnaBordi(&c.dc, 2, 2, 5, 4, 1, 1, kLight, kDark, 0, 0);
    ExpectRing(c, kRaisedRing, kDark, kLight);
}

TEST(DisegnaBordi, OtherTypesDrawRaised) {
    Canvas c;
    vernisk::DisegnaBordi(&c.dc, 2, 2, 5, 4, 7, 1, kLight, kDark, 0, 0);
    ExpectRing(c, kRaisedRing, kLight, kDark);
}

TEST(DisegnaBordi, TransparencyMixesWithThePixelsBeneath) {
    Canvas c;
    // 30 % of the grey shows through: 255 * 0.7 + 100 * 0.3 = 208.5 -> 208; 0 * 0.7 + 30 = 30.
    vernisk::DisegnaBordi(&c.dc, 2, 2, 5, 4, 0, 1, kLight, kDark, 30, 0);
    ExpectRing(c, kRaisedRing, RGB(208, 208, 208), RGB(30, 30, 30));
}

// At thickness 2 on a 10 x 8 rectangle, the inner ring lies at x 1 to 8 and y 1 to 6. That ring is
// drawn at half strength, so dark 0 over ground 100 gives 50. With -1 as the last argument, every
// ring gets the full colour.
TEST(DisegnaBordi, InnerRingsFadeUnlessTransparencyIsFixed) {
    Canvas fading, fixed;
    vernisk::DisegnaBordi(&fading.dc, 0, 0, 10, 8, 0, 2, kLight, kDark, 0, 0);
    vernisk::DisegnaBordi(&fixed.dc, 0, 0, 10, 8, 0, 2, kLight, kDark, 0, -1);
    EXPECT_EQ(fading.At(0, 0), kLight);
    EXPECT_EQ(fading.At(1, 1), RGB(178, 178, 178)); // half of 255 and 100, to even
    EXPECT_EQ(fading.At(8, 6), RGB(50, 50, 50));
    EXPECT_EQ(fixed.At(1, 1), kLight);
    EXPECT_EQ(fixed.At(8, 6), kDark);
    EXPECT_EQ(fixed.At(2, 2), kGround);
}

// A thickness larger than the rectangle fills the whole 5 x 4 area and nothing beyond it.
TEST(DisegnaBordi, ThicknessNeverReachesOutsideTheRectangle) {
    Canvas c;
    vernisk::DisegnaBordi(&c.dc, 2, 2, 5, 4, 0, 1000, kLight, kDark, 0, -1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 2 && x < 7 && y >= 2 && y < 6;
            if (!inside)
                EXPECT_EQ(c.At(x, y), kGround) << x << "," << y;
            else
                EXPECT_NE(c.At(x, y), kGround) << x << "," << y;
        }
}

// A zero or negative width, height or thickness, or a null Dc, returns 0 and draws nothing.
TEST(DisegnaBordi, NothingForEmptyRectanglesOrNoThickness) {
    struct Case {
        int w, h, thickness;
    } cases[] = {{0, 4, 1}, {5, 0, 1}, {-3, 4, 1}, {5, 4, 0}, {5, 4, -2}};
    for (auto k : cases) {
        Canvas c;
        EXPECT_EQ(vernisk::DisegnaBordi(&c.dc, 2, 2, k.w, k.h, 0, k.thickness, kLight, kDark, 0, 0), 0);
        EXPECT_EQ(c.surface, Canvas().surface);
    }
    EXPECT_EQ(vernisk::DisegnaBordi(nullptr, 0, 0, 5, 5, 0, 1, kLight, kDark, 0, 0), 0);
}

TEST(DisegnaBordi, ClipsToTheSurfaceForAnyRectangle) {
    Canvas c;
    // Only the left and top edges of this huge rectangle lie on the surface.
    vernisk::DisegnaBordi(&c.dc, 3, 2, INT32_MAX, INT32_MAX, 0, 3, kLight, kDark, 0, -1);
    EXPECT_EQ(c.At(3, 2), kLight);
    EXPECT_EQ(c.At(9, 4), kLight);
    EXPECT_EQ(c.At(6, 6), kGround);
    // Around the whole surface: nothing of it is touched, and it returns at once.
    Canvas around;
    vernisk::DisegnaBordi(&around.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, INT32_MAX, kLight, kDark,
                          0, 0);
    // Thickness 2 puts this ring at x and y from -5 to -4 and from 23 to 24, all of it off the 10
    // x 8 surface.
    vernisk::DisegnaBordi(&around.dc, -5, -5, 30, 30, 1, 2, kLight, kDark, 0, 0);
    EXPECT_EQ(around.surface, Canvas().surface);
}

// Each channel is shifted and then clamped to 0 to 255. For example, 240 + 50 = 290 becomes 255,
// and 30 - 40 becomes 0.
TEST(VariaColore, ShiftsEveryChannelWithoutWrapping) {
    struct Case {
        int32_t colour, amount, result;
    } cases[] = {
        {RGB(100, 150, 200), -80, RGB(20, 70, 120)},
        {RGB(100, 150, 200), 50, RGB(150, 200, 250)},
        {RGB(30, 60, 240), -40, RGB(0, 20, 200)},
        {RGB(30, 60, 240), 50, RGB(80, 110, 255)},
        {RGB(0, 0, 0), -60, 0},
        {RGB(255, 255, 255), 300, 0xFFFFFF},
        {RGB(10, 20, 30), INT32_MIN, 0},
        {static_cast<int32_t>(0xFF00FF00u), 0, RGB(0, 255, 0)}, // only 24 bits count
    };
    for (auto k : cases)
        EXPECT_EQ(vernisk::VariaColore(k.colour, k.amount), k.result) << k.colour << " " << k.amount;
}
