// The client under whichever window manager runs on the display: it starts, its main
// window fills the work area with the frame the window manager adds, a modal dialog
// opened from the menus stays above the main window when that is clicked, the main window
// dragged by its caption along the top of the screen keeps the press point under the
// pointer and, maximised and restored, comes back where it was left, and the client
// closes by its close button with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ClientDriver.h"
#include "tests/fixtures/FakeServer.h"

// Last: the X headers' macros clash with the names above.
#include <X11/Xlib.h>

using namespace orv;
using namespace orv::e2e;

namespace {

struct Box {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The numbers an xprop answer lists after its "=" (none when the property is not set).
std::vector<long> Cardinals(const std::string& xprop) {
    std::vector<long> out;
    const auto eq = xprop.find('=');
    if (eq == std::string::npos) return out;
    static const std::regex number(R"(0x[0-9a-fA-F]+|\d+)");
    const std::string rest = xprop.substr(eq);
    for (std::sregex_iterator it(rest.begin(), rest.end(), number), end; it != end; ++it)
        out.push_back(std::stol(it->str(), nullptr, 0));
    return out;
}

Box WorkArea() {
    const auto v = Cardinals(Capture("xprop -root _NET_WORKAREA 2>/dev/null"));
    if (v.size() >= 4) return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return {0, 0, 1024, 768};
}

// A number xwininfo prints after a label ("  Width: 1020").
long Field(const std::string& info, const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? 0 : std::atol(info.c_str() + at + label.size());
}

// The root's child that holds a window: the frame the window manager put it in, or itself.
std::string Frame(const std::string& id) {
    std::string frame = id;
    for (int depth = 0; depth < 16; ++depth) {
        static const std::regex parent(R"(Parent window id: (0x[0-9a-f]+)( \(the root window\))?)");
        std::smatch m;
        const std::string tree = Capture("xwininfo -children -id " + frame + " 2>/dev/null");
        if (!std::regex_search(tree, m, parent) || m[2].matched) break;
        frame = m[1];
    }
    return frame;
}

// The window with what the window manager puts around it: the frame it says it adds, else
// the frame it put the window in (one that says nothing, twm).
Box Outer(const XWindow& w) {
    auto e = Cardinals(Capture("xprop -id " + w.Id + " _NET_FRAME_EXTENTS 2>/dev/null"));
    if (e.size() >= 4)
        return {w.X - int(e[0]), w.Y - int(e[2]), w.Width + int(e[0] + e[1]), w.Height + int(e[2] + e[3])};
    const std::string info = Capture("xwininfo -id " + Frame(w.Id) + " 2>/dev/null");
    // Its outer corner, and its size inside its own border.
    const int border = int(Field(info, "Border width:"));
    return {int(Field(info, "Absolute upper-left X:")), int(Field(info, "Absolute upper-left Y:")),
            int(Field(info, "Width:")) + 2 * border, int(Field(info, "Height:")) + 2 * border};
}

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << b.Width << "x" << b.Height << "+" << b.X << "+" << b.Y;
    return s.str();
}

bool Fills(const Box& outer, const Box& area) {
    return outer.X >= area.X && outer.Y >= area.Y && outer.X + outer.Width <= area.X + area.Width &&
           outer.Y + outer.Height <= area.Y + area.Height && outer.Width >= area.Width - 2 &&
           outer.Height >= area.Height - 2;
}

// The frame is read after the window, so the window itself must lie within the area too:
// a look between a window manager's resize and its move gives the new size at the old place.
bool FillsWith(const XWindow& w, const Box& area) {
    return w.X >= area.X && w.Y >= area.Y && w.X + w.Width <= area.X + area.Width &&
           w.Y + w.Height <= area.Y + area.Height && Fills(Outer(w), area);
}

// The main window, by its caption: a window manager may give the start-up window the
// whole screen too.
bool MainWindow(XWindow* found) {
    for (const auto& w : ClientDriver::Windows())
        if (w.Title.rfind("Orvelant Client", 0) == 0) {
            *found = w;
            return true;
        }
    return false;
}

bool Other(const XWindow& main, XWindow* found) {
    for (const auto& w : ClientDriver::Windows())
        if (w.Id != main.Id) {
            *found = w;
            return true;
        }
    return false;
}

// How many pixels of a strip of the screen differ from a picture taken before.
long Differs(const std::string& before, const std::string& after) {
    const std::string out = Capture("compare -metric AE -fuzz 5% '" + before + "' '" + after + "' null: 2>&1");
    return std::atol(out.c_str());
}

std::string Strip(const std::string& name, const XWindow& w) {
    const std::string path = (ClientDriver::ShotFolder() / (name + ".png")).string();
    Capture("import -window root -crop " + std::to_string(w.Width) + "x20+" + std::to_string(w.X) + "+" +
            std::to_string(w.Y) + " +repage '" + path + "' 2>/dev/null");
    return path;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (done()) return true;
        ClientDriver::Pause(50);
    }
    return done();
}

