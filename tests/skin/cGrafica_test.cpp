/*
 * Tests cGrafica's mask drawing, border drawing and colour helpers. Each test first builds a
 * SkinWorld from BaseKeys, with keys added or removed through With and pictures supplied by file
 * name, so the draw that follows reads that world's keys and pictures. Drawing goes onto a fresh
 * 30 x 30 grey Target through its Dc, and the pixels are compared with kGround or with colours
 * worked out from the skin's light and dark colours. The world records message boxes in Boxes and
 * reported errors in ErrorLines, so each test also checks that nothing, or exactly one error line,
 * was reported.
 */
#include <gtest/gtest.h>

#include "SkinWorld.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "skin/cGrafica.h"

using namespace orv;
using test::SkinWorld;

namespace {

// The mask colour under BaseKeys: a picture pixel of this colour is never drawn, as the copied
// corner at (5, 6) shows.
constexpr Colour kMagenta = RGB(255, 0, 255);
constexpr Colour kGround = RGB(100, 100, 100);
// The expected results assume that BaseKeys' LightColor and DarkColor are these two colours.
constexpr Colour kLight = RGB(0xD0, 0xE0, 0xF0); // &HF0E0D0
constexpr Colour kDark = RGB(0x10, 0x20, 0x30);  // &H302010

// Takes the keys by value, so the caller's map is untouched and calls can nest. An empty value
// removes the key, which is how the tests make a skin key missing.
SkinWorld::Keys With(SkinWorld::Keys keys, const std::string& key, const std::string& value) {
    if (value.empty())
        keys.erase(key);
    else
        keys[key] = value;
    return keys;
}

// A 17 x 17 mask of one colour with a mask-coloured corner and an edge pixel.
Surface Mask(Colour fill) {
    Surface s(17, 17, fill);
    s.SetPixel(0, 0, kMagenta);
    // Index 16 is the last row and column of a 17 x 17 picture, so this pixel shows that the whole
    // picture is copied.
    s.SetPixel(16, 16, RGB(1, 2, 3));
    return s;
}

// A default Target is the untouched reference: tests compare against Target().surface to prove
// that nothing was drawn.
struct Target {
    Surface surface{30, 30, kGround};
    Dc dc{&surface};
};

} // namespace

TEST(Masks, WithoutUseMasksThePictureIsCopiedLeavingOutTheMaskColour) {
    // State 0 draws the picture named by the Btn key and state 1 draws the same name with a p_
    // prefix, as the two fill colours show.
    SkinWorld world(With(SkinWorld::BaseKeys(), "Btn", "btn.bmp"),
                    {{"btn.bmp", Mask(RGB(10, 20, 30))}, {"p_btn.bmp", Mask(RGB(40, 50, 60))}});
    for (int16_t stato : {0, 1}) {
        Target t;
        cGrafica().CaricaMaschera(&t.dc, stato, 5, 6, "Btn");
        const Colour fill = stato == 0 ? RGB(10, 20, 30) : RGB(40, 50, 60);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                Colour want = kGround;
                // Drawn at (5, 6), the 17 x 17 picture covers x 5 to 21 and y 6 to 22.
                if (x >= 5 && x < 22 && y >= 6 && y < 23) want = fill;
                if (x == 5 && y == 6) want = kGround;        // the mask colour stays out
                if (x == 21 && y == 22) want = RGB(1, 2, 3); // the 17th column and row are copied
                ASSERT_EQ(t.surface.GetPixel(x, y), want) << "stato " << stato << " at " << x << "," << y;
            }
    }
    EXPECT_TRUE(world.Boxes().empty());
}

