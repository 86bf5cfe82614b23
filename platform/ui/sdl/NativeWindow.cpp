/*
 * X11 helpers for SDL windows. Each gets the X display and window from SDL's window-manager info,
 * and gives a neutral result when the window is not on X11. They map and withdraw windows, give
 * the connection descriptor to wait on, query the pointer, and read ConfigureNotify and
 * MotionNotify out of SDL system messages. They also set the transient-owner and window-type
 * properties, and measure frame borders the window manager does not publish. KeepGoingOnXErrors
 * replaces Xlib's error handler, which would otherwise end the program.
 */
#include "platform/ui/sdl/NativeWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace orv {

namespace {
bool X11Of(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL_GetWindowWMInfo needs the version filled in first. A null window gives false.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// Xlib's default handler ends the program at any protocol error. They are answers to
// requests already made about windows the window manager or a close may have changed
// meanwhile: the program goes on. A focus, raise or stacking refusal is ordinary (a
// window not yet viewable, a frame not yet mapped); anything else is worth a line.
int KeepGoing(Display* display, XErrorEvent* e) {
    switch (e->request_code) {
    case X_SetInputFocus:
    case X_ConfigureWindow:
    // These refusals are dropped silently; Xlib ignores the handler's return value.
    case X_CirculateWindow: return 0;
    default: break;
    }
    char text[128] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
    return 0;
}
} // namespace

void KeepGoingOnXErrors() { XSetErrorHandler(KeepGoing); }

bool Viewable(SDL_Window* window) {
    SDL_SysWMinfo info;
    // A window not on X11 counts as viewable, so callers do not wait for it.
    if (!X11Of(window, info)) return true;
    XWindowAttributes a;
    return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) != 0 && a.map_state == IsViewable;
}

bool MapWithin(SDL_Window* window, int ms) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return true;
    Display* d = info.info.x11.display;
    const ::Window w = info.info.x11.window;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) == 0) return false;
    // A window that is mapped, viewable or not, is left alone.
    if (a.map_state != IsUnmapped) return true;
    XMapRaised(d, w);
    // The flush sends the map to the server before polling begins.
    XFlush(d);
    // Polls every 5 ms: ms = 12 checks at 0, 5 and 10 ms; ms = 0 checks once.
    for (int waited = 0; waited <= ms; waited += 5) {
        if (XGetWindowAttributes(d, w, &a) != 0 && a.map_state != IsUnmapped) return true;
        SDL_Delay(5);
    }
    return false;
}

void Withdraw(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return;
    Display* d = info.info.x11.display;
    // XWithdrawWindow also tells the window manager, unlike a plain unmap.
    XWithdrawWindow(d, info.info.x11.window, DefaultScreen(d));
    XFlush(d);
}

int DisplayDescriptor(SDL_Window* window, bool& queued) {
    queued = false;
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return -1;
    Display* d = info.info.x11.display;
    // QueuedAfterFlush flushes output first. queued reports events Xlib already buffered, which a
    // wait on the descriptor would not see.
    queued = XEventsQueued(d, QueuedAfterFlush) > 0;
    return ConnectionNumber(d);
}

bool PointerPlace(SDL_Window* window, int& x, int& y) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return false;
    Display* d = info.info.x11.display;
    ::Window root = None, child = None;
    int wx = 0, wy = 0;
    unsigned int mask = 0;
    // x and y are in root coordinates; the other results are discarded.
    return XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask) == True;
}

unsigned long NativeId(SDL_Window* window) {
    SDL_SysWMinfo info;
    // 0 when the window is not on X11.
    return X11Of(window, info) ? info.info.x11.window : 0;
}

