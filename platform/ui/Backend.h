#pragma once
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

namespace orv {

class Form;

// What a backend does for the portable layer: it translates native input into calls
// to the dispatcher (Input.h), shows the composed image of each visible form, and
// answers the screen services. The portable code never includes a backend header.
class Backend {
public:
    virtual ~Backend() = default;

    // Delivers pending native input through the dispatcher; true when anything came.
    virtual bool PumpInput() { return false; }
    // The loop's sleep: until native input, a poller's socket or posted work
    // (WaitForWork), or `timeoutMs` (-1: no limit).
    virtual void Wait(int timeoutMs);
    // Whether the loop should compose and present the dirty forms this turn.
    virtual bool PresentDue() { return false; }
    // In how many ms PresentDue turns true (0: now); -1 for a backend that never presents.
    virtual int PresentDelayMs() { return -1; }
    // `changed`: the part of the image that can differ from the one presented last.
    virtual void Present(Form& /*form*/, const Surface& /*image*/, const Rect& /*changed*/) {}

    // The life of a form's window.
    virtual void WindowShown(Form&) {}
    virtual void WindowHidden(Form&) {}
    virtual void WindowPlaced(Form&) {} // moved, resized, caption, on-top, state
    virtual void WindowRaised(Form&) {} // activated: in front, with the keyboard
    virtual void WindowOwnerChanged(Form&) {} // given an owner, or its owner taken away
    virtual void WindowDestroyed(Form&) {}
    // What the window manager draws around the window, pixels thick on each side; a
    // change is told through input::BordersChanged.
    virtual Thickness WindowBorders(Form&) { return {}; }

    // A modal loop found nothing to do this turn; false ends the modal window (the
    // headless backend uses it to end a test that waits for input nobody scripted).
    virtual bool ModalIdle(Form& /*modal*/) { return true; }

    // Screen services, in pixels.
    virtual Rect ScreenBounds() { return {0, 0, 1024, 768}; }
    virtual Rect UsableBounds() { return ScreenBounds(); }
    virtual Point CursorPos() { return cursor_; }
    virtual void SetCursorPos(Point p) { cursor_ = p; }
    virtual void ClipCursor(const Rect* r) { clip_ = r ? *r : Rect{}; }
    Rect CursorClip() const { return clip_; }
    virtual void SetCursorShape(int16_t /*pointer*/) {}
    virtual std::string ClipboardText() { return clipboard_; }
    virtual void SetClipboardText(const std::string& cp1252) { clipboard_ = cp1252; }
    virtual void Flash(Form& /*form*/) {}

protected:
    Point cursor_{};
    Rect clip_{};
    std::string clipboard_;
};

// Installs the backend (nullptr: the built-in one that shows nothing).
void SetBackend(Backend* backend);
Backend& CurrentBackend();
// The installed backend, nullptr for the built-in one.
Backend* InstalledBackend();

} // namespace orv
