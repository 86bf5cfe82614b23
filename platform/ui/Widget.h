#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Colour.h"
#include "platform/base/Event.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Keys.h"

namespace orv {

class Form;

// Events with the familiar arguments. Mouse: button (a press or release) or the held
// buttons (a move), shift state, X and Y in the widget's pixels. Keys: the key code or
// character by reference; a handler sets it to 0 to swallow it.
using MouseEvent = Event<int16_t, int16_t, float, float>;
using KeyEvent = Event<int16_t&, int16_t>;
using KeyPressEvent = Event<int16_t&>;

// Everything that lives in a window: the form itself, windowed controls (their own
// drawing surface, focus, keys) and windowless ones (drawn over the container's image).
// Places are in pixels relative to the container. A widget registers with its
// container when made and leaves it when destroyed; containers never own children
// (the system's classes hold their controls as members).
class Widget {
public:
    enum class Kind { Windowed, Windowless };

    Widget(Widget* parent, Kind kind, bool hasSurface);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Widget* Parent() const { return parent_; }
    // The form this widget lives on (itself for a form).
    Form* TopForm();
    const Form* TopForm() const;
    const std::vector<Widget*>& Children() const { return children_; }
    // A descendant by name (the frame reaches the terminal view this way).
    Widget* FindControl(std::string_view name);

    // Place in the container, pixels. A change of size resizes the surface and raises Resize.
    Rect Bounds() const { return bounds_; }
    void SetBounds(const Rect& r);
    // The same in the system's terms, pixels (a form hides these with twips).
    void Move(int left, int top, int width, int height) { SetBounds({left, top, left + width, top + height}); }
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    void SetLeft(int x) { Move(x, bounds_.Top, bounds_.Width(), bounds_.Height()); }
    void SetTop(int y) { Move(bounds_.Left, y, bounds_.Width(), bounds_.Height()); }
    void SetWidth(int w) { Move(bounds_.Left, bounds_.Top, w, bounds_.Height()); }
    void SetHeight(int h) { Move(bounds_.Left, bounds_.Top, bounds_.Width(), h); }
    // Origin in the coordinates of its form.
    Point OriginInForm() const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool e);
    // Visible and enabled up to the form (whose window may be hidden).
    bool Usable() const;
    // The first focusable control inside, in creation order, containers passing it on.
    Widget* FirstFocusable();
    bool Windowed() const { return kind_ == Kind::Windowed; }
    // Whether a click or SetFocus gives it the keyboard.
    bool CanFocus() const { return Windowed() && focusable_; }
    void SetFocus();
    bool HasFocus() const;
    // 0 brings it in front of its siblings, 1 sends it behind them.
    void ZOrder(int position = 0);

    int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(int16_t pointer);
    const FontSpec& Font() const { return font_; }
    virtual void SetFont(const FontSpec& font);
    Colour ForeColor() const { return foreColor_; }
    virtual void SetForeColor(Colour c);
    Colour BackColor() const { return backColor_; }
    virtual void SetBackColor(Colour c);

    // The persistent drawing surface of a windowed widget that has one: what is drawn
    // stays until drawn over and is shown at the next presentation.
    bool HasSurface() const { return hasSurface_; }
    Surface& Image() { return surface_; }
    const Surface& Image() const { return surface_; }
    // Whether the image changed since this was last asked (by the compose of its form's
    // picture, which composes again only what changed).
    bool ImageChanged() const { return hasSurface_ && surface_.Changes() != composedChanges_; }
    bool TakeImageChanged() {
        const bool changed = ImageChanged();
        composedChanges_ = surface_.Changes();
        return changed;
    }
    Dc& hDC() { return dc_; }
    int ScaleWidth() const { return bounds_.Width(); }
    int ScaleHeight() const { return bounds_.Height(); }
    // Clears the surface to the back colour and the print position to the top-left.
    virtual void Cls();
    // Prints at the current position in the fore colour and font; CR LF starts a row.
    void Print(std::string_view text);
    float CurrentX() const;
    float CurrentY() const;
    void SetCurrentX(float x);
    void SetCurrentY(float y);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    // Asks for the window to be shown again with what is drawn now.
    void Refresh();
    // Asks for PaintDue to run once before the window's picture is next composed (the
    // next frame, or a snapshot), however often it is asked until then: a widget whose
    // whole picture changes many times a frame paints only the one that is shown.
    void PaintWhenDue();
    // Runs the paint asked for, if any (the loop and the snapshots call it).
    void PaintIfDue();