// Only the red channel chooses the case. Worked example for red 16: the result is 12 % of the way
// from the dark colour to the target, so red is 16 + (100 - 16) * 0.12 = 26.08, giving 26. Red 64
// gives the halfway point (16 + 100) / 2 = 58.
TEST(Masks, ShadingMapsTheRedPartOntoDarkLightAndTheTarget) {
    // One mask pixel per case on row 0; green and blue are noise that must not count.
    struct Case {
        Colour mask;
        Colour result;
    } cases[] = {
        {RGB(0, 9, 9), kDark},                // k 0: the dark colour
        {RGB(16, 9, 9), RGB(26, 40, 54)},     // k 12 (12.5 to even)
        {RGB(48, 9, 9), RGB(48, 58, 68)},     // k 38 (37.5 to even)
        {RGB(64, 200, 13), RGB(58, 66, 74)},  // half dark, half target
        {RGB(128, 9, 9), kGround},            // the target as it was
        {RGB(129, 9, 9), RGB(207, 223, 239)}, // 1 % target over the light colour
        {RGB(255, 9, 9), RGB(101, 101, 101)}, // 99 % target
        {RGB(255, 255, 255), kLight},         // pure white: the light colour
        {RGB(0, 0, 0), kDark},                // pure black: the dark colour
        {kMagenta, kGround},                  // the mask colour: left out
    };
    // The mask is filled with the mask colour, so only row 0 draws anything; the check on row 1
    // relies on this.
    Surface mask(17, 17, kMagenta);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        mask.SetPixel(i, 0, cases[i].mask);
    // With UseMasks set to 1, CaricaMaschera shades the target through the mask instead of copying
    // the picture.
    SkinWorld world(With(With(SkinWorld::BaseKeys(), "UseMasks", "1"), "Btn", "btn.bmp"),
                    {{"btn.bmp", mask}});
    Target t;
    // Drawing at (2, 3) puts case i at pixel (2 + i, 3).
    cGrafica().CaricaMaschera(&t.dc, 0, 2, 3, "Btn");
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(t.surface.GetPixel(2 + i, 3), cases[i].result) << "case " << i;
    EXPECT_EQ(t.surface.GetPixel(2, 4), kGround);
    EXPECT_TRUE(world.Boxes().empty());
}

// An all-black mask would otherwise give the dark colour, as the pure-black case shows. Setting
// MaskColor to 0 makes black the excluded colour, so nothing changes.
TEST(Masks, AMaskColourOfBlackMakesBlackTransparentWhenShading) {
    Surface mask(17, 17, RGB(0, 0, 0));
    SkinWorld world(
        With(With(With(SkinWorld::BaseKeys(), "UseMasks", "1"), "Btn", "btn.bmp"), "MaskColor", "0"),
        {{"btn.bmp", mask}});
    Target t;
    cGrafica().CaricaMaschera(&t.dc, 0, 0, 0, "Btn");
    EXPECT_EQ(t.surface, Target().surface);
}

// none.bmp is not among the world's pictures, and state 2 is also tried, in both copy and shading
// modes.
TEST(Masks, AMissingPictureOrStateDrawsNothing) {
    for (const char* useMasks : {"0", "1"}) {
        SkinWorld world(With(With(SkinWorld::BaseKeys(), "UseMasks", useMasks), "Btn", "none.bmp"));
        for (int16_t stato : {0, 1, 2}) {
            Target t;
            cGrafica().CaricaMaschera(&t.dc, stato, 0, 0, "Btn");
            EXPECT_EQ(t.surface, Target().surface) << useMasks << " " << stato;
        }
        EXPECT_TRUE(world.Boxes().empty());
    }
}

// UseMasks is not set here. Removing any one of the three colour keys produces a single error line
// naming cGrafica, and nothing is drawn.
TEST(Masks, AMissingStrictColourIsReportedAndNothingIsDrawn) {
    for (const char* key : {"MaskColor", "LightColor", "DarkColor"}) {
        SkinWorld world(With(With(SkinWorld::BaseKeys(), "Btn", "btn.bmp"), key, ""),
                        {{"btn.bmp", Mask(0x123456)}});
        Target t;
        cGrafica().CaricaMaschera(&t.dc, 0, 0, 0, "Btn");
        EXPECT_EQ(t.surface, Target().surface) << key;
        EXPECT_EQ(world.ErrorLines(), std::vector<std::string>{"Si e' verificato l'errore 13 in 'cGrafica'"})
            << key;
    }
}