bool PlaceTold(const void* msg, unsigned long& window, int& x, int& y) {
    const auto* m = static_cast<const SDL_SysWMmsg*>(msg);
    if (m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != ConfigureNotify) return false;
    const XConfigureEvent& e = m->msg.x11.event.xconfigure;
    // Only a window's own notice: a parent's names a child's place in it.
    if (e.event != e.window) return false;
    window = e.window;
    // The window manager's names the place on the screen; the server's, the place in the
    // parent, which may be the window manager's frame.
    if (e.send_event) {
        x = e.x;
        y = e.y;
        return true;
    }
    ::Window child = None;
    // Translates the window's origin into root coordinates; false if that fails.
    return XTranslateCoordinates(e.display, e.window, DefaultRootWindow(e.display), 0, 0, &x, &y, &child) != 0;
}

bool PointerMoveTold(const void* msg, unsigned long& window, int& x, int& y, uint32_t& buttons) {
    const auto* m = static_cast<const SDL_SysWMmsg*>(msg);
    if (m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != MotionNotify) return false;
    const XMotionEvent& e = m->msg.x11.event.xmotion;
    window = e.window;
    x = e.x;
    y = e.y;
    // X buttons 1, 2 and 3 are left, middle and right.
    buttons = (e.state & Button1Mask ? SDL_BUTTON_LMASK : 0) | (e.state & Button2Mask ? SDL_BUTTON_MMASK : 0) |
              (e.state & Button3Mask ? SDL_BUTTON_RMASK : 0);
    return true;
}

void ForgetOwner(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return;
    // Removing WM_TRANSIENT_FOR leaves the window with no owner.
    XDeleteProperty(info.info.x11.display, info.info.x11.window, XA_WM_TRANSIENT_FOR);
    XFlush(info.info.x11.display);
}

void MarkDialog(SDL_Window* window, bool dialog) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return;
    Display* d = info.info.x11.display;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    // Both atoms are created if they do not exist yet.
    const Atom kind = XInternAtom(d, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    // Replaces the type with a single 32-bit atom.
    XChangeProperty(d, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kind), 1);
    XFlush(d);
}

bool UntoldBorders(SDL_Window* window, int& left, int& top, int& right, int& bottom, int& edge) {
    SDL_SysWMinfo info;
    if (!X11Of(window, info)) return false;
    Display* d = info.info.x11.display;
    const ::Window w = info.info.x11.window;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // If the property exists, the window manager publishes the extents itself, so this measurement
    // gives false. The data is freed in either case.
    if (XGetWindowProperty(d, w, extents, 0, 4, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
        Success) {
        if (data) XFree(data);
        if (type != None) return false;
    }
    // The frame: the window's ancestor just below the root.
    ::Window frame = w, root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    // Climbs at most 16 levels, stopping at the child of the root.
    for (int depth = 0; depth < 16; ++depth) {
        if (!XQueryTree(d, frame, &root, &parent, &children, &n)) return false;
        if (children) XFree(children);
        if (parent == root || parent == None) break;
        frame = parent;
    }
    // A window that was never reparented has no frame to measure.
    if (frame == w) return false;
    int fx = 0, fy = 0, x = 0, y = 0;
    unsigned int fw = 0, fh = 0, fb = 0, width = 0, height = 0, b = 0, depthBits = 0;
    ::Window child = None;
    // The frame's place is already in root coordinates. The translation overwrites x and y with
    // the window's own root position.
    if (!XGetGeometry(d, frame, &root, &fx, &fy, &fw, &fh, &fb, &depthBits) ||
        !XGetGeometry(d, w, &root, &x, &y, &width, &height, &b, &depthBits) ||
        !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
        return false;
    // A frame's place is its outer corner; its size leaves out its own border.
    left = x - fx;
    top = y - fy;
    // The frame's outer width is fw plus its border on both sides. For a frame at (100,50) with fw
    // 820 and fb 0, and a window 800 wide at (110,80): left is 10, top 30, and right is 100 + 820
    // - 910 = 10.
    right = fx + static_cast<int>(fw + 2 * fb) - (x + static_cast<int>(width));
    bottom = fy + static_cast<int>(fh + 2 * fb) - (y + static_cast<int>(height));
    edge = static_cast<int>(fb);
    // A negative side means the measurement does not fit, so it gives false.
    return left >= 0 && top >= 0 && right >= 0 && bottom >= 0;
}

} // namespace orv