    MouseEvent MouseDown, MouseMove, MouseUp;
    Event<> Click, DblClick;
    KeyEvent KeyDown, KeyUp;
    KeyPressEvent KeyPress;
    Event<> GotFocus, LostFocus, Resize;

    // Keeps a connection for as long as the widget lives (for a class's own handlers).
    template <class E, class F>
    void On(E& event, F&& fn) {
        connections_.push_back(std::make_shared<typename E::Connection>(event.Connect(std::forward<F>(fn))));
    }

    // Dies with the widget: dispatch holds one to notice a widget closed by its own handler.
    std::weak_ptr<int> Token() const { return alive_; }

    // The dispatch path: raise the events, then the widget's own behaviour.
    void DispatchMouseDown(int16_t button, int16_t shift, float x, float y);
    void DispatchMouseMove(int16_t buttons, int16_t shift, float x, float y);
    void DispatchMouseUp(int16_t button, int16_t shift, float x, float y);
    void DispatchClick();
    void DispatchDblClick();
    void DispatchKeyDown(int16_t& keyCode, int16_t shift);
    void DispatchKeyPress(int16_t& keyAscii);
    void DispatchKeyUp(int16_t& keyCode, int16_t shift);
    void DispatchFocus(bool got);

    // Whether a point (container pixels) hits this widget for the mouse.
    virtual bool HitTest(int x, int y) const;
    // Windowless widgets paint themselves over the composed image at (x, y), within clip.
    virtual void PaintOver(Surface& /*target*/, int /*x*/, int /*y*/, const Rect& /*clip*/) {}

protected:
    // The widget's own behaviour after the handlers ran (keys not swallowed).
    virtual void OwnMouseDown(int16_t, int16_t, float, float) {}
    virtual void OwnMouseMove(int16_t, int16_t, float, float) {}
    virtual void OwnMouseUp(int16_t, int16_t, float, float) {}
    virtual void OwnKeyDown(int16_t, int16_t) {}
    virtual void OwnKeyPress(int16_t) {}
    virtual void OwnFocus(bool) {}
    // After the size changed, before Resize is raised.
    virtual void SizeChanged() {}
    // The paint PaintWhenDue asked for.
    virtual void PaintDue() {}
    void SetFocusable(bool f) { focusable_ = f; }
    // Marks its area of the form for composing again (any change of what it shows).
    void Invalidate();
    void SyncDc();

private:
    friend class Form;
    void Detach();

    std::string name_;
    Widget* parent_;
    std::vector<Widget*> children_;
    Kind kind_;
    bool hasSurface_;
    bool focusable_;
    Rect bounds_{};
    bool visible_ = true;
    bool enabled_ = true;
    bool paintDue_ = false;
    int16_t mousePointer_ = vbDefault;
    FontSpec font_{};
    Colour foreColor_ = 0;
    Colour backColor_ = 0xFFFFFF;
    Surface surface_;
    uint64_t composedChanges_ = 0;
    Dc dc_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::shared_ptr<void>> connections_;
};

// A widget pointer that notices the widget's end.
class WidgetRef {
public:
    WidgetRef() = default;
    WidgetRef(Widget* w) : p_(w), token_(w ? w->Token() : std::weak_ptr<int>()) {}
    Widget* get() const { return token_.expired() ? nullptr : p_; }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Widget* w) const { return get() == w; }

private:
    Widget* p_ = nullptr;
    std::weak_ptr<int> token_;
};

} // namespace orv