// The inner ring is half faded toward the target: light (208, 224, 240) with ground 100 gives 154,
// 162 and 170. Styles outside the 16-bit range draw raised for both types, like style 2. They do
// not act as their truncated value: 65536 would truncate to 0, which is sunken for type 1, and
// -65537 would truncate to -1, which is flat.
TEST(Borders, TheSkinStyleDecidesTheBevel) {
    // Top-left and bottom-right pixels of a 6 x 6 border at (2, 2), thickness 2.
    struct Case {
        const char* style;
        int16_t tipo;
        Colour topLeft, bottomRight, innerTopLeft;
    } cases[] = {
        {"0", 0, kLight, kDark, RGB(154, 162, 170)}, // raised; inner ring half faded
        {"0", 1, kDark, kLight, RGB(58, 66, 74)},    // sunken
        {"1", 0, kDark, kLight, RGB(58, 66, 74)},    // swapped: at rest sunken
        {"1", 1, kLight, kDark, RGB(154, 162, 170)}, // swapped: pressed raised
        {"2", 0, kLight, kDark, RGB(154, 162, 170)}, // every border raised
        {"2", 1, kLight, kDark, RGB(154, 162, 170)},
        {"70000", 0, kLight, kDark, RGB(154, 162, 170)}, // past 16 bits: another style too
        {"65536", 1, kLight, kDark, RGB(154, 162, 170)},
        {"-65537", 0, kLight, kDark, RGB(154, 162, 170)}, // below -1 as well, -1 in 16 bits
        {"-1", 0, kLight, kLight, kLight}, // flat: one colour, fixed transparency
        {"-1", 1, kLight, kLight, kLight},
        {"0", 5, kLight, kDark, RGB(154, 162, 170)}, // other types pass unchanged
    };
    for (const auto& c : cases) {
        SkinWorld world(With(SkinWorld::BaseKeys(), "BorderStyle", c.style));
        Target t;
        // The border spans x and y from 2 to 7 at thickness 2. So (7, 7) is the outer bottom-right
        // pixel, (3, 3) is on the inner ring, and (4, 4) is inside the border, where nothing is
        // drawn.
        cGrafica().DisegnaBordi(&t.dc, 2, 2, 6, 6, c.tipo, 2, 0, 0, 0, false, true);
        const std::string what = std::string("style ") + c.style + " type " + std::to_string(c.tipo);
        EXPECT_EQ(t.surface.GetPixel(2, 2), c.topLeft) << what;
        EXPECT_EQ(t.surface.GetPixel(7, 7), c.bottomRight) << what;
        EXPECT_EQ(t.surface.GetPixel(3, 3), c.innerTopLeft) << what;
        EXPECT_EQ(t.surface.GetPixel(4, 4), kGround) << what;
        EXPECT_EQ(t.surface.GetPixel(1, 1), kGround) << what;
        EXPECT_EQ(t.surface.GetPixel(8, 8), kGround) << what;
        EXPECT_TRUE(world.Boxes().empty()) << what;
    }
}

