#include "platform/ui/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/base/Loop.h"
#include "platform/base/Text.h"
#include "platform/ui/Boxes.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/sdl/KeyMap.h"
#include "platform/ui/sdl/NativeWindow.h"

namespace orv {

struct SdlBackend::Window {
    SDL_Window* sdl = nullptr;
    uint32_t id = 0;
    // Its X window (0 where there is no X).
    unsigned long xid = 0;
    WidgetRef form;
    bool onTop = false;
    int16_t state = vbNormal;
    // What the window's pixels show, so that a present writes only what changed, and
    // whether they were lost since (shown, exposed, resized, a new window surface): the
    // next present then writes them all.
    Surface shown;
    const void* surface = nullptr;
    bool pixelsLost = true;
    // Where the window is as far as we know: where it was last put, until the window
    // manager says where it has it (however late it answers). The form moved when its
    // place differs from this.
    Point place{};
    // Shown without taking the keyboard, and not chosen by the player since.
    bool shownUnfocused = false;
    // The window it was last made to stay above (nullptr: none).
    SDL_Window* owner = nullptr;
    // The keyboard was asked for before the window was on screen: asked again once it is.
    bool focusWanted = false;
    // The window manager's border as last seen, and whether it was measured because the
    // window manager does not tell it (SDL then knows nothing of it).
    Thickness borders{};
    bool bordersMeasured = false;
    // The width of the measured frame's own edge: such a window manager takes a place
    // asked as that of its frame's inside, so the edge is not to be allowed for.
    int frameEdge = 0;
};

namespace {
// Presenting more often than this only takes time from input under a flood of redraws.
constexpr uint32_t kPresentEveryMs = 10;
// How long a show waits for the window manager to map the window.
constexpr int kMapWaitMs = 500;
// For this long after native input the loop sleeps at most kShortSleepMs: an input
// method's answer comes over a connection of its own that the sleep does not watch.
constexpr uint32_t kAfterInputMs = 1000;
constexpr int kShortSleepMs = 10;
// Unchanged rows up to this many between two changed ones go out with them.
constexpr int kBandGap = 16;

SdlBackend::Window* DataOf(Form& f) { return static_cast<SdlBackend::Window*>(f.BackendData()); }

SDL_SystemCursor CursorFor(int16_t pointer) {
    switch (pointer) {
    case vbHourglass: return SDL_SYSTEM_CURSOR_WAIT;
    case vbSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case vbSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case vbSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case vbSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case vbIbeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case vbCrosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}
} // namespace

SdlBackend::SdlBackend() {
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") ? "x11" : "offscreen");
    // The click that focuses a window is a click too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's own pixel buffer: a rendered one makes SDL replace the native window
    // at its first picture, and the replaced one takes the keyboard focus with it (a menu
    // just opened lost it to the window behind and closed).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A cancelled close of the last window is no request to end the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    ok_ = true;
    // The X events as well: SDL drops a window manager's word of a place the last word
    // named too, though a move asked since may have been refused.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL's handlers only note the request for its next pump: the loop's sleep must end too.
    for (int sig : {SIGINT, SIGTERM}) WakeLoopOnSignal(sig);
    KeepGoingOnXErrors();
    SDL_StartTextInput();
    previous_ = InstalledBackend();
    SetBackend(this);
    SetMsgBoxHandler(ShowMessageWindow);
    SetInputBoxHandler(ShowInputWindow);
}

SdlBackend::~SdlBackend() {
    if (!ok_) return;
    SetMsgBoxHandler({});
    SetInputBoxHandler({});
    SetBackend(previous_);
    for (auto& [id, w] : byId_) {
        if (Form* f = static_cast<Form*>(w->form.get())) f->SetBackendData(nullptr);
        SDL_DestroyWindow(w->sdl);
        delete w;
    }
    byId_.clear();
    for (auto& [p, c] : cursors_) SDL_FreeCursor(static_cast<SDL_Cursor*>(c));
    SDL_StopTextInput();
    for (int sig : {SIGINT, SIGTERM}) StopWakingLoopOnSignal(sig);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlBackend::WindowId(Form& form) const {
    const Window* w = DataOf(form);
    return w ? w->id : 0;
}

Form* SdlBackend::FormOf(uint32_t windowId) {
    auto it = byId_.find(windowId);
    return it == byId_.end() ? nullptr : static_cast<Form*>(it->second->form.get());
}

void SdlBackend::WindowShown(Form& form) {
    Window* w = DataOf(form);
    if (!w) {
        const Rect b = form.Bounds();
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (!form.ShowInTaskbar()) flags |= SDL_WINDOW_SKIP_TASKBAR;
        if (form.AlwaysOnTop()) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        // Out of the window manager's hands: a menu sits exactly where it was put, and
        // whether it has the keyboard is ours to say.
        if (form.Popup()) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
        // The platform's default place: centred, cascading past the windows placed so.
        const Point at = form.DefaultPlace() && !form.Popup() ? screen::DefaultPlaceFor(form) : Point{b.Left, b.Top};
        SDL_Window* sdl = SDL_CreateWindow(Cp1252ToUtf8(form.Caption()).c_str(), at.x, at.y, std::max(1, b.Width()),
                                           std::max(1, b.Height()), flags);
        if (!sdl) return;
        w = new Window;
        w->sdl = sdl;
        w->id = SDL_GetWindowID(sdl);
        w->xid = NativeId(sdl);
        w->form = WidgetRef(&form);
        w->onTop = form.AlwaysOnTop();
        w->place = at;
        byId_[w->id] = w;
        form.SetBackendData(w);
        ApplyOwner(form, *w);
    }
    w->shownUnfocused = !form.ShowActivates() && !form.Popup();
    // A window manager slow to map it (a loaded machine) must not hold the program up.
    if (MapWithin(w->sdl, kMapWaitMs)) SDL_ShowWindow(w->sdl);
    // A window manager puts a window that maps while the player types elsewhere below
    // that window, out of sight; raised, it may get the system's focus too (see
    // FOCUS_GAINED below).
    if (w->shownUnfocused) SDL_RaiseWindow(w->sdl);
    if (form.DefaultPlace() && !form.Popup()) {
        // Where the platform put it, as far as SDL knows yet; a later move is reported.
        int x = 0, y = 0;
        SDL_GetWindowPosition(w->sdl, &x, &y);
        w->place = {x, y};
        const Rect b = form.Bounds();
        form.SetBounds({x, y, x + b.Width(), y + b.Height()});
    }
    WindowPlaced(form);
    w->pixelsLost = true;
    form.MarkDirty();
}

void SdlBackend::WindowHidden(Form& form) {
    Window* w = DataOf(form);
    if (!w) return;
    if (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN)
        SDL_HideWindow(w->sdl);
    else
        Withdraw(w->sdl);
}

void SdlBackend::WindowPlaced(Form& form) {
    Window* w = DataOf(form);
    if (!w) return;
    const Rect b = form.Bounds();
    int width, height;
    SDL_GetWindowSize(w->sdl, &width, &height);
    // Only a move of the form moves the window: one the window manager made and has
    // not reported yet must not be undone.
    bool move = w->place.x != b.Left || w->place.y != b.Top;
    // SDL puts the window manager's frame where the border it knows leaves the window
    // at the place asked; a border it does not know is ours to allow for.
    const int dx = w->bordersMeasured ? w->borders.Left - w->frameEdge : 0;
    const int dy = w->bordersMeasured ? w->borders.Top - w->frameEdge : 0;
    if (width != b.Width() || height != b.Height()) {
        // SDL's resize of a window of fixed size asks for a move to where it has the window
        // too, which a frame it does not know shifts by that frame, and which may be a place
        // asked that the window manager then refused: put it back.
        int sx = 0, sy = 0;
        SDL_GetWindowPosition(w->sdl, &sx, &sy);
        SDL_SetWindowSize(w->sdl, std::max(1, b.Width()), std::max(1, b.Height()));
        move = move || w->bordersMeasured || sx != b.Left - dx || sy != b.Top - dy;
    }
    if (move) {
        // Asked, not waited for: the place asked stands until the window manager says where
        // it put the window (PlaceTold), however late that is.
        SDL_SetWindowPosition(w->sdl, b.Left - dx, b.Top - dy);
        w->place = {b.Left, b.Top};
    }
    const std::string title = Cp1252ToUtf8(form.Caption());
    if (title != SDL_GetWindowTitle(w->sdl)) SDL_SetWindowTitle(w->sdl, title.c_str());
    if (w->onTop != form.AlwaysOnTop()) {
        w->onTop = form.AlwaysOnTop();
        SDL_SetWindowAlwaysOnTop(w->sdl, w->onTop ? SDL_TRUE : SDL_FALSE);
    }
    if (w->state != form.WindowState()) {
        w->state = form.WindowState();
        if (w->state == vbMinimized)
            SDL_MinimizeWindow(w->sdl);
        else
            SDL_RestoreWindow(w->sdl);
    }
    form.MarkDirty();
}

// The window manager placed the window there: the form follows without moving it again.
void SdlBackend::Follow(Form& form, Window& w, Point at) {
    w.place = at;
    const Rect b = form.Bounds();
    if (b.Left != at.x || b.Top != at.y) form.SetBounds({at.x, at.y, at.x + b.Width(), at.y + b.Height()});
}

void SdlBackend::WindowRaised(Form& form) {
    Window* w = DataOf(form);
    if (w) w->shownUnfocused = false;
    // Asked again of a window that has the keyboard, the window manager would hand it
    // back later, after a menu opened by the same click had taken it.
    if (!w || SDL_GetKeyboardFocus() == w->sdl) return;
    SDL_RaiseWindow(w->sdl);
    // Without this a window manager may leave the keyboard where it was. Not before the
    // window is viewable (a window manager may map its frame later): the X server refuses.
    w->focusWanted = !Viewable(w->sdl);
    if (!w->focusWanted) SDL_SetWindowInputFocus(w->sdl);
}

// Once on screen, a window that was to take the keyboard takes it, if still the one in use.
void SdlBackend::FocusIfWanted(Form& form, Window& w) {
    if (!w.focusWanted || !Viewable(w.sdl)) return;
    w.focusWanted = false;
    if (ActiveForm() == &form && SDL_GetKeyboardFocus() != w.sdl) SDL_SetWindowInputFocus(w.sdl);
}

// An owned window stays above its owner (on X11 it is transient for it).
void SdlBackend::ApplyOwner(Form& form, Window& w) {
    const Window* o = form.Owner() ? DataOf(*form.Owner()) : nullptr;
    SDL_Window* owner = o ? o->sdl : nullptr;
    if (owner == w.owner) return;
    w.owner = owner;
    // A menu keeps the kind SDL gave it.
    if (!form.Popup()) MarkDialog(w.sdl, owner != nullptr);
    if (owner) {
        SDL_SetWindowModalFor(w.sdl, owner);
        return;
    }
    ForgetOwner(w.sdl);
}

Thickness SdlBackend::WindowBorders(Form& form) {
    const Window* w = DataOf(form);
    return w ? w->borders : Thickness{};
}

// SDL learns the border from the window manager without telling, and one that the window
// manager does not tell (twm) is measured, each time at the cost of several round trips
// to the X server: looked at whenever the window was mapped, exposed or resized, when a
// window manager puts a frame around it or changes it. Not on a move: a drag brings one
// at every step, and moving leaves the frame as it was.
void SdlBackend::NoticeBorders(Form& form, Window& w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    w.bordersMeasured = UntoldBorders(w.sdl, left, top, right, bottom, w.frameEdge);
    if (!w.bordersMeasured && SDL_GetWindowBordersSize(w.sdl, &top, &left, &bottom, &right) != 0) return;
    const Thickness now{left, top, right, bottom};
    if (now == w.borders) return;
    w.borders = now;
    input::BordersChanged(form);
}

void SdlBackend::WindowOwnerChanged(Form& form) {
    if (Window* w = DataOf(form)) ApplyOwner(form, *w);
}

void SdlBackend::WindowDestroyed(Form& form) {
    Window* w = DataOf(form);
    if (!w) return;
    form.SetBackendData(nullptr);
    byId_.erase(w->id);
    // A window it owned has none now (and a later window at the same address is another).
    for (auto& [id, other] : byId_)
        if (other->owner == w->sdl) other->owner = nullptr;
    SDL_DestroyWindow(w->sdl);
    delete w;
}

bool SdlBackend::PresentDue() { return SDL_GetTicks() - lastPresent_ >= kPresentEveryMs; }

int SdlBackend::PresentDelayMs() {
    const uint32_t since = SDL_GetTicks() - lastPresent_;
    return since >= kPresentEveryMs ? 0 : static_cast<int>(kPresentEveryMs - since);
}

namespace {
// The system's colours are 0x00BBGGRR, the window's 0x00RRGGBB.
inline uint32_t ToWindowPixel(Colour c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void ToWindowPixels(const Colour* src, uint32_t* dst, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i green = _mm_set1_epi32(0xFF00), low = _mm_set1_epi32(0xFF), red = _mm_set1_epi32(0xFF0000);
    for (; x + 4 <= n; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi32(c, 16), red), _mm_and_si128(c, green)),
                                         _mm_and_si128(_mm_srli_epi32(c, 16), low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
    }
#endif
    for (; x < n; ++x) dst[x] = ToWindowPixel(src[x]);
}
} // namespace

void SdlBackend::Present(Form& form, const Surface& image, const Rect& changed) {
    lastPresent_ = SDL_GetTicks();
    Window* w = DataOf(form);
    if (!w) return;
    SDL_Surface* s = SDL_GetWindowSurface(w->sdl);
    if (!s || SDL_LockSurface(s) != 0) return;
    const int width = std::min(s->w, image.Width());
    const int height = std::min(s->h, image.Height());
    const bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 &&
                        s->format->Bmask == 0xFF;
    const bool whole =
        w->pixelsLost || w->surface != s || w->shown.Width() != image.Width() || w->shown.Height() != image.Height();
    if (whole) w->shown = image;
    w->pixelsLost = false;
    w->surface = s;
    // Outside `changed` the image is what the window shows.
    const Rect area = whole ? Rect{0, 0, width, height} : Intersect(changed, {0, 0, width, height});
    // Changed rows in runs, each written as the band that covers its changed columns.
    std::vector<SDL_Rect> bands;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const Colour* src = image.Row(y);
        int x0 = area.Left, x1 = area.Right;
        if (!whole) {
            Colour* old = w->shown.Row(y);
            while (x0 < x1 && src[x0] == old[x0]) ++x0;
            if (x0 == x1) continue;
            while (src[x1 - 1] == old[x1 - 1]) --x1;
            std::copy(src + x0, src + x1, old + x0);
        }
        if (x0 == x1) continue;
        auto* row = reinterpret_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        if (direct) {
            ToWindowPixels(src + x0, reinterpret_cast<uint32_t*>(row) + x0, x1 - x0);
        } else {
            for (int x = x0; x < x1; ++x) {
                const Uint32 p = SDL_MapRGB(s->format, RedOf(src[x]), GreenOf(src[x]), BlueOf(src[x]));
                SDL_memcpy(row + x * s->format->BytesPerPixel, &p, s->format->BytesPerPixel);
            }
        }
        // Rows a few apart share a band: the rows between are written as they are.
        if (!bands.empty() && y - (bands.back().y + bands.back().h) <= kBandGap) {
            SDL_Rect& b = bands.back();
            const int right = std::max(b.x + b.w, x1);
            b.x = std::min(b.x, x0);
            b.w = right - b.x;
            b.h = y + 1 - b.y;
        } else {
            bands.push_back({x0, y, x1 - x0, 1});
        }
    }
    SDL_UnlockSurface(s);
    if (!bands.empty()) SDL_UpdateWindowSurfaceRects(w->sdl, bands.data(), static_cast<int>(bands.size()));
}

bool SdlBackend::PumpInput() {
    SDL_Event e;
    bool any = false;
    // Bounded per turn, so timers and sockets run even under a flood of input.
    for (int n = 0; n < 256 && SDL_PollEvent(&e); ++n) {
        // The X events SDL passes on as well are no input of their own.
        any = any || e.type != SDL_SYSWMEVENT;
        Translate(&e);
    }
    if (any) lastInput_ = SDL_GetTicks();
    return any;
}

// Not SDL_WaitEventTimeout: SDL wakes that wait with a message to one of our windows
// over its second X connection, and a window closed meanwhile makes that an X error.
// One poll over the X connection, the sockets and the posted-work wake-up instead.
void SdlBackend::Wait(int timeoutMs) {
    // Input SDL or Xlib has already read is taken before any sleep.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    bool queued = false;
    const int display = byId_.empty() ? -1 : DisplayDescriptor(byId_.begin()->second->sdl, queued);
    if (queued) return;
    auto atMost = [&](int ms) {
        if (timeoutMs < 0 || timeoutMs > ms) timeoutMs = ms;
    };
    // Without the connection's descriptor (no window yet, no X) only SDL's pump sees input.
    if (display < 0) atMost(1);
    if (SDL_GetTicks() - lastInput_ < kAfterInputMs) atMost(kShortSleepMs);
    WaitForWork(timeoutMs, display);
}

void SdlBackend::Translate(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Form* f = FormOf(e.button.windowID);
        const int16_t b = sdl::MouseButton(e.button.button);
        if (!f || !b) return;
        const int16_t shift = sdl::ShiftState(static_cast<uint16_t>(SDL_GetModState()));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            SDL_CaptureMouse(SDL_TRUE);
            // Raised first: a handler may open a window (a menu) that must keep the focus.
            if (AcceptsInput(*f)) WindowRaised(*f);
            input::MouseDown(*f, b, shift, e.button.x, e.button.y);
        } else {
            // Let go before the handlers: one may run a nested loop (a download waiting
            // for the server), and the pointer must be free to reach the other windows.
            if (sdl::MouseButtons(SDL_GetMouseState(nullptr, nullptr)) == 0) SDL_CaptureMouse(SDL_FALSE);
            input::MouseUp(*f, b, shift, e.button.x, e.button.y);
        }
        return;
    }
    case SDL_MOUSEMOTION: PointerMoved(e.motion.windowID, e.motion.state, e.motion.x, e.motion.y); return;
    case SDL_KEYDOWN: {
        if (Form* at = FormOf(e.key.windowID)) input::KeyAt(*at);
        const int16_t vk = sdl::VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
        const int16_t shift = sdl::ShiftState(e.key.keysym.mod);
        if (vk) input::KeyDown(vk, shift);
        // Keys whose character comes with no text input: Enter, Backspace, Tab, Escape, Ctrl+letter.
        if (const int16_t ch = ControlCharForKey(vk, shift)) input::KeyPress(ch);
        return;
    }
    case SDL_KEYUP: {
        const int16_t vk = sdl::VirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
        if (vk) input::KeyUp(vk, sdl::ShiftState(e.key.keysym.mod));
        return;
    }
    case SDL_TEXTINPUT:
        if (sdl::TextIsShortcut(static_cast<uint16_t>(SDL_GetModState()))) return;
        for (int16_t c : sdl::KeyPressCodes(e.text.text))
            if (c >= 32) input::KeyPress(c);
        return;
    case SDL_SYSWMEVENT: {
        unsigned long xid = 0;
        int x = 0, y = 0;
        uint32_t buttons = 0;
        if (PointerMoveTold(e.syswm.msg, xid, x, y, buttons)) {
            // SDL drops a move to the place in the window that the last move named, which a
            // pointer that moves with its window names each time (a drag the window follows):
            // the form hears it from here. Should SDL pass it on after all, the form hears
            // the same place twice.
            for (auto& [id, w] : byId_)
                if (w->xid == xid && id == lastMoveWindow_ && Point{x, y} == lastMove_) PointerMoved(id, buttons, x, y);
            return;
        }
        if (!PlaceTold(e.syswm.msg, xid, x, y)) return;
        for (auto& [id, w] : byId_)
            if (w->xid == xid) {
                if (Form* f = static_cast<Form*>(w->form.get())) Follow(*f, *w, {x, y});
                return;
            }
        return;
    }
    // SIGTERM and SIGINT arrive as this (SDL's own signal handlers).
    case SDL_QUIT: input::QuitRequested(); return;
    case SDL_WINDOWEVENT: {
        Form* f = FormOf(e.window.windowID);
        if (!f) return;
        Window* w = DataOf(*f);
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: input::CloseRequested(*f); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Stale when the keyboard has moved on since (we focus windows ourselves).
            if (!w || SDL_GetKeyboardFocus() != w->sdl) break;
            // A window that opened by itself, focused by the window manager as it came up:
            // the keys still go to the window the player types in (they follow our active
            // form, not the window the system sends them to).
            if (w->shownUnfocused) break;
            input::Activated(*f);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            SDL_Window* now = SDL_GetKeyboardFocus();
            // The focus it got as it came up is over: the next is the player's (a task
            // bar, a window switcher), and it brings the keys with it.
            if (w && now != w->sdl) w->shownUnfocused = false;
            // Lost to another program, not to one of our windows.
            if (!now || !FormOf(SDL_GetWindowID(now))) input::FocusLost(*f);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (w) w->state = vbMinimized;
            input::StateChanged(*f, vbMinimized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (w && w->state == vbMinimized) {
                w->state = vbNormal;
                input::StateChanged(*f, vbNormal);
            }
            if (w) w->pixelsLost = true;
            f->MarkDirty();
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (w) Follow(*f, *w, {e.window.data1, e.window.data2});
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            if (w) FocusIfWanted(*f, *w);
            [[fallthrough]];
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (w) w->pixelsLost = true;
            f->MarkDirty();
            if (w) NoticeBorders(*f, *w);
            break;
        default: break;
        }
        return;
    }
    default: return;
    }
}

