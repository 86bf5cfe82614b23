/*
 * Checks the rule that picks where a platform-placed window opens: centred in the work area,
 * stepped right and down past places already taken, and wrapped back to the area's left or top
 * edge when a step would leave it. CascadePlace is tested alone on fixed rectangles.
 * DefaultPlaceFor is then tested on real forms to see which other windows count as taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

TEST(CascadePlace, StepsRightAndDownPastTakenPlacesAndWrapsInsideTheWorkArea) {
    const Rect area{0, 0, 1024, 738};
    struct Case {
        const char* what;
        int width, height;
        Rect area;
        std::vector<Point> taken;
        Point expected;
    };
    // Centring: (1024-450)/2 = 287 and (738-267)/2 rounds down to 235; each step adds 24 to both,
    // giving 311,259 and then 335,283.
    const Case cases[] = {
        {"nothing taken: centred", 450, 267, area, {}, {287, 235}},
        {"centre taken: one step", 450, 267, area, {{287, 235}}, {311, 259}},
        {"two taken, in any order", 450, 267, area, {{311, 259}, {287, 235}}, {335, 283}},
        {"a window moved a little still covers", 450, 267, area, {{290, 230}}, {311, 259}},
        {"a window a step away does not", 450, 267, area, {{311, 259}}, {287, 235}},
        {"centred in an offset work area", 200, 100, {100, 50, 500, 450}, {}, {200, 200}},
        {"wider than the work area: at its left", 1200, 100, area, {}, {0, 319}},
        {"past the right edge: back to the left", 1000, 100, area, {{12, 319}}, {0, 343}},
        {"past the bottom edge: back to the top", 100, 730, {0, 30, 1024, 768}, {{462, 34}}, {486, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screen::CascadePlace(c.width, c.height, c.area, c.taken), c.expected) << c.what;
}

TEST(CascadePlace, AWorkAreaFullOfWindowsStillGivesAPlace) {
    // A 40 by 40 grid of places 25 apart leaves no free place, so the check only asks that the
    // result still fits inside the area.
    std::vector<Point> taken;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) taken.push_back({x * 25, y * 25});
    const Point p = screen::CascadePlace(100, 100, {0, 0, 1000, 1000}, taken);
    EXPECT_TRUE(p.x >= 0 && p.x + 100 <= 1000 && p.y >= 0 && p.y + 100 <= 1000);
}

// Only the other shown windows the platform placed count; a form's own place, hidden
// windows and windows placed by the program never push it.
TEST_F(HeadlessTest, TheDefaultPlaceCascadesPastTheOtherShownDefaultPlacedWindows) {
    screen.SetUsableBounds({0, 0, 1024, 738});
    Form placed, hidden, own, fresh;
    for (Form* f : {&placed, &hidden, &fresh}) f->SetDefaultPlace(true);
    placed.MovePixels(287, 235, 450, 267);
    hidden.MovePixels(311, 259, 450, 267);
    own.MovePixels(335, 283, 450, 267);
    fresh.MovePixels(0, 0, 450, 267);
    // No form is shown yet, so fresh gets the plain centred place.
    EXPECT_EQ(screen::DefaultPlaceFor(fresh), (Point{287, 235}));
    placed.Show();
    own.Show();
    hidden.Load();
    // Only placed counts: own is shown but placed by the program, and hidden is only loaded.
    EXPECT_EQ(screen::DefaultPlaceFor(fresh), (Point{311, 259}));
    EXPECT_EQ(screen::DefaultPlaceFor(placed), (Point{287, 235})) << "its own place is no other window's";
    hidden.Show();
    // Two steps are now taken; 335,283 is own's place, which still does not count.
    EXPECT_EQ(screen::DefaultPlaceFor(fresh), (Point{335, 283})) << "a window the program placed is not counted";
    for (Form* f : {&placed, &hidden, &own}) f->Unload();
}

} // namespace
} // namespace orv
