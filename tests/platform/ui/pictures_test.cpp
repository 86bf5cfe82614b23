#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/Compose.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessTest.h"

namespace orv {
namespace {

// Windows that keep only the part of each picture their present says changed: what they
// show must be what composing the whole form again gives.
struct Pictures : HeadlessTest {
    struct Window : Form {
        Window(int left) {
            MovePixels(left, 10, 200, 150);
            SetBackColor(RGB(20, 30, 40));
            Cls();
            pic.Move(10, 20, 50, 40);
            lbl.Move(10, 80, 100, 16);
            lbl.SetCaption("prima");
            box.Move(10, 100, 120, 20);
            other.Move(10, 125, 120, 20);
        }
        PictureBox pic{*this};
        Label lbl{*this};
        TextBox box{*this};
        TextBox other{*this};
    };
    Window a{0}, b{300};

    Pictures() { screen.PresentWindows(); }
    ~Pictures() override {
        a.Unload();
        b.Unload();
    }
    // The presents of one turn, run with `work` as a handler.
    std::vector<HeadlessScreen::PresentCall> Turn(const std::function<void()>& work = {}) {
        const size_t before = screen.Presents().size();
        if (work) PostToLoop(work);
        DoEventsOnce();
        return {screen.Presents().begin() + static_cast<long>(before), screen.Presents().end()};
    }
    // The presents of a handler's turn and of the turn after it, which has nothing to do.
    std::vector<HeadlessScreen::PresentCall> Handle(const std::function<void()>& work) {
        auto presents = Turn(work);
        for (const auto& p : Turn()) presents.push_back(p);
        return presents;
    }
    void ExpectShownWhole() {
        for (Window* w : {&a, &b}) {
            if (w->Visible()) {
                EXPECT_TRUE(screen.Shown(*w) == ComposeForm(*w)) << w->Bounds().Left;
            }
        }
    }
};

TEST_F(Pictures, OnlyTheFormsAndTheAreasThatChangedAreComposedAndPresented) {
    a.Show();
    b.Show();
    screen.Settle();
    ExpectShownWhole();
    EXPECT_TRUE(Turn().empty()); // nothing changed, nothing presented

    struct Case {
        const char* what;
        std::function<void()> change;
        Form* window;
        Rect changed;
    };
    const std::vector<Case> cases = {
        // Drawn on without telling anyone: the image's own count of changes shows it.
        {"drawn on", [&] { a.pic.hDC().FillRect({5, 5, 15, 15}, RGB(200, 0, 0)); }, &a, {10, 20, 60, 60}},
        {"windowless caption", [&] { b.lbl.SetCaption("dopo"); }, &b, {10, 80, 110, 96}},
        {"moved", [&] { a.pic.Move(30, 20, 50, 40); }, &a, {10, 20, 80, 60}},
        {"form drawn on", [&] { b.hDC().FillRect({150, 5, 160, 10}, RGB(0, 200, 0)); }, &b, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        const auto presents = Handle(c.change);
        ASSERT_EQ(presents.size(), 1u) << c.what;
        EXPECT_EQ(presents[0].Window, c.window) << c.what;
        EXPECT_EQ(presents[0].Changed, c.changed) << c.what;
        ExpectShownWhole();
    }

    // The caret leaves with the focus, and shows again where it goes.
    Handle([&] { a.box.SetFocus(); });
    ExpectShownWhole();
    Handle([&] { a.other.SetFocus(); });
    ExpectShownWhole();
    Handle([&] { b.Activate(); });
    ExpectShownWhole();
}

// Under a flood of work the pictures follow it at a steady pace, from its start (a
// flood's first text does not cost a picture of its own); the first turn that finds
// nothing to do shows the last at once.
TEST_F(Pictures, UnderAFloodOfWorkPicturesArePacedAndTheLastComesAtOnce) {
    a.Show();
    screen.Settle();
    int drawn = 0;
    std::function<void()> draw = [&] {
        a.pic.hDC().FillRect({0, drawn % 40, 50, drawn % 40 + 1}, RGB(drawn % 256, 0, 0));
        ++drawn;
    };
    std::vector<int64_t> at;
    VirtualClock::Current()->Advance(100); // the flood comes long after the last picture
    const int64_t start = NowMs();
    for (int turn = 0; turn < 200; ++turn) {
        for (const auto& p : Turn(draw)) at.push_back(p.AtMs);
        VirtualClock::Current()->Advance(2);
    }
    // 400 ms of work: a picture every 40 ms, not one per turn.
    ASSERT_GE(at.size(), 9u);
    EXPECT_LE(at.size(), 10u);
    EXPECT_GE(at.front() - start, 40) << "the flood's first turn presented at once";
    int64_t last = start;
    for (int64_t t : at) {
        EXPECT_LE(t - last, 42) << t;
        last = t;
    }
    const auto after = Turn();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].AtMs, NowMs());
    ExpectShownWhole();
}

} // namespace
} // namespace orv
