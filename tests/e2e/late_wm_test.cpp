// The SDL backend under a window manager that answers a move late, as one on a loaded
// machine does: the test plays that window manager itself, on its own connection to a
// display that has none (ORV_NO_WM=1), holding each request to place the window for a
// while before it answers. Exits 77 (skipped) without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/sdl/NativeWindow.h"
#include "platform/ui/sdl/SdlBackend.h"

// Last: the X headers' macros clash with the names above.
#include <SDL2/SDL.h>
#include <X11/Xlib.h>

namespace orv {
namespace {

using Clock = std::chrono::steady_clock;

// What the window manager does with a request to place the window once it answers.
enum class Answer { Grant, Refuse, KeepBelow };

// A window manager without frames: it maps what asks to be mapped at once, and answers a
// request to place a window only once it has held it for `late`.
struct LateWindowManager {
    Display* d = nullptr;
    std::chrono::milliseconds late{300};
    Answer answer = Answer::Grant;
    // The top it keeps a window below (KeepBelow).
    int floor = 0;
    struct Held {
        XConfigureRequestEvent request;
        Clock::time_point at;
    };
    std::vector<Held> held;

    LateWindowManager() {
        d = XOpenDisplay(nullptr);
        if (!d) return;
        XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
        XSync(d, False);
    }
    ~LateWindowManager() {
        if (d) XCloseDisplay(d);
    }

    // Takes what came and answers what has waited long enough; false while requests wait.
    bool Turn() {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapRequest) {
                XMapWindow(d, e.xmaprequest.window);
                Tell(e.xmaprequest.window);
            }
            if (e.type == ConfigureRequest) held.push_back({e.xconfigurerequest, Clock::now()});
        }
        while (!held.empty() && Clock::now() - held.front().at >= late) {
            AnswerOne(held.front().request);
            held.erase(held.begin());
        }
        XSync(d, False);
        return held.empty();
    }

    void AnswerOne(const XConfigureRequestEvent& r) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, r.window, &a)) return;
        XWindowChanges c{};
        c.x = r.value_mask & CWX ? r.x : a.x;
        c.y = r.value_mask & CWY ? r.y : a.y;
        c.width = r.value_mask & CWWidth ? r.width : a.width;
        c.height = r.value_mask & CWHeight ? r.height : a.height;
        if (answer == Answer::KeepBelow) c.y = std::max(c.y, floor);
        // Unchanged, and said so, as a window manager that refuses must.
        if (answer == Answer::Refuse) return Tell(r.window);
        XConfigureWindow(d, r.window, CWX | CWY | CWWidth | CWHeight, &c);
    }

    // Where the window is, in the notice a window manager sends (as it does once it has
    // mapped a window, and for a request it refused): the second such notice of one place
    // is what SDL drops.
    void Tell(::Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return;
        XEvent n{};
        n.xconfigure.type = ConfigureNotify;
        n.xconfigure.send_event = True;
        n.xconfigure.display = d;
        n.xconfigure.event = w;
        n.xconfigure.window = w;
        n.xconfigure.x = a.x;
        n.xconfigure.y = a.y;
        n.xconfigure.width = a.width;
        n.xconfigure.height = a.height;
        XSendEvent(d, w, False, StructureNotifyMask, &n);
    }
};

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Place&) const = default;
};

std::string Describe(const Place& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "+" + std::to_string(p.x) + "+" +
           std::to_string(p.y);
}