// With the last argument false, the colours passed in are used, and the missing LightColor is
// neither read nor reported.
TEST(Borders, WithoutFollowingTheSkinTheGivenColoursAreUsed) {
    SkinWorld world(With(SkinWorld::BaseKeys(), "LightColor", ""));
    Target t;
    cGrafica().DisegnaBordi(&t.dc, 0, 0, 4, 4, 0, 1, RGB(1, 1, 1), RGB(2, 2, 2), 0, false, false);
    EXPECT_EQ(t.surface.GetPixel(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(t.surface.GetPixel(3, 3), RGB(2, 2, 2));
    EXPECT_TRUE(world.Boxes().empty()); // LightColor was not needed
}

// BorderStyle is needed even when not following the skin, while the two colours are needed only
// when following it.
TEST(Borders, AMissingStrictKeyIsReportedAndNothingIsDrawn) {
    struct Case {
        const char* key;
        bool followSkin;
    } cases[] = {{"BorderStyle", false}, {"LightColor", true}, {"DarkColor", true}};
    for (const auto& c : cases) {
        SkinWorld world(With(SkinWorld::BaseKeys(), c.key, ""));
        Target t;
        cGrafica().DisegnaBordi(&t.dc, 0, 0, 4, 4, 0, 1, 1, 2, 0, false, c.followSkin);
        EXPECT_EQ(t.surface, Target().surface) << c.key;
        EXPECT_EQ(world.ErrorLines(), std::vector<std::string>{"Si e' verificato l'errore 13 in 'cGrafica'"})
            << c.key;
    }
}

// A box at (10, 20) sized 100 x 17 gets a border covering x 9 to 110 and y 19 to 37. The pixel
// (50, 19) is on the top edge: dark (16, 32, 48) at 70 % over ground 100 gives 41.2, 52.4 and
// 63.6, which round to 41, 52 and 64.
TEST(Borders, TextBoxBorderLiesOnePixelOutsideTheBox) {
    HeadlessScreen screen;
    SkinWorld world(SkinWorld::BaseKeys());
    Form form;
    TextBox box(form);
    box.Move(10, 20, 100, 17);
    Surface s(130, 50, kGround);
    Dc dc(&s);
    cGrafica().BordiTxtBox(box, &dc); // a border at (9, 19) sized 102 x 19
    EXPECT_NE(s.GetPixel(9, 19), kGround);
    EXPECT_NE(s.GetPixel(110, 37), kGround);
    EXPECT_EQ(s.GetPixel(8, 18), kGround);
    EXPECT_EQ(s.GetPixel(111, 38), kGround);
    EXPECT_EQ(s.GetPixel(10, 20), kGround); // the box itself is not touched
    // Sunken at 30 % transparency: the dark colour on top.
    EXPECT_EQ(s.GetPixel(50, 19), RGB(41, 52, 64));
}

// The percentage is the weight of the second colour. For example, 200 at 25 % toward 0 gives 200 *
// 0.75 = 150. At 0 the first colour is returned as it is, and at 100 or more the second, even when
// it is -1.
TEST(BlendColors, EndsAreExactAndTheMiddleRoundsToEven) {
    struct Case {
        int32_t a, b;
        uint8_t pct;
        int32_t result;
    } cases[] = {
        {0x123456, 0x654321, 0, 0x123456},
        {0x123456, 0x654321, 100, 0x654321},
        {0x123456, 0x654321, 255, 0x654321},
        {-1, 7, 0, -1}, // the ends are returned as they are
        {7, -1, 101, -1},
        {RGB(0, 0, 0), RGB(255, 1, 3), 50, RGB(128, 0, 2)}, // 127.5 -> 128, 0.5 -> 0, 1.5 -> 2
        {RGB(200, 100, 0), RGB(0, 0, 0), 25, RGB(150, 75, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cGrafica::BlendColors(c.a, c.b, c.pct), c.result) << int(c.pct);
}

TEST(BlendColors, SplitRGBTakesEachByte) {
    const RgbParts p = cGrafica::SplitRGB(RGB(1, 2, 3));
    EXPECT_EQ(p.R, 1);
    EXPECT_EQ(p.G, 2);
    EXPECT_EQ(p.B, 3);
    const RgbParts n = cGrafica::SplitRGB(-1); // whole divisions toward zero
    EXPECT_EQ(n.R, 255);
    EXPECT_EQ(n.G, 0);
    EXPECT_EQ(n.B, 0);
}
