#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ControlsWorld.h"
#include "controls/uVScroll.h"
#include "platform/base/Clock.h"

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kLeft = 10, kTop = 50, kHeight = 200; // thumb between 19 and 164

class ScrollTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        bar = std::make_unique<uVScroll>(*window);
        bar->SetBounds({kLeft, kTop, kLeft + uVScroll::kWidth, kTop + kHeight});
        changes = std::make_unique<Event<>::Connection>(bar->Change.Connect([this] {
            ++changeCount;
            log.emplace_back(NowMs(), bar->Value());
        }));
        scrolls = std::make_unique<Event<>::Connection>(bar->Scroll.Connect([this] { ++scrollCount; }));
    }
    void TearDown() override {
        changes.reset();
        scrolls.reset();
        bar.reset();
        ControlsTest::TearDown();
    }
    void Draw() { bar->Draw(&window->hDC(), kLeft, kTop); }

    // Holds the mouse on the bar at (x, y) for `ms` on the virtual clock.
    void Hold(int x, int y, int64_t ms) {
        const int64_t until = NowMs() + ms;
        bool released = false;
        WithClock(
            10,
            [&](int64_t now) {
                if (!released && now >= until) {
                    released = true;
                    screen.Release(*bar, x, y);
                }
            },
            [&] { screen.Press(*bar, x, y); });
        if (!released) screen.Release(*bar, x, y);
    }

    std::unique_ptr<uVScroll> bar;
    std::unique_ptr<Event<>::Connection> changes, scrolls;
    int changeCount = 0, scrollCount = 0;
    std::vector<std::pair<int64_t, int32_t>> log;
};

TEST_F(ScrollTest, MinEqualMaxPutsTheThumbOverTheDownArrow) {
    bar->SetMin(7);
    bar->SetMax(7);
    bar->SetValue(7);
    Draw();
    EXPECT_EQ(bar->ThumbTop(), kHeight - 19);
    EXPECT_EQ(changeCount, 0); // Draw places silently
    // A press there is the down arrow's: no step, since Value is Max; the release raises Change.
    Hold(10, kHeight - 10, 100);
    EXPECT_EQ(bar->Value(), 7);
    EXPECT_EQ(changeCount, 1);
    EXPECT_EQ(bar->ThumbTop(), kHeight - 19);
}

TEST_F(ScrollTest, ValueBeyondMaxIsClampedAndRaisesChange) {
    Draw();
    bar->Value(80);
    EXPECT_EQ(bar->Value(), 50);
    EXPECT_EQ(bar->ThumbTop(), kHeight - 36);
    EXPECT_EQ(changeCount, 1);
    // Min or Max alone moves nothing until the next placement.
    bar->SetMax(100);
    EXPECT_EQ(bar->ThumbTop(), kHeight - 36);
    bar->Value(50);
    EXPECT_EQ(bar->ThumbTop(), 19 + 145 / 2 + 1); // 72.5 + 19 = 91.5 -> 92
    EXPECT_EQ(changeCount, 2);
    bar->Value(50); // the same value still raises Change
    EXPECT_EQ(changeCount, 3);
}

TEST_F(ScrollTest, HeldArrowStepsOnceThenRepeatsAfterHalfASecondAndStopsAtTheEnd) {
    bar->SetMax(60);
    bar->SetValue(50);
    Draw();
    const int64_t start = NowMs();
    Hold(10, kHeight - 10, 2000); // the down arrow
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], (std::pair<int64_t, int32_t>{start, 51})); // one step at once
    EXPECT_GE(log[1].first - start, 500);                        // then nothing for half a second
    EXPECT_EQ(log[1].second, 52);
    // Continuous: one step a turn up to Max, then none until the release.
    for (size_t i = 2; i + 1 < log.size(); ++i) {
        EXPECT_EQ(log[i].second, log[i - 1].second + 1);
        EXPECT_EQ(log[i].first - log[i - 1].first, 10);
    }
    EXPECT_EQ(log[log.size() - 2].second, 60);
    EXPECT_EQ(log.back(), (std::pair<int64_t, int32_t>{start + 2000, 60})); // the release's Change
    EXPECT_EQ(changeCount, 11);
    EXPECT_EQ(bar->ThumbTop(), kHeight - 36);
}

TEST_F(ScrollTest, ShortClickStepsExactlyOnce) {
    bar->SetValue(10);
    Draw();
    Hold(10, 10, 200); // the up arrow
    EXPECT_EQ(bar->Value(), 9);
    EXPECT_EQ(changeCount, 2); // the step and the release
}

