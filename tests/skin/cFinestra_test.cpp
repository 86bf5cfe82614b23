#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Rounding.h"
#include "skin/cFinestra.h"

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

// A window that records what the frame asks of it and follows moves and resizes.
class FakeWindow : public FrameWindow {
public:
    int w = 500, h = 400, caption = 20;
    int32_t left = 1500, top = 1500;
    std::vector<std::string> log;
    bool sizing = false;
    bool confined = false;

    int InnerWidth() const override { return w; }
    int InnerHeight() const override { return h; }
    int CaptionHeight() const override { return caption; }
    int32_t LeftTwips() const override { return left; }
    int32_t TopTwips() const override { return top; }
    void MoveTo(int32_t l, int32_t t) override { left = l, top = t; }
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
};

TEST_F(FrameMouseTest, BodyPressThenMoveIntoCaptionDragsFromThePress) {
    mouse.Down(win, 1, 100, 150);
    mouse.Move(win, 1, 100, 160); // still in the body: nothing
    EXPECT_EQ(win.left, 1500);
    EXPECT_FALSE(mouse.Dragging());
    mouse.Move(win, 1, 110, 15); // into the caption: jumps by the whole movement
    EXPECT_EQ(win.left, 1500 + 10 * 15);
    EXPECT_EQ(win.top, 1500 - 135 * 15);
    EXPECT_TRUE(mouse.Dragging());
    EXPECT_TRUE(win.confined);
    // The window followed, so the pointer is over the press point again; later
    // moves below the caption keep dragging.
    mouse.Move(win, 1, 100, 170);
    EXPECT_EQ(win.left, 1500 + 10 * 15 - 0);
    EXPECT_EQ(win.top, 1500 - 135 * 15 + 20 * 15);
    mouse.Up(win, 1, 100, 170);
    EXPECT_FALSE(mouse.Dragging());
    EXPECT_FALSE(win.confined);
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
