#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SkinWorld.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/Dc.h"
#include "platform/ui/Form.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/headless/HeadlessScreen.h"
#include "skin/cFinestra.h"
#include "skin/cSfum.h"

using namespace orv;
using namespace orv::frame;

namespace {

constexpr int kScreenW = 1024 * kTwipsPerPixel;
constexpr int kScreenH = 768 * kTwipsPerPixel;

struct TaskbarCase {
    const char* name;
    Rect tray;
    TaskbarEdge edge;
    Bounds maximised;
};

TEST(FrameTaskbar, EdgeAndMaximisedBounds) {
    const TaskbarCase cases[] = {
        {"bottom", {0, 738, 1024, 768}, {1, 450}, {0, 0, 15360, 11070}},
        {"left", {0, 0, 60, 768}, {4, 900}, {900, 0, 14460, 11520}},
        {"top", {0, 0, 1024, 40}, {2, 600}, {0, 600, 15360, 10920}},
        {"right", {994, 0, 1024, 768}, {3, 450}, {0, 0, 14910, 11520}},
        // No task bar: all zero matches the left rule with nothing taken.
        {"none", {0, 0, 0, 0}, {4, 0}, {0, 0, 15360, 11520}},
        // A floating bar matches no rule: the whole screen.
        {"floating", {100, 100, 400, 140}, {0, 0}, {0, 0, 15360, 11520}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TaskbarEdge e = TaskbarEdgeOf(c.tray, kScreenW, kScreenH, kTwipsPerPixel, kTwipsPerPixel);
        EXPECT_EQ(e, c.edge);
        EXPECT_EQ(MaximisedBounds(e, kScreenW, kScreenH), c.maximised);
    }
}

TEST(FrameFade, BandsForOddAndEvenHeights) {
    // 239 rows: half 119.5, limit 120; the last band's alpha (-0.54) clamps to 0.
    auto b = FadeBands(239);
    ASSERT_EQ(b.size(), 25u);
    EXPECT_EQ(b.front(), (FadeBand{0, 128}));
    EXPECT_EQ(b.back(), (FadeBand{120, 0}));
    EXPECT_EQ(b[1], (FadeBand{5, 123})); // 128 - 640 / 119.5 = 122.64

    b = FadeBands(600);
    ASSERT_EQ(b.size(), 61u);
    EXPECT_EQ(b.front(), (FadeBand{0, 128}));
    EXPECT_EQ(b[30], (FadeBand{150, 64}));
    EXPECT_EQ(b.back(), (FadeBand{300, 0}));
    for (size_t i = 1; i < b.size(); ++i) EXPECT_LE(b[i].Alpha, b[i - 1].Alpha);

    EXPECT_TRUE(FadeBands(0).empty());
}

TEST(FrameCaption, NarrowWindowHasNoTextRoom) {
    EXPECT_EQ(SysButtonLefts(100), (std::array<int, 3>{79, 61, 43}));
    EXPECT_TRUE(CaptionTextRect(SysButtonLefts(72)[2], 20).Empty());
    EXPECT_TRUE(CaptionTextRect(SysButtonLefts(60)[2], 20).Empty());
    const Rect r = CaptionTextRect(SysButtonLefts(73)[2], 20);
    EXPECT_EQ(r, (Rect{5, 0, 6, 20}));
}

TEST(FrameCaption, ButtonsDrawnByCaptionButHitInFixedBand) {
    EXPECT_EQ(SysButtonTop(30), 6); // 6.5 rounds to even
    EXPECT_EQ(SysButtonTop(21), 2);
    const auto lefts = SysButtonLefts(400);
    EXPECT_EQ(HitTestSysButton(lefts, 379, 3), 1);
    EXPECT_EQ(HitTestSysButton(lefts, 396, 20), 1);
    EXPECT_EQ(HitTestSysButton(lefts, 379, 21), 0); // drawn there at caption 30, not hit
    EXPECT_EQ(HitTestSysButton(lefts, 379, 2), 0);
    EXPECT_EQ(HitTestSysButton(lefts, 361, 10), 2);
    EXPECT_EQ(HitTestSysButton(lefts, 343, 10), 3);
    EXPECT_EQ(HitTestSysButton(lefts, 342, 10), 0);
}

// The grip reaches 25 places in from the right and bottom edges, both ends included.
TEST(FrameGrip, ItsEdges) {
    const struct {
        double x, y;
        bool in;
    } cases[] = {{475, 375, true}, {500, 400, true}, {474, 390, false}, {490, 374, false},
                 {501, 390, false}, {490, 401, false}};
    for (const auto& c : cases) EXPECT_EQ(InGrip(500, 400, c.x, c.y), c.in) << c.x << "," << c.y;
}

// A window that records what the frame asks of it and follows moves and resizes: at once,
// or (`late`) as a window manager that has not answered yet, leaving the window where it
// was on the screen while the place asked changes.
class FakeWindow : public FrameWindow {
public:
    int w = 500, h = 400, caption = 20;
    int32_t left = 1500, top = 1500;
    bool late = false;
    // Where the window is on the screen (pixels), which the pointer's place in it is
    // measured from, and the pointer.
    Point onScreen{100, 100};
    Point pointer{};
    std::vector<std::string> log;
    bool sizing = false;
    bool confined = false;

    int InnerWidth() const override { return w; }
    int InnerHeight() const override { return h; }
    int CaptionHeight() const override { return caption; }
    int32_t LeftTwips() const override { return left; }
    int32_t TopTwips() const override { return top; }
    void MoveTo(int32_t l, int32_t t) override {
        left = l, top = t;
        if (!late) onScreen = {l / 15, t / 15};
    }
    Point PointerOnScreen() const override { return pointer; }
    void ResizePixels(int nw, int nh) override { w = nw, h = nh; }
    void SetSizingPointer(bool s) override { sizing = s; }
    void ConfinePointer(bool c) override { confined = c; }
    void ShowSysButton(int16_t i, int state) override {
        log.push_back("button " + std::to_string(i) + "=" + std::to_string(state));
    }
    void Flash() override { log.push_back("flash"); }
    void FullDraw() override { log.push_back("draw"); }
    void Beep() override { log.push_back("beep"); }
    void CloseClicked() override { log.push_back("close"); }
    void MaximiseClicked() override { log.push_back("maximise"); }
    void MinimiseClicked() override { log.push_back("minimise"); }
};

struct FrameMouseTest : ::testing::Test {
    FakeWindow win;
    FrameMouse mouse;
    void SetUp() override { mouse.Lefts = SysButtonLefts(win.w); }
    // The pointer at (x, y) in the window as it is on the screen, the left button held.
    void MoveTo(double x, double y) {
        win.pointer = {win.onScreen.x + static_cast<int>(x), win.onScreen.y + static_cast<int>(y)};
        mouse.Move(win, 1, x, y);
    }
    // The pointer at (x, y) on the screen, the left button held.
    void MoveOnScreenTo(int x, int y) {
        win.pointer = {x, y};
        mouse.Move(win, 1, x - win.onScreen.x, y - win.onScreen.y);
    }
};

// The drag is decided at the press: a quick drag whose first move already leaves the
// caption band moves the window, a press in the body never does.
TEST_F(FrameMouseTest, ACaptionPressDragsWhereverThePointerGoes) {
    mouse.Down(win, 1, 100, 10);
    MoveTo(110, 150); // a quick drag downward: the first move is far below
    EXPECT_EQ(win.left, 1500 + 10 * 15);
    EXPECT_EQ(win.top, 1500 + 140 * 15);
    EXPECT_TRUE(mouse.Dragging());
    EXPECT_TRUE(win.confined);
    // The window followed, so the pointer is over the press point again.
    MoveTo(100, 30);
    EXPECT_EQ(win.left, 1500 + 10 * 15 - 0);
    EXPECT_EQ(win.top, 1500 + 140 * 15 + 20 * 15);
    mouse.Up(win, 1, 100, 30);
    EXPECT_FALSE(mouse.Dragging());
    EXPECT_FALSE(win.confined);
}

// The window's place is the pointer's on the screen less the press point in it, however
// late the window manager moves the window: each move is measured in the window from where
// the window was when the pointer got there, which lags the place asked (a window manager
// that keeps the top on the screen makes each step up against it wait, and 40 places along
// the top edge once moved the window 220), and an old answer may still come meanwhile.
TEST_F(FrameMouseTest, ACaptionDragKeepsThePressPointUnderThePointerWhileTheWindowLags) {
    const struct {
        const char* what;
        bool late;
        int oldAnswerAt; // the step before which the window manager's answer to no move is heard
    } cases[] = {
        {"a window manager that answers at once", false, 0},
        {"one that answers after the drag", true, 0},
        {"one whose answer to an earlier place comes during the drag", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        win = FakeWindow{};
        win.late = c.late;
        win.pointer = {400, 108};
        mouse.Down(win, 1, 300, 8);
        for (int step = 1; step <= 10; ++step) {
            if (step == c.oldAnswerAt) win.left = win.onScreen.x * 15, win.top = win.onScreen.y * 15;
            MoveOnScreenTo(400 + 4 * step, 108 - step % 2);
        }
        EXPECT_EQ(win.left, (100 + 40) * 15);
        EXPECT_EQ(win.top, 100 * 15);
        mouse.Up(win, 1, 300, 8);
    }
}

TEST_F(FrameMouseTest, ABodyPressMovedIntoTheCaptionDoesNotDrag) {
    mouse.Down(win, 1, 100, 150);
    mouse.Move(win, 1, 110, 15);
    EXPECT_EQ(win.left, 1500);
    EXPECT_EQ(win.top, 1500);
    EXPECT_FALSE(mouse.Dragging());
    mouse.Up(win, 1, 110, 15);
}

// The caption band holds its last row, the caption's height.
TEST_F(FrameMouseTest, TheCaptionBandEndsWithTheCaptionsHeight) {
    for (const auto& [y, drags] : {std::pair{20, true}, std::pair{21, false}}) {
        FrameMouse fresh;
        fresh.Lefts = SysButtonLefts(win.w);
        fresh.Down(win, 1, 100, y);
        fresh.Move(win, 1, 110, y + 5);
        EXPECT_EQ(fresh.Dragging(), drags) << "a press at row " << y;
        fresh.Up(win, 1, 110, y + 5);
    }
}

TEST_F(FrameMouseTest, GripResizeNeverBelowMinimum) {
    mouse.Move(win, 0, 495, 395);
    EXPECT_TRUE(win.sizing);
    mouse.Down(win, 1, 495, 395);
    EXPECT_TRUE(mouse.Resizing());
    mouse.Move(win, 1, 495, 395); // the first move snaps the corner to the pointer
    EXPECT_EQ(win.w, 495);
    EXPECT_EQ(win.h, 395);
    mouse.Move(win, 1, 250, 150);
    EXPECT_EQ(win.w, 300);
    EXPECT_EQ(win.h, 200);
    mouse.Move(win, 1, 280, 190); // still inside the minimum: stays
    EXPECT_EQ(win.w, 300);
    EXPECT_EQ(win.h, 200);
    mouse.Move(win, 1, 350, 260); // beyond it: follows again
    EXPECT_EQ(win.w, 350);
    EXPECT_EQ(win.h, 260);
    mouse.Up(win, 1, 350, 260);
    EXPECT_FALSE(mouse.Resizing());
    EXPECT_FALSE(mouse.InGripFlag());
    EXPECT_EQ(win.log.back(), "draw");
    EXPECT_EQ(std::count(win.log.begin(), win.log.end(), "flash"), 4);
}

TEST_F(FrameMouseTest, MaximisedNeitherDragsNorShowsTheGrip) {
    mouse.Stato = 2;
    mouse.Down(win, 1, 100, 10);
    mouse.Move(win, 1, 150, 10);
    EXPECT_EQ(win.left, 1500);
    mouse.Up(win, 1, 150, 10);
    mouse.Move(win, 0, 495, 395);
    EXPECT_FALSE(win.sizing);
    EXPECT_FALSE(mouse.InGripFlag());
}

TEST_F(FrameMouseTest, SystemButtons) {
    const int closeX = mouse.Lefts[0] + 5, maxX = mouse.Lefts[1] + 5, minX = mouse.Lefts[2] + 5;

    // Close pressed, released outside: the normal image returns, nothing else.
    mouse.Down(win, 1, closeX, 10);
    mouse.Move(win, 1, closeX - 100, 10); // no drag while a button is pressed
    EXPECT_EQ(win.left, 1500);
    mouse.Up(win, 1, closeX - 100, 10);
    EXPECT_EQ(win.log, (std::vector<std::string>{"button 1=1", "button 1=0"}));

    // The right button acts like the left.
    win.log.clear();
    mouse.Down(win, 2, minX, 10);
    mouse.Up(win, 2, minX, 10);
    EXPECT_EQ(win.log, (std::vector<std::string>{"button 3=1", "button 3=0", "minimise"}));

    win.log.clear();
    mouse.Down(win, 1, closeX, 10);
    mouse.Up(win, 1, closeX, 10);
    EXPECT_EQ(win.log.back(), "close");

    // A disabled maximise button (frame not resizable) presses, then beeps.
    win.log.clear();
    mouse.Enabled[1] = false;
    mouse.Down(win, 1, maxX, 10);
    mouse.Up(win, 1, maxX - 200, 300);
    EXPECT_EQ(win.log, (std::vector<std::string>{"button 2=1", "button 2=0", "beep"}));

    // Without system buttons nothing is shown or clicked.
    win.log.clear();
    mouse.ShowSysMenu = false;
    mouse.Down(win, 1, closeX, 10);
    mouse.Up(win, 1, closeX, 10);
    EXPECT_TRUE(win.log.empty());
}

} // namespace

// The frame bound to a form and a skin package.

namespace {

using orv::test::SkinWorld;

SkinWorld::Keys FrameKeys(SkinWorld::Keys extra = {}) {
    SkinWorld::Keys k = SkinWorld::BaseKeys();
    k["color"] = "&H804020";
    k["Caption_height"] = "21";
    k["Win_Back"] = "&H00FF00";
    for (auto& [key, v] : extra) k[key] = v;
    return k;
}

struct FrameFormTest : ::testing::Test {
    std::unique_ptr<SkinWorld> world;
    Form form;
    cFinestra fine;

    void Make(SkinWorld::Keys keys) {
        world = std::make_unique<SkinWorld>(keys);
        form.MovePixels(100, 100, 300, 200);
        form.Load();
    }
};

TEST_F(FrameFormTest, CaptionStopsFromTheSkin) {
    Make(FrameKeys({{"Capt_Count", "3"},
                    {"Capt<1>", "&HFF0000"},
                    {"Capt_Pos<1>", "0"},
                    {"Capt_Pos<2>", "50"},
                    {"Capt<3>", "&HFFFFFF"},
                    {"Capt_Pos<3>", "100"}}));
    fine.SetBackGround(false);
    fine.Init(form, true);
    EXPECT_TRUE(world->Boxes().empty());
    EXPECT_EQ(fine.CaptionHeight(), 21);
    const Surface& s = form.Image();
    const int y = 10;
    EXPECT_GT(BlueOf(s.GetPixel(4, y)), 200);
    EXPECT_LT(RedOf(s.GetPixel(4, y)) + GreenOf(s.GetPixel(4, y)), 60);
    const Colour mid = s.GetPixel(150, y);
    EXPECT_LT(RedOf(mid) + GreenOf(mid) + BlueOf(mid), 60);
    // The body without a picture takes Win_Back.
    EXPECT_EQ(s.GetPixel(150, 120), RGB(0, 255, 0));
}

TEST_F(FrameFormTest, ACaptionHeightPastItsBoundsKeepsTheButtonsOnScreenAndHit) {
    const struct {
        const char* asked;
        int kept;
    } cases[] = {{"0", frame::kButtonSize}, {"-40", frame::kButtonSize}, {"5000", 41}, {"41", 41}, {"30", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        world.reset(); // one skin world at a time
        Make(FrameKeys({{"Caption_height", c.asked}}));
        cFinestra frame;
        frame.SetBackGround(false);
        frame.Init(form, true);
        EXPECT_EQ(frame.CaptionHeight(), c.kept);
        // The buttons start inside the window and half of each lies in the rows that hit it.
        const int top = frame::SysButtonTop(frame.CaptionHeight());
        EXPECT_GE(top, 0);
        EXPECT_NE(frame::HitTestSysButton(frame.ButtonLefts(), frame.ButtonLefts()[0] + 1, top + frame::kButtonSize / 2),
                  0);
        form.Unload();
    }
}

TEST_F(FrameFormTest, HostileSkinNumbersLeaveTheCaptionAndTheCloseButton) {
    const struct {
        const char* name;
        SkinWorld::Keys keys;
    } cases[] = {
        {"a stop far past the right edge", {{"Capt_Count", "3"}, {"Capt_Pos<2>", "30000"}}},
        {"a stop before the left edge", {{"Capt_Count", "3"}, {"Capt_Pos<2>", "-100"}}},
        {"the largest stop position", {{"Capt_Count", "2"}, {"Capt_Pos<1>", "2147483647"}}},
        {"the smallest stop position", {{"Capt_Count", "2"}, {"Capt_Pos<2>", "-2147483648"}}},
        {"a border style past 16 bits", {{"BorderStyle", "70000"}}},
        {"press shifts at the ends of the range", {{"SpostX", "2147483647"}, {"SpostY", "-2147483648"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset(); // one skin world at a time
        SkinWorld::Keys keys = c.keys;
        keys["Capt_Text"] = "&H0000FF"; // red text on a caption whose stops are all black
        Make(FrameKeys(keys));
        form.SetCaption("MMMMMMMM");
        cFinestra frame;
        frame.SetBackGround(false);
        int drawn = 0;
        auto link = frame.SkinDrawn.Connect([&] { ++drawn; });
        frame.Init(form, true);
        EXPECT_EQ(world->ErrorLines(), std::vector<std::string>{});
        EXPECT_EQ(drawn, 1);
        const Rect text = frame::CaptionTextRect(frame.ButtonLefts()[2], frame.CaptionHeight());
        bool red = false;
        for (int y = text.Top; y < text.Bottom; ++y)
            for (int x = text.Left; x < text.Right; ++x) {
                const Colour p = form.Image().GetPixel(x, y);
                red = red || (RedOf(p) > 150 && GreenOf(p) < 60 && BlueOf(p) < 60);
            }
        EXPECT_TRUE(red) << "no caption text";
        const float x = static_cast<float>(frame.ButtonLefts()[0] + 5);
        form.DispatchMouseDown(1, 0, x, 10);
        form.DispatchMouseUp(1, 0, x, 10);
        EXPECT_FALSE(form.Loaded()) << "the close button did not close";
        EXPECT_EQ(world->ErrorLines(), std::vector<std::string>{});
        if (form.Loaded()) form.Unload();
    }
}

TEST_F(FrameFormTest, BuiltInCaptionAndButtonPlaces) {
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    EXPECT_EQ(fine.ButtonLefts(), (std::array<int, 3>{279, 261, 243}));
    const Surface& s = form.Image();
    // White at the left, the main colour towards 70 %.
    const Colour left = s.GetPixel(2, 10);
    EXPECT_GT(RedOf(left) + GreenOf(left) + BlueOf(left), 600);
    const Colour at70 = s.GetPixel(210, 10);
    EXPECT_NEAR(RedOf(at70), 0x20, 40);
    EXPECT_NEAR(BlueOf(at70), 0x80, 40);
}

TEST_F(FrameFormTest, BodyColourFallbacks) {
    struct Case {
        const char* winBack;
        int32_t backColor;
        Colour body;
    } cases[] = {
        {"&H00FF00", 0, 0},          // BackColor 0 wins over the skin
        {"-1", -1, 0},               // Win_Back -1: black
        {nullptr, -1, 0},            // Win_Back missing: 0, black
        {"&H00FF00", -1, RGB(0, 255, 0)},
        {"&H00FF00", 0x123456, 0x123456},
    };
    for (const auto& c : cases) {
        SkinWorld::Keys k = FrameKeys();
        if (c.winBack)
            k["Win_Back"] = c.winBack;
        else
            k.erase("Win_Back");
        if (!world)
            Make(k);
        else
            world->Reload(k);
        cFinestra f;
        f.SetBackGround(false);
        f.SetBackColor(c.backColor);
        f.Init(form, true);
        EXPECT_EQ(form.Image().GetPixel(150, 150), c.body) << (c.winBack ? c.winBack : "missing");
    }
}

TEST_F(FrameFormTest, MissingColourFailsBeforeDrawing) {
    SkinWorld::Keys k = FrameKeys();
    k.erase("color");
    k.erase("Color");
    Make(k);
    form.Image().Fill(RGB(1, 2, 3));
    fine.SetBackGround(false);
    fine.Init(form, true);
    ASSERT_EQ(world->ErrorLines().size(), 1u);
    EXPECT_NE(world->ErrorLines()[0].find("cFinestra"), std::string::npos);
    EXPECT_EQ(form.Image().GetPixel(150, 10), RGB(1, 2, 3));
}

TEST_F(FrameFormTest, MaximiseAndRestoreFromTheButton) {
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    const int maxX = fine.ButtonLefts()[1] + 5;
    form.DispatchMouseDown(1, 0, static_cast<float>(maxX), 10);
    form.DispatchMouseUp(1, 0, static_cast<float>(maxX), 10);
    EXPECT_EQ(fine.Stato(), 2);
    const Rect screenPx = screen::Bounds();
    EXPECT_EQ(form.Bounds(), (Rect{0, 0, screenPx.Width(), screenPx.Height()}));
    // While maximised the caption does not drag.
    form.DispatchMouseDown(1, 0, 100, 10);
    form.DispatchMouseMove(1, 0, 200, 10);
    form.DispatchMouseUp(1, 0, 200, 10);
    EXPECT_EQ(form.Bounds().Left, 0);
    const int restoreX = fine.ButtonLefts()[1] + 5;
    form.DispatchMouseDown(1, 0, static_cast<float>(restoreX), 10);
    form.DispatchMouseUp(1, 0, static_cast<float>(restoreX), 10);
    EXPECT_EQ(fine.Stato(), 0);
    EXPECT_EQ(form.Bounds(), (Rect{100, 100, 400, 300}));
}

// A window manager that frames the window anyway: the maximised window with that frame
// fits the screen less the task bar, whether the frame was known before or came after.
TEST_F(FrameFormTest, AMaximisedWindowFitsTheWorkAreaWithTheWindowManagersBorder) {
    HeadlessScreen screen;
    screen.SetUsableBounds({0, 0, 1024, 738});
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    fine.SetStato(2);
    EXPECT_EQ(form.Bounds(), (Rect{0, 0, 1024, 738}));
    screen.SetWindowBorders(form, {4, 23, 5, 6});
    EXPECT_EQ(form.Bounds(), (Rect{4, 23, 1024 - 5, 738 - 6}));
    fine.SetStato(0);
    EXPECT_EQ(form.Bounds(), (Rect{100, 100, 400, 300}));
    // Not maximised, the window keeps its size; maximised again, the border counts.
    screen.SetWindowBorders(form, {2, 20, 2, 2});
    EXPECT_EQ(form.Bounds(), (Rect{100, 100, 400, 300}));
    fine.SetStato(2);
    EXPECT_EQ(form.Bounds(), (Rect{2, 20, 1024 - 2, 738 - 2}));
}

// A window manager answers each request in its own time: restoring asks one move, as
// maximising does, so none is taken from a place an earlier one had not reached yet.
TEST_F(FrameFormTest, MaximiseAndRestoreEachAskOneMove) {
    HeadlessScreen screen;
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    form.Show();
    using Placement = HeadlessScreen::Placement;
    const size_t before = screen.Placements().size();
    fine.SetStato(2);
    fine.SetStato(0);
    const std::vector<Placement> asked(screen.Placements().begin() + static_cast<std::ptrdiff_t>(before),
                                       screen.Placements().end());
    EXPECT_EQ(asked, (std::vector<Placement>{{&form, {0, 0, 1024, 768}}, {&form, {100, 100, 400, 300}}}));
    form.Hide();
}

// A window without a task-bar button could not be found again once minimised: its
// minimise button leaves it as it is.
TEST_F(FrameFormTest, TheMinimiseButtonMinimisesOnlyAWindowWithATaskBarButton) {
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    const int minX = fine.ButtonLefts()[2] + 5;
    for (const bool inTaskbar : {false, true}) {
        SCOPED_TRACE(inTaskbar ? "in the task bar" : "no task-bar button");
        form.SetShowInTaskbar(inTaskbar);
        form.DispatchMouseDown(1, 0, static_cast<float>(minX), 10);
        form.DispatchMouseUp(1, 0, static_cast<float>(minX), 10);
        EXPECT_EQ(form.WindowState(), inTaskbar ? vbMinimized : vbNormal);
    }
}

TEST_F(FrameFormTest, CloseButtonAndItsVeto) {
    Make(FrameKeys());
    fine.SetBackGround(false);
    fine.Init(form, true);
    int asked = 0;
    bool veto = true;
    auto link = fine.ClosingBySysMenu.Connect([&] {
        ++asked;
        if (veto) fine.StopClosing();
    });
    const float x = static_cast<float>(fine.ButtonLefts()[0] + 5);
    form.DispatchMouseDown(1, 0, x, 10);
    form.DispatchMouseUp(1, 0, x, 10);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(form.Loaded());
    // The veto was used up: the next release closes.
    veto = false;
    form.DispatchMouseDown(1, 0, x, 10);
    form.DispatchMouseUp(1, 0, x, 10);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(form.Loaded());
}

TEST_F(FrameFormTest, CaptionStopsAreBoundedByTheWidth) {
    // One stop per column at most: a huge count is neither read in full nor refused box by box.
    Make(FrameKeys({{"Capt_Count", "100000"},
                    {"Capt<1>", "&HFF0000"},
                    {"Capt_Pos<1>", "0"},
                    {"Capt<2>", "&HFF0000"},
                    {"Capt_Pos<2>", "100"}}));
    fine.SetBackGround(false);
    fine.Init(form, true);
    EXPECT_TRUE(world->Boxes().empty());
    EXPECT_EQ(fine.ButtonLefts(), (std::array<int, 3>{279, 261, 243}));
    // Stops 3 on (missing keys: black at 0 %) only rewrite the first entry: blue stays.
    EXPECT_GT(BlueOf(form.Image().GetPixel(150, 10)), 200);
}

TEST_F(FrameFormTest, AChosenSkinThatCannotDrawGivesWayToTheDefaultOnce) {
    Make(FrameKeys());
    world->WriteSkin("Rotta.skn", FrameKeys({{"Color", "&HFFFFFFFFFF"}, {"color", "&HFFFFFFFFFF"}}));
    cConnector().CambiaSkin("Rotta.skn");
    Form other;
    other.MovePixels(50, 50, 300, 200);
    other.Load();
    cFinestra otherFrame;
    for (cFinestra* f : {&fine, &otherFrame}) f->SetBackGround(false);
    fine.Init(form, true);
    otherFrame.Init(other, true);

    ASSERT_EQ(world->Boxes().size(), 1u);
    EXPECT_EQ(world->Boxes()[0].Text, "Lo skin Rotta.skn non puo' disegnare le finestre (il valore di color non e' "
                                      "un numero): viene usato lo skin predefinito.");
    // Both windows have their frame in the default skin's colours, and their close button.
    for (Form* f : {&form, &other}) {
        EXPECT_EQ(f->Image().GetPixel(150, 150), RGB(0, 255, 0));
        EXPECT_GT(RedOf(f->Image().GetPixel(2, 10)), 200); // the built-in caption starts white
    }
    const float x = static_cast<float>(otherFrame.ButtonLefts()[0] + 5);
    other.DispatchMouseDown(1, 0, x, 10);
    other.DispatchMouseUp(1, 0, x, 10);
    EXPECT_FALSE(other.Loaded());
    EXPECT_EQ(cConnector().RetrStrict("color"), 0x804020);
}

} // namespace

namespace {

// A main window with a terminal view and a menu bar reached by name.
struct MainFrameTest : FrameFormTest {
    std::unique_ptr<UserControl> term, menus;
    int redraws = 0;

    void MakeMain(bool allBlack) {
        SkinWorld::Keys k = FrameKeys();
        Make(k);
        form.MovePixels(0, 0, 500, 400);
        term = std::make_unique<UserControl>(form);
        term->SetName("txtMud");
        term->SetBounds({7, 87, 7 + 400, 87 + 239});
        menus = std::make_unique<UserControl>(form);
        menus->SetName("Menus");
        menus->SetBounds({7, 27, 7 + 400, 27 + 21});
        cFinestra::SetMainWindow(&form);
        cFinestra::SetTerminalHooks({[] { return 21; }, [this] { ++redraws; }});
        fine.SetAllBlack(allBlack);
        fine.Init(form, false);
    }
    void TearDown() override {
        cFinestra::SetMainWindow(nullptr);
        cFinestra::SetTerminalHooks({});
    }
};

TEST_F(MainFrameTest, AllBlackPaintsTheTerminalAreaBlack) {
    MakeMain(true);
    fine.DrawSkin();
    EXPECT_TRUE(world->Boxes().empty());
    EXPECT_EQ(redraws, 1);
    // Inside the terminal less its scroll bar: black; the frame sits two pixels outside.
    EXPECT_EQ(form.Image().GetPixel(20, 100), 0u);
    EXPECT_EQ(form.Image().GetPixel(7 + 400 - 22, 87 + 238), 0u);
    EXPECT_NE(form.Image().GetPixel(6, 100), form.Image().GetPixel(3, 100));
}

// `over` blended onto `under` with a constant source alpha, by the platform's blend.
Colour Blended(Colour over, Colour under, int alpha) {
    Surface top(1, 1, over), bottom(1, 1, under);
    Dc from(&top), to(&bottom);
    AlphaBlend(to, 0, 0, 1, 1, from, 0, 0, 1, 1, PackBlend(static_cast<uint8_t>(alpha)));
    return bottom.GetPixel(0, 0);
}

TEST_F(MainFrameTest, GradientFadesFromTheMainColourToBlack) {
    MakeMain(false);
    fine.DrawSkin();
    EXPECT_TRUE(world->Boxes().empty());
    // Under the terminal the body is the plain Win_Back green (no window picture).
    const Colour body = RGB(0, 255, 0);
    // The gradient alone, as the terminal's 379 x 239 area (less the scroll bar) gets it.
    Surface alone(400, 239, 0);
    {
        Dc dc(&alone);
        cSfum grad;
        grad.AggiungiColore(0x804020, 0);
        grad.AggiungiColore(0, 80);
        grad.AggiungiColore(0, 100);
        grad.StampaSfumatura(0, 0, 379, 239, 1, &dc);
    }
    ASSERT_EQ(alone.GetPixel(100, 0), RGB(0x20, 0x40, 0x80));
    ASSERT_EQ(alone.GetPixel(100, 200), 0u);
    // The body faded in over the top half in bands of five rows: alpha 128 at the top
    // down to 0 at row 120 (half of 239 is 119.5, its limit 120); below, the gradient alone.
    struct Row {
        int y, alpha;
    } rows[] = {{0, 128}, {4, 128}, {5, 123}, {60, 64}, {119, 5}, {120, 0}, {124, 0}, {125, -1}, {238, -1}};
    for (const Row& r : rows) {
        const Colour under = alone.GetPixel(100, r.y);
        const Colour want = r.alpha < 0 ? under : Blended(body, under, r.alpha);
        EXPECT_EQ(form.Image().GetPixel(7 + 100, 87 + r.y), want) << "row " << r.y;
        // The terminal holds the composed background as well.
        EXPECT_EQ(term->Image().GetPixel(100, r.y), want) << "row " << r.y;
    }
}

} // namespace