TEST_F(ScrollTest, HeldUpArrowStopsAtMin) {
    bar->SetValue(3);
    Draw();
    Hold(10, 10, 2000);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(bar->ThumbTop(), 19);
}

// The window goes while an arrow is held (the program is asked to end, or the window
// closes): its release can never arrive, and the repeat ends with the window.
TEST_F(ScrollTest, AHeldArrowStopsRepeatingWhenItsWindowGoes) {
    bar->SetMax(1000);
    bar->SetValue(0);
    Draw();
    const int64_t start = NowMs();
    bool gone = false, released = false;
    int32_t valueWhenGone = -1;
    WithClock(
        10,
        [&](int64_t now) {
            if (!gone && now - start >= 800) {
                gone = true;
                valueWhenGone = bar->Value();
                window->Hide();
            }
            // A bound, so that a repeat that never ends fails instead of hanging: the
            // window back, and the release over the arrow.
            if (!released && now - start >= 5000) {
                released = true;
                window->Show();
                screen.Release(*bar, 10, kHeight - 10);
            }
        },
        [&] { screen.Press(*bar, 10, kHeight - 10); });
    ASSERT_TRUE(gone);
    EXPECT_FALSE(released) << "the arrow went on repeating after its window went";
    EXPECT_EQ(bar->Value(), valueWhenGone);
}

TEST_F(ScrollTest, DragPinsAtEitherEndAndResumesAtThePinnedHeight) {
    bar->SetValue(25);
    Draw();
    ASSERT_EQ(bar->ThumbTop(), 92);
    auto move = [&](int y) { screen.MoveMouse(*window, kLeft + 10, kTop + y, 1); };
    screen.Press(*bar, 10, 100); // on the thumb: grip at 100
    ASSERT_TRUE(bar->Dragging());
    move(20); // past the top: pinned, the grip is now at 27
    EXPECT_EQ(bar->ThumbTop(), 19);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(scrollCount, 1);
    move(-30);
    move(26);
    EXPECT_EQ(bar->ThumbTop(), 19);
    EXPECT_EQ(scrollCount, 1); // no change of value, no Scroll
    move(37);                  // back past the grip: the thumb follows again
    EXPECT_EQ(bar->ThumbTop(), 29);
    EXPECT_EQ(bar->Value(), 3); // 10 * 50 / 145 = 3.4
    EXPECT_EQ(scrollCount, 2);
    move(400); // past the bottom: pinned at H - 36, the grip at 172
    EXPECT_EQ(bar->ThumbTop(), 164);
    EXPECT_EQ(bar->Value(), 50);
    move(300);
    move(173);
    EXPECT_EQ(bar->ThumbTop(), 164);
    EXPECT_EQ(scrollCount, 3);
    move(170);
    EXPECT_EQ(bar->ThumbTop(), 162);
    EXPECT_EQ(bar->Value(), 49);
    EXPECT_EQ(scrollCount, 4);
    EXPECT_EQ(changeCount, 0);
    screen.Release(*window, kLeft + 10, kTop + 170);
    EXPECT_FALSE(bar->Dragging());
    EXPECT_EQ(changeCount, 1);
    EXPECT_EQ(bar->ThumbTop(), 161); // snapped to 49's place: 142.1 + 19
}

TEST_F(ScrollTest, DisabledBarIgnoresPressesButItsReleaseRaisesChange) {
    bar->SetValue(10);
    Draw();
    bar->SetEnabled(false);
    screen.Click(*bar, 10, 10);
    EXPECT_EQ(bar->Value(), 10);
    EXPECT_EQ(changeCount, 1);
    Draw(); // a Draw makes the buttons usable again
    Hold(10, 10, 100);
    EXPECT_EQ(bar->Value(), 9);
}

TEST_F(ScrollTest, TransparencyBlendsTheOwnersPixels) {
    struct Case {
        const char* transp;
        Colour expected;
    } cases[] = {
        {"0", 0x0000FF},       // only the back colour
        {"100", kOwnerColour}, // only the owner's pixels
        {"", 0x0000FF},        // missing counts as 0
        // A percentage out of range is kept at the nearer end.
        {"101", kOwnerColour},
        {"30000", kOwnerColour},
        {"-100", 0x0000FF},
        {"-2147483648", 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transp);
        SetKeys({{"Scroller_Transp", c.transp}});
        Draw();
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        // The bare track, away from the thumb (at 164) and the border.
        EXPECT_EQ(bar->Image().GetPixel(10, 100), c.expected);
        EXPECT_EQ(bar->Buffer().GetPixel(8, 98), c.expected);
    }
}

} // namespace
