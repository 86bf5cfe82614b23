/*
 * Forwards screen, clipboard and caret calls to the current backend, and computes some placement
 * itself. TaskbarRect and CascadePlace derive geometry from the screen and the work area. The
 * caret functions keep their state in UiState and refresh the owning widget around each change.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/Rounding.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Backend.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiState.h"

namespace orv {

namespace screen {
int TwipsPerPixelX() { return kTwipsPerPixel; }
int TwipsPerPixelY() { return kTwipsPerPixel; }
int WidthTwips() { return Bounds().Width() * kTwipsPerPixel; }
int HeightTwips() { return Bounds().Height() * kTwipsPerPixel; }
Rect Bounds() { return CurrentBackend().ScreenBounds(); }

Rect WorkArea() {
    Rect w = Intersect(CurrentBackend().UsableBounds(), Bounds());
    // A usable area that misses the screen falls back to the whole screen.
    return w.Empty() ? Bounds() : w;
}

Rect TaskbarRect() {
    const Rect s = Bounds();
    const Rect w = WorkArea();
    // The widest strip the work area leaves free along one edge.
    Rect best{};
    // Keeps the largest non-empty candidate, with area computed in long; on equal areas the
    // earlier candidate wins.
    auto consider = [&](Rect r) {
        if (!r.Empty() && static_cast<long>(r.Width()) * r.Height() > static_cast<long>(best.Width()) * best.Height())
            best = r;
    };
    // Bottom, top, left and right strips in turn; a work area equal to the screen leaves all four
    // empty, so the result is an empty rectangle.
    consider({s.Left, w.Bottom, s.Right, s.Bottom});
    consider({s.Left, s.Top, s.Right, w.Top});
    consider({s.Left, s.Top, w.Left, s.Bottom});
    consider({w.Right, s.Top, s.Right, s.Bottom});
    return best;
}

// Starts centred in the work area, or at its edge when the window is larger: a width of 200 in 800
// starts 300 in.
Point CascadePlace(int width, int height, const Rect& workArea, const std::vector<Point>& taken) {
    Point p{workArea.Left + std::max(0, (workArea.Width() - width) / 2),
            workArea.Top + std::max(0, (workArea.Height() - height) / 2)};
    auto covers = [&p](const Point& q) {
        return std::abs(q.x - p.x) < kCascadeStep && std::abs(q.y - p.y) < kCascadeStep;
    };
    // Bounded: a work area full of windows ends the walk wherever it is.
    for (size_t i = 0; i <= taken.size() && std::any_of(taken.begin(), taken.end(), covers); ++i) {
        // Each step moves diagonally, and a window that would cross the right or bottom edge wraps
        // to that edge's start. The walk stops once no taken point lies within kCascadeStep on
        // both axes, or after taken.size() + 1 steps.
        p.x += kCascadeStep;
        p.y += kCascadeStep;
        if (p.x + width > workArea.Right) p.x = workArea.Left;
        if (p.y + height > workArea.Bottom) p.y = workArea.Top;
    }
    return p;
}

// Only other visible, non-popup forms that also use default placement count as taken, by their
// top-left corner.
Point DefaultPlaceFor(const Form& form) {
    std::vector<Point> taken;
    for (Form* f : UiState::Get().forms)
        if (f != &form && f->Visible() && f->DefaultPlace() && !f->Popup())
            taken.push_back({f->Bounds().Left, f->Bounds().Top});
    return CascadePlace(form.Bounds().Width(), form.Bounds().Height(), WorkArea(), taken);
}

Point CursorPos() { return CurrentBackend().CursorPos(); }
void ClipCursor(const Rect* r) { CurrentBackend().ClipCursor(r); }
int16_t MousePointer() { return UiState::Get().screenPointer; }
void SetMousePointer(int16_t pointer) {
    UiState::Get().screenPointer = pointer;
    UiState::UpdatePointer();
}
Thickness WindowBorders(Form& form) { return CurrentBackend().WindowBorders(form); }
void FlashWindow(Form& form) { CurrentBackend().Flash(form); }
void Beep() { sys::Beep(); }
} // namespace screen

namespace clipboard {
std::string GetText() { return CurrentBackend().ClipboardText(); }
void SetText(const std::string& text) { CurrentBackend().SetClipboardText(text); }
void Clear() { CurrentBackend().SetClipboardText({}); }
} // namespace clipboard

namespace caret {
namespace {
void Changed() {
    if (Widget* w = UiState::Get().caretOwner.get()) w->Refresh();
}
} // namespace

void Create(Widget& owner, int width, int height) {
    // Refreshing before the owner changes redraws the old owner without its caret.
    Changed();
    auto& st = UiState::Get();
    st.caretOwner = WidgetRef(&owner);
    // Width 0 is the thin caret: one pixel.
    st.caretPlace = {0, 0, width > 0 ? width : 1, height};
    // A new caret stays hidden until Show.
    st.caretVisible = false;
}

void SetPos(int x, int y) {
    auto& st = UiState::Get();
    st.caretPlace = {x, y, x + st.caretPlace.Width(), y + st.caretPlace.Height()};
    Changed();
}

void Show() {
    UiState::Get().caretVisible = true;
    Changed();
}

void Hide() {
    UiState::Get().caretVisible = false;
    Changed();
}

void Destroy() {
    Changed();
    auto& st = UiState::Get();
    st.caretOwner = WidgetRef();
    st.caretVisible = false;
}

Widget* Owner() { return UiState::Get().caretOwner.get(); }
Rect Place() { return UiState::Get().caretPlace; }
// The caret shows only while its owner exists and has the focus, whatever Show set.
bool Visible() {
    auto& st = UiState::Get();
    Widget* w = st.caretOwner.get();
    return st.caretVisible && w && w->HasFocus();
}
} // namespace caret

} // namespace orv
