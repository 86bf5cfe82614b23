// On a real X display: an X protocol error answering one of our requests leaves the
// program running. Exits 77 (skipped) without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/sdl/SdlBackend.h"

// Last: the X headers' macros clash with the names above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orv {
namespace {

TEST(XErrors, RefusedRequestsDoNotEndTheProgram) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlBackend sdl;
    ASSERT_TRUE(sdl.Ok()) << sdl.Error();
    Form form;
    form.MovePixels(10, 10, 80, 40);
    form.Show();
    SDL_Window* w = SDL_GetWindowFromID(sdl.WindowId(form));
    ASSERT_NE(w, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(w, &info), SDL_TRUE);
    Display* d = info.info.x11.display;
    const ::Window x = info.info.x11.window;
    // A window not viewable cannot take the focus (BadMatch), one that is gone cannot
    // be raised or stacked (BadWindow), nor have a property taken away.
    XUnmapWindow(d, x);
    XSetInputFocus(d, x, RevertToNone, CurrentTime);
    XRaiseWindow(d, 0x7ffffff);
    XDeleteProperty(d, 0x7ffffff, XA_WM_NAME);
    XSync(d, False);
    SDL_PumpEvents();
    form.Unload();
    SUCCEED();
}

// A window manager that has not mapped the window yet (a loaded machine) holds nothing up:
// the show returns, and the window is shown for SDL once the map comes; the keyboard,
// which the X server refuses to a window not yet viewable, is taken then. Needs a display
// without a window manager (ORV_NO_WM=1): the test plays that part itself, and gives
// the keyboard to no one.
TEST(XMapping, AShowReturnsBeforeTheWindowManagerMapsTheWindowThenTakesTheKeyboard) {
    if (!std::getenv("ORV_NO_WM")) GTEST_SKIP() << "needs a display without a window manager";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlBackend sdl;
    ASSERT_TRUE(sdl.Ok()) << sdl.Error();
    Display* wm = XOpenDisplay(nullptr);
    ASSERT_NE(wm, nullptr);
    XSelectInput(wm, DefaultRootWindow(wm), SubstructureRedirectMask);
    XSync(wm, False);
    Form form;
    form.MovePixels(10, 10, 80, 40);
    const auto start = std::chrono::steady_clock::now();
    form.Show();
    // Without the bound it would wait for ever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    SDL_Window* w = SDL_GetWindowFromID(sdl.WindowId(form));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
    // The window manager answers at last.
    bool mapped = false;
    const auto answered = std::chrono::steady_clock::now();
    while (!mapped && std::chrono::steady_clock::now() - answered < std::chrono::seconds(10)) {
        while (XPending(wm)) {
            XEvent e;
            XNextEvent(wm, &e);
            if (e.type == MapRequest) XMapWindow(wm, e.xmaprequest.window);
        }
        XSync(wm, False);
        DoEventsOnce();
        mapped = SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN;
        SDL_Delay(10);
    }
    EXPECT_TRUE(mapped);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(w, &info), SDL_TRUE);
    ::Window focus = 0;
    for (const auto shown = std::chrono::steady_clock::now();
         focus != info.info.x11.window && std::chrono::steady_clock::now() - shown < std::chrono::seconds(10);) {
        DoEventsOnce();
        int revert = 0;
        XGetInputFocus(wm, &focus, &revert);
        SDL_Delay(10);
    }
    EXPECT_EQ(focus, info.info.x11.window) << "the shown window never took the keyboard";
    form.Unload();
    XCloseDisplay(wm);
}

} // namespace
} // namespace orv