void SdlBackend::PointerMoved(uint32_t windowId, uint32_t buttons, int x, int y) {
    lastMoveWindow_ = windowId;
    lastMove_ = {x, y};
    if (clipping_) Confine();
    Form* f = FormOf(windowId);
    if (!f) return;
    input::MouseMove(*f, sdl::MouseButtons(buttons), sdl::ShiftState(static_cast<uint16_t>(SDL_GetModState())), x, y);
}

Rect SdlBackend::ScreenBounds() {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) return Backend::ScreenBounds();
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

Rect SdlBackend::UsableBounds() {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return ScreenBounds();
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

Point SdlBackend::CursorPos() {
    int x = 0, y = 0;
    if (byId_.empty() || !PointerPlace(byId_.begin()->second->sdl, x, y)) SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

void SdlBackend::SetCursorPos(Point p) { SDL_WarpMouseGlobal(p.x, p.y); }

void SdlBackend::ClipCursor(const Rect* r) {
    Backend::ClipCursor(r);
    clipping_ = r != nullptr && !r->Empty();
    if (clipping_) Confine();
}

void SdlBackend::Confine() {
    const Rect c = CursorClip();
    const Point p = CursorPos();
    const Point q{std::clamp(p.x, c.Left, c.Right - 1), std::clamp(p.y, c.Top, c.Bottom - 1)};
    if (q.x != p.x || q.y != p.y) SDL_WarpMouseGlobal(q.x, q.y);
}

void SdlBackend::SetCursorShape(int16_t pointer) {
    auto it = cursors_.find(pointer);
    if (it == cursors_.end()) it = cursors_.emplace(pointer, SDL_CreateSystemCursor(CursorFor(pointer))).first;
    if (it->second) SDL_SetCursor(static_cast<SDL_Cursor*>(it->second));
}

std::string SdlBackend::ClipboardText() {
    char* t = SDL_GetClipboardText();
    std::string s = t ? Utf8ToCp1252(t) : std::string();
    SDL_free(t);
    return s;
}

void SdlBackend::SetClipboardText(const std::string& cp1252) { SDL_SetClipboardText(Cp1252ToUtf8(cp1252).c_str()); }

void SdlBackend::Flash(Form& form) {
    if (Window* w = DataOf(form)) SDL_FlashWindow(w->sdl, SDL_FLASH_UNTIL_FOCUSED);
}

} // namespace orv
