// On a real X display: the SDL backend's loop sleeps until something is due, and posted
// work or input from the display wakes it. Exits 77 (skipped) without a display.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Loop.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/sdl/SdlBackend.h"

// Last: the X headers' macros clash with the names above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace orv {
namespace {

std::jthread Later(void (*act)(unsigned long), unsigned long arg) {
    return std::jthread([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        act(arg);
    });
}

// What another program would send to the window, over a connection of its own.
void SendClientMessage(unsigned long window) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.format = 32;
    e.xclient.message_type = XInternAtom(d, "ORV_TEST_WAKE", False);
    XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
}

// A shown window on the SDL backend.
class SdlWait : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sdl.Ok()) << sdl.Error();
        form.MovePixels(10, 10, 120, 60);
        form.Show();
    }
    // The window manager's and the server's answers to the new window, then quiet.
    static void Settle() {
        Timer tick(100);
        for (const int64_t end = NowMs() + 1500; NowMs() < end;) DoEvents();
    }
    unsigned long XWindow() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWindowWMInfo(SDL_GetWindowFromID(sdl.WindowId(form)), &info), SDL_TRUE);
        return info.info.x11.window;
    }

    bool x11_ = setenv("SDL_VIDEODRIVER", "x11", 1) == 0;
    SdlBackend sdl;
    Form form;
};

TEST_F(SdlWait, AnIdleLoopSleepsUntilATimerPostedWorkOrTheDisplayWakesIt) {
    Settle();
    Timer tick(100);
    int ticks = 0;
    auto c = tick.Tick.Connect([&] { ++ticks; });

    const int before = ticks;
    int turns = 0;
    for (const int64_t end = NowMs() + 1000; NowMs() < end; ++turns) DoEvents();
    EXPECT_GE(ticks - before, 5);
    // A turn for each tick and present, not one every millisecond.
    EXPECT_LE(turns, 3 * (ticks - before) + 10);

    // No timer: only what arrives ends the sleep (a hang here is a failure).
    tick.SetEnabled(false);
    static bool posted = false;
    std::jthread poster = Later([](unsigned long) { PostToLoop([] { posted = true; }); }, 0);
    for (int i = 0; i < 3 && !posted; ++i) DoEvents();
    EXPECT_TRUE(posted);

    std::jthread sender = Later(SendClientMessage, XWindow());
    DoEvents();
    sender.join();
    form.Unload();
}

// Last: the request ends the program's windows, and none is shown after it.
TEST_F(SdlWait, ATerminationRequestJustBeforeTheSleepEndsTheWaitAtOnce) {
    Settle();
    const unsigned long window = XWindow();

    // The signal lands after the turn's pump, as the loop is about to sleep with nothing due.
    bool raised = false;
    const PollerId poller = AddPoller([] { return false; }, [&] {
        if (!raised) {
            raised = true;
            std::raise(SIGTERM);
        }
        return PollerWait{};
    });
    // Without a wake the sleep lasts until the display speaks: after a while the watchdog
    // makes it, so that a failure does not hang.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> woke{false};
    std::jthread watchdog([&] {
        std::unique_lock lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
        woke = true;
        SendClientMessage(window);
    });
    for (int i = 0; i < 3 && form.Loaded(); ++i) DoEvents();
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    RemovePoller(poller);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(woke) << "the request waited for the display";
}

} // namespace
} // namespace orv