// Whether the first window shows above the second, in the stacking order the X server
// keeps (whatever the window manager says of it): it lists the root's children from the top.
bool StackedOver(const XWindow& upper, const XWindow& lower) {
    const std::string top = Frame(upper.Id), bottom = Frame(lower.Id);
    std::istringstream tree(Capture("xwininfo -root -children 2>/dev/null"));
    static const std::regex child(R"(^\s+(0x[0-9a-f]+) )");
    std::string line;
    while (std::getline(tree, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, child)) continue;
        if (m[1] == top) return true;
        if (m[1] == bottom) return false;
    }
    return false;
}

// Waits until the window manager has handled what reached it before the call (a click, a
// request of the client's): it answers requests in the order they come, and this one it
// must answer, a new size asked for a window of our own that was never mapped. False when
// no answer comes within the time.
class WindowManagerSync {
public:
    WindowManagerSync() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, StructureNotifyMask);
        XSync(display_, False);
    }
    ~WindowManagerSync() {
        if (display_) XCloseDisplay(display_);
    }
    WindowManagerSync(const WindowManagerSync&) = delete;
    WindowManagerSync& operator=(const WindowManagerSync&) = delete;

    bool operator()(int timeoutMs) {
        if (!display_) return false;
        width_ = width_ == 1 ? 2 : 1;
        XResizeWindow(display_, window_, width_, 1);
        XFlush(display_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            while (XPending(display_) > 0) {
                XEvent e;
                XNextEvent(display_, &e);
                if (e.type == ConfigureNotify && e.xconfigure.window == window_ && e.xconfigure.width == width_)
                    return true;
            }
            pollfd in{ConnectionNumber(display_), POLLIN, 0};
            poll(&in, 1, 20);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

private:
    Display* display_;
    ::Window window_ = 0;
    int width_ = 1;
};

TEST(WindowManager, StartModalDialogAndCloseButton) {
    const char* wmName = std::getenv("ORV_WM");
    const std::string wm = wmName ? wmName : "wm";
    ClientDriver client;
    client.PointAt(test::UnusedPort());
    client.Launch();
    // Read at each look: a window manager's panel claims its part of the screen some time
    // after the window manager says it is up, and the maximised window follows it.
    // Settled once two looks in a row find it filling the area at the same place: a look reads
    // the frame after the window, and under a window manager that does not tell of its frame
    // (twm) the first window fills the screen by itself until the client fits it inside that
    // frame, which a look can pair with the frame grown since.
    Box area;
    XWindow main, seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            area = WorkArea();
            const XWindow before = seen;
            seen = {};
            if (!MainWindow(&main) || !FillsWith(main, area)) return false;
            seen = main;
            return before.Id == main.Id && before.X == main.X && before.Y == main.Y && before.Width == main.Width &&
                   before.Height == main.Height;
        },
        20000))
        << "no main window filling the work area " << Describe(area) << " within 20 s; it is "
        << Describe(Outer(main)) << " outer, " << main.Width << "x" << main.Height << " inside";
    // Settled once it has the keyboard, which the client asks for when the window is shown.
    ASSERT_TRUE(WaitFor([&] { return ClientDriver::HasKeyboard(main); }, 10000)) << "the main window never took the keyboard";
    ClientDriver::Shot(wm + "_main");

    // "?", at the bar's right end, opens the credits: a modal dialog.
    ClientDriver::Click(main.X + main.Width - 30, main.Y + 27 + 10);
    XWindow dialog;
    ASSERT_TRUE(WaitFor([&] { return Other(main, &dialog); }, 5000)) << "the credits did not open";
    ASSERT_TRUE(WaitFor([&] { return Other(main, &dialog) && ClientDriver::HasKeyboard(dialog); }, 10000))
        << "the credits never took the keyboard";
    // Drawn once two looks in a row see the same top strip.
    std::string before = Strip(wm + "_dialog_top", dialog);
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string again = Strip(wm + "_dialog_top_again", dialog);
            if (Differs(before, again) < 40) return true;
            before = Strip(wm + "_dialog_top", dialog);
            return false;
        },
        10000))
        << "the credits never stopped changing";
    // A click on the main window beside the dialog: the dialog stays in front, with the
    // keyboard. The window manager handles the click (it may focus or raise the main
    // window), the client answers what it did, and the window manager handles that answer:
    // only then is it settled, however late each comes.
    WindowManagerSync handled;
    const int x = dialog.X > main.X + 120 ? dialog.X - 60 : dialog.X + dialog.Width + 60;
    ClientDriver::Click(x, dialog.Y + dialog.Height / 2);
    ASSERT_TRUE(handled(10000)) << "the window manager did not answer within 10 s";
    std::string wrong;
    const auto inFront = [&] {
        if (!Other(main, &dialog))
            wrong = "the dialog closed";
        else if (!StackedOver(dialog, main))
            wrong = "the dialog fell behind the main window";
        else if (!ClientDriver::HasKeyboard(dialog))
            wrong = "the dialog lost the keyboard";
        else
            return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(inFront, 10000)) << wrong;
    ASSERT_TRUE(handled(10000)) << "the window manager did not answer within 10 s";
    EXPECT_TRUE(inFront()) << wrong << " once the window manager had handled the client's answer";
    ClientDriver::Shot(wm + "_after_click");
    EXPECT_TRUE(WaitFor([&] { return Differs(before, Strip(wm + "_dialog_top_after", dialog)) < 40; }, 10000))
        << "the dialog's top does not show in front of the main window";

    // Its close button, then the main window's.
    ClientDriver::Click(dialog.X + dialog.Width - 21 + 8, dialog.Y + 11);
    EXPECT_TRUE(WaitFor([&] { return !Other(main, &dialog); }, 5000)) << "the credits did not close";

    // One that gives every window the whole screen has nothing to restore.
    if (wm != "matchbox-window-manager") {
        // Restored, its caption pushed up against the top of the screen and along it: wherever
        // the window manager keeps the window, maximising and restoring bring it back there.
        const auto maxButton = [](const XWindow& w) { ClientDriver::Click(w.X + w.Width - 39 + 8, w.Y + 11); };
        // Drawn at its new size and place once two looks in a row see the same caption.
        const auto drawn = [&](const XWindow& w) {
            std::string caption = Strip(wm + "_caption", w);
            return WaitFor(
                [&] {
                    const std::string again = Strip(wm + "_caption_again", w);
                    if (Differs(caption, again) < 40) return true;
                    caption = again;
                    return false;
                },
                10000);
        };
        // The main window once two looks a moment apart find it at one place and size and
        // `ok` holds of it, the last look in `w`: a window manager may resize a window some
        // time before it moves it (twm, on a restore).
        const auto settled = [](XWindow* w, const std::function<bool(const XWindow&)>& ok) {
            return WaitFor(
                [&] {
                    if (!MainWindow(w) || !ok(*w)) return false;
                    const XWindow a = *w;
                    ClientDriver::Pause(300);
                    return MainWindow(w) && w->X == a.X && w->Y == a.Y && w->Width == a.Width &&
                           w->Height == a.Height;
                },
                5000);
        };
        maxButton(main);
        XWindow restored;
        ASSERT_TRUE(settled(&restored, [&](const XWindow& w) { return w.Width < main.Width; }))
            << "the main window was not restored";
        ASSERT_TRUE(drawn(restored)) << "the restored window's caption never stopped changing";
        std::vector<std::pair<int, int>> path;
        for (int y = restored.Y + 8; y > 0; y -= 4) path.push_back({restored.X + 300, y});
        for (int i = 0; i <= 10; ++i) path.push_back({restored.X + 300 + 4 * i, 0});
        ClientDriver::Drag(path);
        // The press point stays under the pointer along the top edge, however late the window
        // manager follows each step (the top is the window manager's to keep on the screen):
        // the window ends 40 along.
        XWindow left;
        EXPECT_TRUE(settled(&left, [&](const XWindow& w) { return w.X == restored.X + 40; }))
            << "dragged 40 along the top from " << restored.X << "," << restored.Y << ", the window is at "
            << left.X << "," << left.Y;
        maxButton(left);
        // Maximised once the window itself is wider: a window manager may grow its frame first.
        const auto maximised = [&] {
            area = WorkArea();
            return MainWindow(&main) && main.Width > restored.Width && FillsWith(main, area);
        };
        ASSERT_TRUE(WaitFor(maximised, 5000)) << "not maximised again";
        ASSERT_TRUE(drawn(main)) << "the maximised window's caption never stopped changing";
        maxButton(main);
        XWindow back;
        ASSERT_TRUE(WaitFor([&] { return MainWindow(&back) && back.Width < main.Width; }, 5000))
            << "the main window was not restored again";
        // Back where it was left, its caption on the screen. That row is the maximised
        // window's too, and the restore resizes before it moves: the new size at the maximised
        // corner is not yet the place, and a press there would miss the button.
        EXPECT_TRUE(WaitFor(
            [&] {
                return MainWindow(&back) && (back.X != main.X || back.Y != main.Y) && back.Y == left.Y &&
                       back.X == left.X;
            },
            3000))
            << "left at " << left.X << "," << left.Y << ", restored to " << back.X << "," << back.Y;
        ClientDriver::Shot(wm + "_restored");
        maxButton(back);
        ASSERT_TRUE(WaitFor(maximised, 5000)) << "not maximised at the end";
        ASSERT_TRUE(drawn(main)) << "the main window's caption never stopped changing";
    }
    ClientDriver::Click(main.X + main.Width - 21 + 8, main.Y + 11);
    ASSERT_TRUE(client.WaitExit(8000)) << "the client did not end";
    EXPECT_TRUE(WIFEXITED(client.ExitStatus()) && WEXITSTATUS(client.ExitStatus()) == 0)
        << "wait status " << client.ExitStatus();
}

} // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 77;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
