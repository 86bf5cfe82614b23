#pragma once
// What SDL does not do for a window and the native system does: kept apart from the
// backend, since the system's headers define names that clash with ours.
struct SDL_Window;

namespace orv {

// Takes away the window's owner (SDL can give one but not remove it): on X11 the window
// is no longer transient for any other. Elsewhere nothing happens.
void ForgetOwner(SDL_Window* window);

} // namespace orv
