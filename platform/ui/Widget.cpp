/*
 * Keeps the widget tree. Each widget adds itself to its parent's child list when made and removes
 * itself when destroyed, leaving its own children without a parent rather than deleting them.
 * Changes of place, visibility, colours or font mark the widget's area of its form dirty through
 * Invalidate. The Dispatch methods raise the public events first and then the widget's own
 * behaviour. They hold a token so that a handler which destroys the widget stops the rest, and for
 * keys the own behaviour is skipped once a handler has zeroed the key.
 */
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiState.h"

namespace orv {

Widget::Widget(Widget* parent, Kind kind, bool hasSurface)
    : parent_(parent), kind_(kind), hasSurface_(hasSurface), focusable_(kind == Kind::Windowed) {
    if (parent_) {
        parent_->children_.push_back(this);
        // A new child starts with its container's font.
        font_ = parent_->font_;
    }
    dc_.SetBkMode(BkMode::Transparent);
    // Only a widget with a surface points its DC at it.
    if (hasSurface_) dc_.SelectSurface(&surface_);
    SyncDc();
}

Widget::~Widget() {
    // Expired first, so every WidgetRef and dispatch token sees this widget as gone for the rest
    // of the teardown.
    alive_.reset();
    // Children are left without a parent, not destroyed: containers do not own them.
    for (Widget* c : children_) c->parent_ = nullptr;
    Detach();
    if (Form* f = TopForm()) f->MarkDirty();
}

void Widget::Detach() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

Form* Widget::TopForm() {
    Widget* w = this;
    while (w->parent_) w = w->parent_;
    // Null when the root of the chain is not a form.
    return dynamic_cast<Form*>(w);
}

const Form* Widget::TopForm() const { return const_cast<Widget*>(this)->TopForm(); }

Widget* Widget::FindControl(std::string_view name) {
    for (Widget* c : children_) {
        if (c->name_ == name) return c;
        if (Widget* d = c->FindControl(name)) return d;
    }
    return nullptr;
}

void Widget::SetBounds(const Rect& r) {
    // Negative widths and heights become 0, so right and bottom are never less than left and top.
    Rect n{r.Left, r.Top, r.Left + std::max(0, r.Width()), r.Top + std::max(0, r.Height())};
    if (n == bounds_) return;
    const bool resized = n.Width() != bounds_.Width() || n.Height() != bounds_.Height();
    // Invalidated before and after the change, so both the old area and the new one are composed
    // again.
    Invalidate();
    bounds_ = n;
    if (resized) {
        if (hasSurface_) surface_.Resize(n.Width(), n.Height(), backColor_);
        auto t = Token();
        SizeChanged();
        // SizeChanged or a Resize handler may destroy the widget; the token stops any use of it
        // after that.
        if (t.expired()) return;
        Resize();
        if (t.expired()) return;
    }
    Invalidate();
}

Point Widget::OriginInForm() const {
    Point p{};
    // Offsets are summed up to the root but not including it, so a form's origin is (0,0).
    for (const Widget* w = this; w->parent_; w = w->parent_) {
        p.x += w->bounds_.Left;
        p.y += w->bounds_.Top;
    }
    return p;
}

void Widget::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Invalidate();
}

void Widget::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    Invalidate();
}

bool Widget::Usable() const {
    // A form's own visibility is its window's: its controls stay usable while it is hidden.
    for (const Widget* w = this; w; w = w->parent_)
        if ((!w->visible_ && w->parent_) || !w->enabled_) return false;
    return true;
}

Widget* Widget::FirstFocusable() {
    for (Widget* c : children_) {
        // Hidden or disabled children, and everything inside them, are skipped.
        if (!c->visible_ || !c->enabled_) continue;
        // A container with focusable controls passes the focus on to them.
        if (Widget* d = c->FirstFocusable()) return d;
        if (c->CanFocus()) return c;
    }
    return nullptr;
}

void Widget::SetFocus() {
    Form* f = TopForm();
    if (!f) return;
    Widget* to = this;
    if (this != f) {
        // A container hands the focus to its first focusable control; with none, the container
        // itself must be able to take focus and be usable.
        if (Widget* inner = FirstFocusable()) to = inner;
        if (!to->CanFocus() || !to->Usable()) return;
    }
    // On a hidden or unloaded form, or one a modal window blocks, this only chooses where
    // the focus goes when it is next active: a blocked window never takes the keyboard.
    UiState::MoveFocus(*f, to);
    if (!f->Active() && AcceptsInput(*f)) f->Activate();
}

bool Widget::HasFocus() const {
    const Form* f = TopForm();
    // True only on the active form, so the focus remembered by an inactive form does not count.
    return f && f->Active() && f->FocusedWidget() == this;
}

void Widget::ZOrder(int position) {
    // A top-level form has no siblings here: position 0 activates it and any other position does
    // nothing.
    if (auto* f = dynamic_cast<Form*>(this); f && !parent_) {
        if (position == 0) f->Activate();
        return;
    }
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The end of the child list is the front.
    if (position == 0)
        sib.push_back(this);
    else
        sib.insert(sib.begin(), this);
    Invalidate();
}

