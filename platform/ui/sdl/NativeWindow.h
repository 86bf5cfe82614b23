#pragma once
// What SDL does not do for a window and the native system does: kept apart from the
// backend, since the system's headers define names that clash with ours.
#include <cstdint>

struct SDL_Window;

namespace orv {

// From now on no X protocol error ends the program (Xlib's default handler exits).
// Installed after SDL's video starts, which puts its own in place.
void KeepGoingOnXErrors();

// Whether the window is on screen as far as the X server knows: mapped, and every
// window it sits in mapped too (a focus asked of it before then is refused). True
// where there is no X.
bool Viewable(SDL_Window* window);

// Maps the window and waits at most `ms` for the window manager to put it on screen
// (SDL's own show waits for that without end). True when it is mapped, or where there is
// no X; false when the window manager has not mapped it yet: it comes up later, and the
// map reaches SDL as the window's shown event.
bool MapWithin(SDL_Window* window, int ms);

// Takes back a map the window manager has not answered yet (SDL, not knowing of it,
// would not hide the window).
void Withdraw(SDL_Window* window);

// The descriptor of the X connection the window is shown on, to sleep on until the
// server has input for us; -1 where there is no X. It first sends what waits to go to
// the server (its answers may then come during the sleep) and sets `queued` when input
// has already been read and waits in Xlib's queue: then there must be no sleep.
int DisplayDescriptor(SDL_Window* window, bool& queued);

// Takes away the window's owner (SDL can give one but not remove it): on X11 the window
// is no longer transient for any other. Elsewhere nothing happens.
void ForgetOwner(SDL_Window* window);

// Tells the window manager that the window is a dialog over its owner, or again a
// normal window: a tiling one floats a dialog above the windows it tiles instead of
// giving it a tile (or the whole screen) of its own. Heard only before the window is
// mapped. Elsewhere nothing happens.
void MarkDialog(SDL_Window* window, bool dialog);

// The border a window manager draws around the window without telling it
// (_NET_FRAME_EXTENTS, which SDL reads): the frame it put the window in, measured, and the
// width of that frame's own edge (`edge`). False when it tells, when the window has no
// frame yet, or where there is no X.
bool UntoldBorders(SDL_Window* window, int& left, int& top, int& right, int& bottom, int& edge);

// Where the pointer is on the screen now, asked of the X server (SDL's own answer may be
// one it kept from before a drag). False where there is no X.
bool PointerPlace(SDL_Window* window, int& x, int& y);

// The X window of an SDL window, 0 where there is none.
unsigned long NativeId(SDL_Window* window);

// When the X event an SDL_SYSWMEVENT carries (`msg`, an SDL_SysWMmsg) says where a window
// is now: a ConfigureNotify, the X server's or one the window manager sent to answer a
// request to place the window (which SDL drops when it names the place the last one did).
// Gives that window and its top-left corner on the screen.
bool PlaceTold(const void* msg, unsigned long& window, int& x, int& y);

// When the X event an SDL_SYSWMEVENT carries (`msg`) is a pointer move over a window: that
// window, the pointer's place in it and the buttons held (SDL's button mask).
bool PointerMoveTold(const void* msg, unsigned long& window, int& x, int& y, uint32_t& buttons);

} // namespace orv
