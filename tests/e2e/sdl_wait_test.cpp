// On a real X display: the SDL backend's loop sleeps until something is due, and posted
// work or input from the display wakes it. Exits 77 (skipped) without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

TEST(SdlWait, AnIdleLoopSleepsUntilATimerPostedWorkOrTheDisplayWakesIt) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlBackend sdl;
    ASSERT_TRUE(sdl.Ok()) << sdl.Error();
    Form form;
    form.MovePixels(10, 10, 120, 60);
    form.Show();
    Timer tick(100);
    int ticks = 0;
    auto c = tick.Tick.Connect([&] { ++ticks; });
    // The window manager's and the server's answers to the new window, then quiet.
    for (const int64_t end = NowMs() + 1500; NowMs() < end;) DoEvents();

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

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(SDL_GetWindowFromID(sdl.WindowId(form)), &info), SDL_TRUE);
    std::jthread sender = Later(SendClientMessage, info.info.x11.window);
    DoEvents();
    sender.join();
    form.Unload();
}

} // namespace
} // namespace orv