void Widget::SetMousePointer(int16_t pointer) {
    mousePointer_ = pointer;
    // Shown at once when the pointer is over this widget or one inside it.
    for (Widget* w = UiState::Get().hovered.get(); w; w = w->parent_)
        if (w == this) {
            UiState::UpdatePointer();
            break;
        }
}

void Widget::SetFont(const FontSpec& font) {
    font_ = font;
    SyncDc();
    Invalidate();
}

void Widget::SetForeColor(Colour c) {
    // Only the low 24 bits are kept.
    foreColor_ = c & 0xFFFFFF;
    SyncDc();
    Invalidate();
}

void Widget::SetBackColor(Colour c) {
    backColor_ = c & 0xFFFFFF;
    SyncDc();
    Invalidate();
}

void Widget::SyncDc() {
    dc_.SetFont(font_);
    dc_.SetTextColour(foreColor_);
    // The pen takes the new colour and keeps its width.
    dc_.SetPen(foreColor_, dc_.PenWidth());
    dc_.SetBkColour(backColor_);
}

void Widget::Cls() {
    if (!hasSurface_) return;
    surface_.Fill(backColor_);
    dc_.MoveTo(0, 0);
    Invalidate();
}

void Widget::Print(std::string_view text) {
    dc_.Print(text);
    Invalidate();
}

float Widget::CurrentX() const { return static_cast<float>(dc_.CurrentPosition().x); }
float Widget::CurrentY() const { return static_cast<float>(dc_.CurrentPosition().y); }
// Rounded to the nearest pixel, with halves away from zero.
void Widget::SetCurrentX(float x) { dc_.MoveTo(static_cast<int>(std::lround(x)), dc_.CurrentPosition().y); }
void Widget::SetCurrentY(float y) { dc_.MoveTo(dc_.CurrentPosition().x, static_cast<int>(std::lround(y))); }
int Widget::TextWidth(std::string_view text) { return dc_.TextWidth(text); }
int Widget::TextHeight(std::string_view text) { return dc_.TextHeight(text); }

void Widget::Refresh() { Invalidate(); }

void Widget::PaintWhenDue() {
    Invalidate();
    // The area is invalidated on every call, but the widget is queued only once until PaintIfDue
    // clears the flag.
    if (paintDue_) return;
    paintDue_ = true;
    UiState::Get().duePaints.emplace_back(this);
}

void Widget::PaintIfDue() {
    if (!paintDue_) return;
    // Cleared before painting, so a PaintWhenDue made from within PaintDue queues the widget
    // again.
    paintDue_ = false;
    PaintDue();
}

void Widget::Invalidate() {
    Form* f = TopForm();
    if (!f) return;
    const Point o = OriginInForm();
    // Marks the area in form coordinates: a 50x20 control at (10,5) inside a frame at (100,40)
    // marks (110,45)-(160,65).
    f->MarkDirty({o.x, o.y, o.x + bounds_.Width(), o.y + bounds_.Height()});
}

bool Widget::HitTest(int x, int y) const { return bounds_.Contains(x, y); }

void Widget::DispatchMouseDown(int16_t button, int16_t shift, float x, float y) {
    auto t = Token();
    MouseDown(button, shift, x, y);
    if (!t.expired()) OwnMouseDown(button, shift, x, y);
}

void Widget::DispatchMouseMove(int16_t buttons, int16_t shift, float x, float y) {
    auto t = Token();
    MouseMove(buttons, shift, x, y);
    if (!t.expired()) OwnMouseMove(buttons, shift, x, y);
}

void Widget::DispatchMouseUp(int16_t button, int16_t shift, float x, float y) {
    auto t = Token();
    MouseUp(button, shift, x, y);
    if (!t.expired()) OwnMouseUp(button, shift, x, y);
}

// Click, double-click and key-up raise only the handlers and have no own-behaviour step.
void Widget::DispatchClick() { Click(); }
void Widget::DispatchDblClick() { DblClick(); }

void Widget::DispatchKeyDown(int16_t& keyCode, int16_t shift) {
    auto t = Token();
    KeyDown(keyCode, shift);
    // The own behaviour runs only if the widget survived the handlers and no handler set the key
    // to 0.
    if (!t.expired() && keyCode != 0) OwnKeyDown(keyCode, shift);
}

void Widget::DispatchKeyPress(int16_t& keyAscii) {
    auto t = Token();
    KeyPress(keyAscii);
    if (!t.expired() && keyAscii != 0) OwnKeyPress(keyAscii);
}

void Widget::DispatchKeyUp(int16_t& keyCode, int16_t shift) { KeyUp(keyCode, shift); }

void Widget::DispatchFocus(bool got) {
    auto t = Token();
    // For focus the order is reversed: the own behaviour, such as a text box's redraw, runs before
    // GotFocus or LostFocus.
    OwnFocus(got);
    if (t.expired()) return;
    if (got)
        GotFocus();
    else
        LostFocus();
}

} // namespace orv
