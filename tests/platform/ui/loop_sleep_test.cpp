#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"

namespace orv {
namespace {

// A display whose presents are throttled: nothing may be shown for `delayMs`. Its sleep
// only notes how long the loop asked to sleep.
struct ThrottledBackend : Backend {
    int delayMs = 40;
    std::vector<int> sleeps;
    bool due = false;
    bool PresentDue() override { return due; }
    int PresentDelayMs() override { return delayMs; }
    void Wait(int timeoutMs) override { sleeps.push_back(timeoutMs); }
};

TEST(LoopSleep, APictureHeldBackByThePresentThrottleWakesTheLoopWhenItIsDue) {
    ThrottledBackend display;
    SetBackend(&display);
    {
        Form form;
        form.MovePixels(10, 10, 120, 60);
        form.Show();
        for (int i = 0; i < 100 && DoEventsOnce(); ++i) {
        }
        form.MarkDirty();
        ASSERT_FALSE(DoEventsOnce());
        ASSERT_TRUE(form.Dirty()) << "presented although the throttle held it back";
        // Nothing else is due: without the held picture the loop would sleep for good.
        WaitForEvents();
        ASSERT_EQ(display.sleeps.size(), 1u);
        EXPECT_GE(display.sleeps[0], 0);
        EXPECT_LE(display.sleeps[0], display.delayMs);
        // Once shown, with nothing left to present, the sleep has no end again.
        display.due = true;
        DoEventsOnce();
        ASSERT_FALSE(form.Dirty());
        WaitForEvents();
        ASSERT_EQ(display.sleeps.size(), 2u);
        EXPECT_EQ(display.sleeps[1], -1);
        form.Unload();
    }
    SetBackend(nullptr);
}

} // namespace
} // namespace orv
