// On a real X display: an X protocol error answering one of our requests leaves the
// program running. Exits 77 (skipped) without a display.
#include <gtest/gtest.h>

#include <cstdlib>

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

} // namespace
} // namespace orv

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 77;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
