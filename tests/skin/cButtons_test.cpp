/*
 * Exercises cButtons painting into an in-memory surface. The Buttons fixture creates a SkinWorld,
 * connects a logger to every event before Init, and lays out three 20x20 buttons. It then draws
 * them and clears the log, so each test sees only its own events. Tests tell up from down by
 * sampling face colours at row 10, and check error reports through the message boxes the world
 * recorded. ButtonPictures empties the set, turns off the border and the background, and supplies
 * a 17x17 picture for the placement and shift tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SkinWorld.h"
#include "platform/base/Loop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "skin/cButtons.h"

using namespace orv;
using test::SkinWorld;

namespace {

// The ground colour matches no skin colour, so any pixel still equal to it was never painted.
constexpr Colour kGround = RGB(7, 7, 7);
// kUp and kDown are the Button_Up and Button_Down values from BaseKeys. Because they are greys,
// the byte order of the &H notation cannot change them.
constexpr Colour kUp = RGB(0xC0, 0xC0, 0xC0);
constexpr Colour kDown = RGB(0xA0, 0xA0, 0xA0);

// An empty value removes the key, which lets a test model a missing key. For example,
// With(BaseKeys(), "Color", "") returns the base map without Color.
SkinWorld::Keys With(SkinWorld::Keys keys, const std::string& key, const std::string& value) {
    if (value.empty())
        keys.erase(key);
    else
        keys[key] = value;
    return keys;
}

// A set painting into a 100 x 40 surface, every event written to a log. Buttons 1 and 2
// share the edge x = 20; button 3 stands apart.
class Buttons : public ::testing::Test {
  protected:
    // Members initialise in declaration order (world, surface, dc), so the skin store and the
    // surface exist before the body creates the set.
    explicit Buttons(const SkinWorld::Keys& keys = SkinWorld::BaseKeys(), SkinWorld::Pictures pictures = {})
        : world(keys, pictures) {
        set = std::make_unique<cButtons>();
        Listen();
        set->Init(&dc);
        set->Add(0, 0, 20, 20, false, "", "", "", false, false, "k1");
        set->Add(20, 0, 20, 20, false, "", "", "", false, false, "k2");
        set->Add(50, 0, 20, 20, false, "", "", "", false, false, "k3");
        set->Draw(-1);
        log.clear();
    }

    void Listen() {
        // Each Connection is kept in a member so it lasts as long as the fixture. Coordinates
        // arrive as int32_t after the set has converted the float mouse position.
        down = set->MouseDownEvent.Connect([this](int16_t i, std::string k, int32_t x, int32_t y) {
            log.push_back("Down " + std::to_string(i) + " " + k + " " + std::to_string(x) + "," +
                          std::to_string(y));
        });
        up = set->MouseUpEvent.Connect([this](int16_t i, std::string k, int32_t x, int32_t y) {
            log.push_back("Up " + std::to_string(i) + " " + k + " " + std::to_string(x) + "," +
                          std::to_string(y));
        });
        click = set->ClickEvent.Connect(
            [this](int16_t i, std::string k) { log.push_back("Click " + std::to_string(i) + " " + k); });
        changeSel = set->ChangeSelEvent.Connect([this] { log.push_back("ChangeSel"); });
        beforeChange = set->BeforeChangeEvent.Connect([this] { log.push_back("BeforeChange"); });
        beforeDrawing = set->BeforeDrawingEvent.Connect(
            [this](int16_t i) { log.push_back("Paint " + std::to_string(i)); });
        drawn = set->DrawnEvent.Connect([this] { log.push_back("Drawn"); });
    }

    // The press always uses mouse button 1. Only the release button can vary, which is the case
    // OnlyTheLeftButtonPressesButAnyButtonReleases needs.
    void ClickAt(float x, float y, int16_t releaseButton = 1) {
        set->MouseDown(1, 0, x, y);
        set->MouseUp(releaseButton, 0, x, y);
    }
    // The sample points (10,10), (30,10) and (60,10) fall inside buttons 1, 2 and 3 and away from
    // their borders.
    Colour Face(int i) const { return surface.GetPixel(i == 3 ? 60 : i == 2 ? 30 : 10, 10); }

    SkinWorld world;
    Surface surface{100, 40, kGround};
    Dc dc{&surface};
    std::unique_ptr<cButtons> set;
    std::vector<std::string> log;
    decltype(set->MouseDownEvent)::Connection down, up;
    decltype(set->ClickEvent)::Connection click;
    decltype(set->ChangeSelEvent)::Connection changeSel, beforeChange, drawn;
    decltype(set->BeforeDrawingEvent)::Connection beforeDrawing;
};

using Log = std::vector<std::string>;

} // namespace

// Without ActiveSel, the press and the release each repaint button 1 followed by Drawn. The click
// comes last, and the button ends up and unselected.
TEST_F(Buttons, APlainClickRaisesItsEventsInOrder) {
    EXPECT_EQ(Face(1), kUp);
    ClickAt(5, 6);
    EXPECT_EQ(log,
              (Log{"Paint 1", "Drawn", "Down 1 k1 5,6", "Paint 1", "Drawn", "Up 1 k1 5,6", "Click 1 k1"}));
    EXPECT_EQ(Face(1), kUp);
    EXPECT_EQ(set->Selected(), 0);
}

TEST_F(Buttons, ThePressedButtonIsDrawnDown) {
    set->MouseDown(1, 0, 5, 5);
    EXPECT_EQ(Face(1), kDown);
    set->MouseUp(1, 0, 5, 5);
    EXPECT_EQ(Face(1), kUp);
}

// Selecting 2 paints it down before the click. The press then repaints the old selection before
// painting the pressed button.
TEST_F(Buttons, ASelectionClickRepaintsTheOldSelectionFirst) {
    set->ActiveSel(true);
    set->Selected(2);
    EXPECT_EQ(log, (Log{"Paint 2", "Drawn", "ChangeSel"}));
    log.clear();
    ClickAt(5, 5);
    // BeforeChange and ChangeSel fall between Down and the repaint that follows, so the selection
    // changes while the press is being handled.
    EXPECT_EQ(log, (Log{"Paint 2", "Drawn", "Paint 1", "Drawn", "Down 1 k1 5,5", "BeforeChange", "ChangeSel",
                        "Paint 1", "Drawn", "Up 1 k1 5,5", "Click 1 k1"}));
    EXPECT_EQ(set->Selected(), 1);
    EXPECT_EQ(Face(1), kDown);
    EXPECT_EQ(Face(2), kUp);
}

// In selection mode, pressing the selected button again toggles it off and draws it up.
TEST_F(Buttons, ClickingTheSelectedButtonAgainClearsTheSelection) {
    set->ActiveSel(true);
    ClickAt(5, 5);
    EXPECT_EQ(set->Selected(), 1);
    EXPECT_EQ(Face(1), kDown);
    log.clear();
    ClickAt(5, 5);
    EXPECT_EQ(log, (Log{"Paint 1", "Drawn", "Down 1 k1 5,5", "BeforeChange", "ChangeSel", "Paint 1", "Drawn",
                        "Up 1 k1 5,5", "Click 1 k1"}));
    EXPECT_EQ(set->Selected(), 0);
    EXPECT_EQ(Face(1), kUp);
}

// Releasing at x = 60, inside button 3, repaints button 1 up and raises Up but not Click. Button 3
// is never painted.
TEST_F(Buttons, ReleasingOverAnotherButtonGivesNoClick) {
    set->MouseDown(1, 0, 5, 5);
    set->MouseUp(1, 0, 60, 5);
    EXPECT_EQ(log, (Log{"Paint 1", "Drawn", "Down 1 k1 5,5", "Paint 1", "Drawn", "Up 1 k1 60,5"}));
    EXPECT_EQ(Face(1), kUp);
    EXPECT_EQ(Face(3), kUp);
}

// The release at (90,30) is outside every button, yet button 1 stays selected and drawn down.
TEST_F(Buttons, InSelectionModeThePressedButtonIsSelectedWhereverItIsReleased) {
    set->ActiveSel(true);
    set->MouseDown(1, 0, 5, 5);
    set->MouseUp(1, 0, 90, 30);
    EXPECT_EQ(set->Selected(), 1);
    EXPECT_EQ(log.back(), "Up 1 k1 90,30");
    EXPECT_EQ(Face(1), kDown);
}

// While disabled, the button logs nothing at all, not even a repaint. Re-enabling it restores the
// full click.
TEST_F(Buttons, ADisabledButtonIgnoresPressesAndTheirReleases) {
    set->ChangeEnabled(1, false);
    ClickAt(5, 5);
    EXPECT_TRUE(log.empty());
    set->ChangeEnabled(1, true);
    ClickAt(5, 5);
    EXPECT_EQ(log.back(), "Click 1 k1");
}

// Presses with mouse-button values 2 and 4 start nothing, so the following release has no press to
// end and logs nothing.
TEST_F(Buttons, OnlyTheLeftButtonPressesButAnyButtonReleases) {
    for (int16_t b : {2, 4})
        set->MouseDown(b, 0, 5, 5);
    set->MouseUp(1, 0, 5, 5);
    EXPECT_TRUE(log.empty());
    ClickAt(5, 5, 2);
    EXPECT_EQ(log,
              (Log{"Paint 1", "Drawn", "Down 1 k1 5,5", "Paint 1", "Drawn", "Up 1 k1 5,5", "Click 1 k1"}));
    log.clear();
    set->MouseUp(1, 0, 5, 5); // the press is over: a second release does nothing
    EXPECT_TRUE(log.empty());
}

// Hit testing uses the rounded position, and the right and bottom edges are inside, so button 1
// spans x 0..20. The reported values fit round-half-to-even: 20.5 gives 20 (button 1 wins the
// shared edge), 21.5 gives 22, 40.5 gives 40 (still button 2), and -0.5 gives 0. 41 and 45 fall in
// the gap before button 3 at 50, and y = 21 is below every button.
TEST_F(Buttons, EdgesBelongToTheButtonAndTheLowerNumberWins) {
    struct Case {
        float x, y;
        const char* pressed; // "" for none
    } cases[] = {
        {0, 0, "Down 1 k1 0,0"},
        {20, 20, "Down 1 k1 20,20"},
        {20.5f, 3, "Down 1 k1 20,3"},
        {21.5f, 3, "Down 2 k2 22,3"},
        {40, 3, "Down 2 k2 40,3"},
        {40.5f, 3, "Down 2 k2 40,3"},
        {41, 3, ""},
        {10, 21, ""},
        {-0.5f, 3, "Down 1 k1 0,3"},
        {70, 20, "Down 3 k3 70,20"},
        {45, 3, ""},
    };
    for (const auto& c : cases) {
        log.clear();
        ClickAt(c.x, c.y);
        std::string got;
        for (const auto& e : log)
            if (e.rfind("Down", 0) == 0) got = e;
        EXPECT_EQ(got, c.pressed) << c.x << "," << c.y;
    }
}

// With three buttons, Selected(4) keeps selection 2 and paints nothing, but still raises
// ChangeSel. Selected(0) repaints 2 up.
TEST_F(Buttons, SelectedPastCountChangesNothingButStillTellsSo) {
    set->Selected(2);
    log.clear();
    set->Selected(4);
    EXPECT_EQ(log, (Log{"ChangeSel"}));
    EXPECT_EQ(set->Selected(), 2);
    EXPECT_EQ(Face(2), kDown);
    log.clear();
    set->Selected(0);
    EXPECT_EQ(log, (Log{"Paint 2", "Drawn", "ChangeSel"}));
    EXPECT_EQ(Face(2), kUp);
    EXPECT_EQ(set->Selected(), 0);
}

// After Clear, the pending press still refers to index 2. Because a new button 2 exists, the
// release paints it and clicks it under its new key n2.
TEST_F(Buttons, ClearForgetsButtonsAndSelectionButNotThePress) {
    set->Selected(1);
    set->MouseDown(1, 0, 30, 5);
    set->Clear();
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->Selected(), 0);
    set->Add(0, 0, 20, 20, false, "", "", "", false, false, "n1");
    set->Add(20, 0, 20, 20, false, "", "", "", false, false, "n2");
    log.clear();
    set->MouseUp(1, 0, 30, 5);
    EXPECT_EQ(log, (Log{"Paint 2", "Drawn", "Up 2 n2 30,5", "Click 2 n2"}));
    // Rebuilt without the pressed button, the release just ends the press.
    set->MouseDown(1, 0, 30, 5);
    // Once Clear leaves no buttons, the same release ends silently and raises no error box.
    set->Clear();
    log.clear();
    set->MouseUp(1, 0, 30, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(world.Boxes().empty());
}

// Only the third Add paints, as button 6 (three fixture buttons plus a, b, c). Generate paints
// without raising Drawn, and Draw(-1) on an empty set still raises Drawn.
TEST_F(Buttons, AddPaintsOnlyWhenGenerateAndDrawAreBothSet) {
    set->Add(0, 20, 10, 10, false, "", "", "", true, false, "a");
    set->Add(0, 20, 10, 10, false, "", "", "", false, true, "b");
    EXPECT_TRUE(log.empty());
    set->Add(0, 20, 10, 10, false, "", "", "", true, true, "c");
    EXPECT_EQ(log, (Log{"Paint 6"}));
    log.clear();
    set->Generate(-1, false);
    EXPECT_TRUE(log.empty());
    set->Generate(2, true);
    EXPECT_EQ(log, (Log{"Paint 2"}));
    set->Clear();
    log.clear();
    set->Draw(-1);
    EXPECT_EQ(log, (Log{"Drawn"}));
}

// Draw(7), GetTop(0) and ChangeTop(9, ...) are the three out-of-range calls, each reported once.
// GetLeft(2) and GetWidth(3) are in range. The accessors keep working after a report.
TEST_F(Buttons, NumbersOutsideTheSetAreReportedAndDrawStillEnds) {
    set->Draw(7);
    EXPECT_EQ(log, (Log{"Drawn"}));
    EXPECT_EQ(set->GetTop(0), 0);
    EXPECT_EQ(set->GetLeft(2), 20);
    EXPECT_EQ(set->GetWidth(3), 20);
    set->ChangeTop(9, 1);
    EXPECT_EQ(world.ErrorLines(),
              (Log{"Si e' verificato l'errore 9 in 'cButtons'", "Si e' verificato l'errore 9 in 'cButtons'",
                   "Si e' verificato l'errore 9 in 'cButtons'"}));
}

// The release is handled before MouseDown returns. The press is therefore already over when the
// handler finishes, and the later MouseUp logs nothing.
TEST_F(Buttons, TheReleaseMayArriveInsideTheMouseDownHandler) {
    // As the scroll bar's arrows do: the handler runs a nested loop, and the release
    // is delivered by it.
    auto nested = set->MouseDownEvent.Connect([this](int16_t, std::string, int32_t x, int32_t y) {
        log.push_back("loop begins");
        PostToLoop([this, x, y] { set->MouseUp(1, 0, static_cast<float>(x), static_cast<float>(y)); });
        PumpEvents();
        log.push_back("loop ends");
    });
    set->MouseDown(1, 0, 5, 5);
    EXPECT_EQ(log, (Log{"Paint 1", "Drawn", "Down 1 k1 5,5", "loop begins", "Paint 1", "Drawn", "Up 1 k1 5,5",
                        "Click 1 k1", "loop ends"}));
    EXPECT_EQ(Face(1), kUp);
    log.clear();
    set->MouseUp(1, 0, 5, 5);
    EXPECT_TRUE(log.empty());
}

// The set is destroyed inside its own ClickEvent, and Click is still the last entry logged.
TEST_F(Buttons, TheOwnerMayReleaseTheSetFromItsOwnEvent) {
    auto release = set->ClickEvent.Connect([this](int16_t, std::string) { set.reset(); });
    ClickAt(5, 5);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(log.back(), "Click 1 k1");
}

// With the three keys at -1, the up face is Color 0x80 minus 80 (0x50), which is 0x30, and the
// down face is 0x80 minus 40 (0x28), which is 0x58. The text takes LightColor &HF0E0D0, whose low
// byte is red, giving RGB(0xD0, 0xE0, 0xF0).
TEST_F(Buttons, TheFaceFallsBackToVariedColourAndTheTextToTheLightColour) {
    world.Reload(
        With(With(With(SkinWorld::BaseKeys(), "Button_Up", "-1"), "Button_Down", "-1"), "Button_Text", "-1"));
    set->Draw(1);
    EXPECT_EQ(Face(1), RGB(0x30, 0x30, 0x30)); // &H808080 - 80
    EXPECT_EQ(dc.TextColour(), RGB(0xD0, 0xE0, 0xF0));
    set->MouseDown(1, 0, 5, 5);
    EXPECT_EQ(Face(1), RGB(0x58, 0x58, 0x58)); // - 40
    // Ends the press so that no press remains pending for the rest of the test.
    set->MouseUp(1, 0, 5, 5);
}

TEST_F(Buttons, WithoutBackgroundTheFaceIsNotFilled) {
    Surface fresh(100, 40, kGround);
    // Copy assignment keeps dc pointing at the same surface object and only resets its pixels.
    surface = fresh;
    set->DrawBackGround(false);
    set->Draw(-1);
    EXPECT_EQ(Face(1), kGround);
}

// Values outside 0..3 fall back to 1, and an empty value gives 0. The thickness is counted as the
// non-kUp pixels from x = 50 inward.
TEST_F(Buttons, BorderWidthOutsideZeroToThreeIsOne) {
    struct Case {
        const char* width;
        int thickness;
    } cases[] = {{"5", 1}, {"0", 0}, {"", 0}, {"2", 2}, {"3", 3}, {"-1", 1}, {"1", 1}};
    for (const auto& c : cases) {
        world.Reload(With(SkinWorld::BaseKeys(), "Border_Width", c.width));
        surface.Fill(kGround);
        set->Draw(3);
        // Row 10 of button 3 (left 50): the left edge is `thickness` pixels wide, its
        // outer pixel the light colour.
        int edge = 0;
        while (surface.GetPixel(50 + edge, 10) != kUp)
            ++edge;
        EXPECT_EQ(edge, c.thickness) << c.width;
        if (c.thickness > 0) {
            EXPECT_EQ(surface.GetPixel(50, 10), RGB(0xD0, 0xE0, 0xF0)) << c.width;
        }
    }
}

// Without Color, no button is painted and BeforeDrawing never fires. Drawn is still raised, and
// each of the three buttons reports once.
TEST_F(Buttons, AMissingStrictKeyStopsThePaintingAndIsReported) {
    world.Reload(With(SkinWorld::BaseKeys(), "Color", ""));
    surface.Fill(kGround);
    set->Draw(-1);
    EXPECT_EQ(log, (Log{"Drawn"}));
    EXPECT_EQ(Face(1), kGround);
    EXPECT_EQ(world.ErrorLines().size(), 3u);
    EXPECT_EQ(world.ErrorLines()[0], "Si e' verificato l'errore 13 in 'cButtons'");
}

// An up button never reads SpostX, so Draw(1) is silent. The press reads it, reports once, and
// neither paints nor raises BeforeDrawing before Down.
TEST_F(Buttons, TheShiftsAreReadOnlyForADownButton) {
    world.Reload(With(SkinWorld::BaseKeys(), "SpostX", ""));
    set->Draw(1);
    EXPECT_TRUE(world.Boxes().empty());
    log.clear();
    set->MouseDown(1, 0, 5, 5);
    EXPECT_EQ(world.ErrorLines(), (Log{"Si e' verificato l'errore 13 in 'cButtons'"}));
    EXPECT_EQ(log, (Log{"Drawn", "Down 1 k1 5,5"}));
    set->MouseUp(1, 0, 5, 5);
}

namespace {

constexpr Colour kPicture = RGB(0, 200, 0);

class ButtonPictures : public Buttons {
  protected:
    // The border is 0, pic.bmp is a solid 17x17 picture, and mask.bmp is a 17x17 near-black
    // surface. The mask is used by AStandardButtonGetsOnlyItsMask.
    ButtonPictures()
        : Buttons(With(SkinWorld::BaseKeys(), "Border_Width", "0"),
                  {{"pic.bmp", Surface(17, 17, kPicture)}, {"mask.bmp", Surface(17, 17, RGB(1, 1, 1))}}) {
        // The fixture buttons are removed, so each test adds exactly the button it checks.
        set->Clear();
        set->DrawBackGround(false);
        surface.Fill(kGround);
    }
    // The top-left corner of the picture found on the surface.
    std::pair<int, int> PictureCorner() const {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.GetPixel(x, y) == kPicture) return {x, y};
        // (-100,-100) marks that no picture pixel was found.
        return {-100, -100};
    }
};

} // namespace

// The offset d is (height - 17) / 2 rounded down: 16 gives -1 (from -0.5), 24 gives 3 (from 3.5),
// and 18 gives 0. The same d moves the picture horizontally, even though the button is 40 wide.
TEST_F(ButtonPictures, ThePictureIsCentredByHeightRoundingDown) {
    struct Case {
        int height, d;
    } cases[] = {{16, -1}, {17, 0}, {24, 3}, {18, 0}, {15, -1}};
    for (const auto& c : cases) {
        set->Clear();
        surface.Fill(kGround);
        set->Add(10, 10, 40, c.height, false, "pic.bmp", "", "", false, false, "p");
        set->Draw(1);
        EXPECT_EQ(PictureCorner(), std::make_pair(10 + c.d, 10 + c.d)) << c.height;
        // These two checks show the picture is drawn unscaled at 17x17: its last pixel is in, and
        // the pixel just right of its first row is out.
        EXPECT_EQ(surface.GetPixel(10 + c.d + 16, 10 + c.d + 16), kPicture) << c.height;
        EXPECT_EQ(surface.GetPixel(10 + c.d + 17, 10 + c.d), kGround) << c.height;
    }
}

// A down button moves the picture by SpostX and SpostY, so (10,10) becomes (11,11).
TEST_F(ButtonPictures, ADownButtonShiftsItsPicture) {
    set->Add(10, 10, 40, 17, false, "pic.bmp", "", "", false, false, "p");
    set->MouseDown(1, 0, 12, 12);
    EXPECT_EQ(PictureCorner(), std::make_pair(11, 11)); // SpostX and SpostY are 1
    set->MouseUp(1, 0, 12, 12);
}

// Shifts are clamped to plus or minus 17 with no report. 2147483647 with 3 gives (27,13). Both
// -2147483648 and -40 become -17, placing the picture at (-7,-7). The pair 17, -17 gives (27,-7),
// which the surface cuts to row 0.
TEST_F(ButtonPictures, APressShiftPastThePicturesSizeIsKeptAtThatSize) {
    struct Case {
        const char *x, *y;
        std::pair<int, int> corner;
    } cases[] = {
        {"2147483647", "3", {27, 13}},
        {"-2147483648", "-40", {0, 0}}, // the picture at (-7, -7), cut by the surface
        {"17", "-17", {27, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        world.Reload(With(With(With(SkinWorld::BaseKeys(), "Border_Width", "0"), "SpostX", c.x), "SpostY", c.y),
                     {{"pic.bmp", Surface(17, 17, kPicture)}});
        set->Clear();
        surface.Fill(kGround);
        set->Add(10, 10, 40, 17, false, "pic.bmp", "", "", false, false, "p");
        set->MouseDown(1, 0, 12, 12);
        EXPECT_EQ(world.ErrorLines(), Log{});
        EXPECT_EQ(PictureCorner(), c.corner);
        set->MouseUp(1, 0, 12, 12);
        // Clearing the boxes keeps reports from one case out of the next case's check.
        world.ClearBoxes();
    }
}

// A picture file that is not in the package leaves the surface untouched and raises no box.
TEST_F(ButtonPictures, AMissingPictureDrawsNothingOfIt) {
    set->Add(10, 10, 40, 17, false, "none.bmp", "", "", false, false, "p");
    set->Draw(1);
    EXPECT_EQ(surface, Surface(100, 40, kGround));
    EXPECT_TRUE(world.Boxes().empty());
}

// The standard button takes its picture from the skin key Scroller_Up, which names mask.bmp. Only
// that 17x17 mask appears: no caption, no border and no background, despite Border_Width 1 and
// DrawBackGround(true).
TEST_F(ButtonPictures, AStandardButtonGetsOnlyItsMask) {
    world.Reload(With(With(SkinWorld::BaseKeys(), "Scroller_Up", "mask.bmp"), "Border_Width", "1"),
                 {{"mask.bmp", Surface(17, 17, RGB(1, 1, 1))}});
    set->DrawBackGround(true);
    set->Add(10, 10, 17, 17, true, "", "Scroller_Up", "caption", false, false, "s");
    set->Draw(1);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const bool inside = x >= 10 && x < 27 && y >= 10 && y < 27;
            ASSERT_EQ(surface.GetPixel(x, y), inside ? RGB(1, 1, 1) : kGround) << x << "," << y;
        }
}

// screen.Press reaches set.MouseDown through the owner. The press handler then pumps the loop for
// up to 100 turns until the posted Release sets released.
TEST(ButtonsOnAControl, AReleaseDeliveredByTheLoopInsideMouseDownEndsThePress) {
    // The real dispatch path: a control forwards its mouse to the set, and the press
    // handler waits in the loop until the release (scripted meanwhile) has come.
    HeadlessScreen screen;
    SkinWorld world(SkinWorld::BaseKeys());
    Form form;
    form.MovePixels(0, 0, 200, 100);
    UserControl owner(form);
    owner.Move(10, 10, 100, 40);
    form.Show();
    cButtons set;
    set.Init(&owner.hDC());
    set.Add(0, 0, 30, 20, false, "", "", "Ok", false, false, "ok");
    set.Draw(-1);
    owner.On(owner.MouseDown, [&](int16_t b, int16_t s, float x, float y) { set.MouseDown(b, s, x, y); });
    owner.On(owner.MouseUp, [&](int16_t b, int16_t s, float x, float y) { set.MouseUp(b, s, x, y); });
    std::vector<std::string> log;
    bool released = false;
    auto c1 = set.MouseDownEvent.Connect([&](int16_t, std::string, int32_t, int32_t) {
        log.push_back("down");
        PostToLoop([&] { screen.Release(owner, 5, 5); });
        for (int turns = 0; turns < 100 && !released; ++turns)
            PumpEvents();
        log.push_back("waited");
    });
    auto c2 = set.MouseUpEvent.Connect([&](int16_t, std::string, int32_t, int32_t) {
        released = true;
        log.push_back("up");
    });
    auto c3 = set.ClickEvent.Connect(
        [&](int16_t i, std::string k) { log.push_back("click " + std::to_string(i) + k); });
    screen.Press(owner, 5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click 1ok", "waited"}));
    // Owner pixel (15,10) lies on the button face, which has returned to the up colour.
    EXPECT_EQ(owner.Image().GetPixel(15, 10), kUp);
    EXPECT_TRUE(world.Boxes().empty());
}

TEST_F(ButtonPictures, AMissingStrictKeyStopsThePaintingWhereItIs) {
    // The face comes before the picture's key colour, so only that case fills it; the
    // text colour's fallback is read after BeforeDrawing, the others before it.
    struct Case {
        const char* key;
        const char* text; // "Button_Text"
        bool down;
        bool beforeDrawing;
        bool faceFilled;
    } cases[] = {
        {"SpostX", "0", true, false, false},   {"SpostY", "0", true, false, false},
        {"Color", "0", false, false, false},   {"LightColor", "-1", false, true, false},
        {"MaskColor", "0", false, true, true},
    };
    // Each case gives one missing key and shows how far painting got before the single error 13:
    // whether BeforeDrawing fired, and whether the face was filled.
    for (const auto& c : cases) {
        world.Reload(
            With(With(With(SkinWorld::BaseKeys(), "Border_Width", "1"), "Button_Text", c.text), c.key, ""),
            {{"pic.bmp", Surface(17, 17, kPicture)}});
        world.ClearBoxes();
        set->Clear();
        set->DrawBackGround(true);
        surface.Fill(kGround);
        set->Add(10, 10, 40, 17, false, "pic.bmp", "", "", false, false, "p");
        log.clear();
        if (c.down)
            set->MouseDown(1, 0, 12, 12);
        else
            set->Draw(1);
        // painted records whether BeforeDrawing fired before painting stopped.
        const bool painted = std::find(log.begin(), log.end(), "Paint 1") != log.end();
        EXPECT_EQ(painted, c.beforeDrawing) << c.key;
        EXPECT_EQ(surface.GetPixel(45, 18), c.faceFilled ? kUp : kGround) << c.key;
        EXPECT_EQ(surface.GetPixel(10, 10), c.faceFilled ? kUp : kGround) << c.key; // no border either
        // The picture is never drawn in any case.
        EXPECT_EQ(PictureCorner(), std::make_pair(-100, -100)) << c.key;
        EXPECT_EQ(world.ErrorLines(), (Log{"Si e' verificato l'errore 13 in 'cButtons'"})) << c.key;
        // Only the pressed cases have a press to end.
        if (c.down) set->MouseUp(1, 0, 12, 12);
    }
}