Place OnScreen(Display* d, ::Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return {};
    int x = 0, y = 0;
    ::Window child = None;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

Place OfForm(const Form& f) {
    const Rect b = f.Bounds();
    return {b.Left, b.Top, b.Width(), b.Height()};
}

struct Case {
    const char* what;
    Answer answer;
    Place asked;
    // Where the window and its form end once the window manager has answered.
    Place expected;
};

TEST(LateWindowManager, TheFormEndsWhereTheWindowManagerPutsTheWindowHoweverLateItAnswers) {
    if (!std::getenv("ORV_NO_WM")) GTEST_SKIP() << "needs a display without a window manager";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const Place start{100, 100, 200, 120};
    const Case cases[] = {
        {"a move granted", Answer::Grant, {300, 250, 200, 120}, {300, 250, 200, 120}},
        {"a move and resize granted (a restore)", Answer::Grant, {40, 60, 500, 300}, {40, 60, 500, 300}},
        {"a move to the corner with the whole screen (a maximise)", Answer::Grant, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {"a move refused", Answer::Refuse, {300, 250, 200, 120}, start},
        {"a move kept below a panel", Answer::KeepBelow, {300, 10, 200, 120}, {300, 50, 200, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlBackend sdl;
        ASSERT_TRUE(sdl.Ok()) << sdl.Error();
        LateWindowManager wm;
        ASSERT_NE(wm.d, nullptr);
        Form form;
        form.MovePixels(start.x, start.y, start.width, start.height);
        form.Show();
        SDL_Window* w = SDL_GetWindowFromID(sdl.WindowId(form));
        ASSERT_NE(w, nullptr);
        const ::Window xw = NativeId(w);
        ASSERT_NE(xw, 0u);
        // Shown and settled where it was put, every request so far answered.
        const auto settle = [&](const Place& at) {
            for (const auto begin = Clock::now(); Clock::now() - begin < std::chrono::seconds(5);) {
                const bool answered = wm.Turn();
                DoEventsOnce();
                if (answered && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) && OnScreen(wm.d, xw) == at &&
                    OfForm(form) == at)
                    return true;
                SDL_Delay(5);
            }
            return false;
        };
        ASSERT_TRUE(settle(start)) << "not shown at " << Describe(start) << ": on screen "
                                   << Describe(OnScreen(wm.d, xw)) << ", the form " << Describe(OfForm(form));
        wm.answer = c.answer;
        wm.floor = 50;
        form.MovePixels(c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        EXPECT_TRUE(settle(c.expected)) << "asked " << Describe(c.asked) << ", expected " << Describe(c.expected)
                                        << ": on screen " << Describe(OnScreen(wm.d, xw)) << ", the form "
                                        << Describe(OfForm(form));
        form.Unload();
    }
}

// A window that moves under a pointer that moves with it, as in a drag the window follows:
// the pointer stays at one place in the window, yet each of its moves is heard (SDL drops
// a move that names the place in the window the last one named).
TEST(LateWindowManager, APointerThatMovesWithItsWindowIsHeardAtEachMove) {
    if (!std::getenv("ORV_NO_WM")) GTEST_SKIP() << "needs a display without a window manager";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlBackend sdl;
    ASSERT_TRUE(sdl.Ok()) << sdl.Error();
    LateWindowManager wm;
    ASSERT_NE(wm.d, nullptr);
    wm.late = std::chrono::milliseconds(0);
    Form form;
    std::vector<std::pair<float, float>> heard;
    auto c = form.MouseMove.Connect([&](int16_t, int16_t, float x, float y) { heard.push_back({x, y}); });
    form.MovePixels(100, 100, 200, 120);
    form.Show();
    SDL_Window* w = SDL_GetWindowFromID(sdl.WindowId(form));
    ASSERT_NE(w, nullptr);
    const ::Window xw = NativeId(w);
    const auto until = [&](const std::function<bool()>& done) {
        for (const auto begin = Clock::now(); Clock::now() - begin < std::chrono::seconds(5);) {
            wm.Turn();
            DoEventsOnce();
            if (done()) return true;
            SDL_Delay(5);
        }
        return false;
    };
    ASSERT_TRUE(until([&] { return OnScreen(wm.d, xw) == Place{100, 100, 200, 120}; }));
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int left = 100 + 4 * step;
        if (step > 0) {
            form.MovePixels(left, 100, 200, 120);
            ASSERT_TRUE(until([&] { return OnScreen(wm.d, xw).x == left; }));
        }
        heard.clear();
        XWarpPointer(wm.d, None, DefaultRootWindow(wm.d), 0, 0, 0, 0, left + 50, 110);
        XSync(wm.d, False);
        EXPECT_TRUE(until([&] { return !heard.empty(); })) << "the move to " << left + 50 << ",110 was not heard";
        if (!heard.empty()) {
            EXPECT_EQ(heard.back(), std::make_pair(50.0f, 10.0f));
        }
        // Held as the backend holds it from a press on: the moves come as the drag's do.
        if (step == 0) SDL_CaptureMouse(SDL_TRUE);
    }
    SDL_CaptureMouse(SDL_FALSE);
    form.Unload();
}

} // namespace
} // namespace orv
