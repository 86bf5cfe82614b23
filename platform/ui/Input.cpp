#include "platform/ui/Input.h"

#include <cstdlib>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiState.h"

namespace orv::input {

namespace {
constexpr int64_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

// x, y in w's own pixels. Windowed children lie over windowless ones.
Widget* Hit(Widget* w, int x, int y) {
    const auto& kids = w->Children();
    for (int pass = 0; pass < 2; ++pass) {
        const bool windowed = pass == 0;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Widget* c = *it;
            if (c->Windowed() != windowed || !c->Visible() || !c->HitTest(x, y)) continue;
            if (!c->Enabled()) {
                if (windowed) return nullptr; // a disabled window swallows the mouse
                continue;
            }
            if (!windowed) return c;
            return Hit(c, x - c->Bounds().Left, y - c->Bounds().Top);
        }
    }
    return w;
}

Point Local(Widget* w, int x, int y) {
    Point o = w->OriginInForm();
    return {x - o.x, y - o.y};
}

// A point of `form` in the pixels of the form holding `w`: the system may report the
// moves and the release of a captured press on another of our windows.
Point Local(Widget* w, Form& form, int x, int y) {
    if (Form* top = w->TopForm(); top && top != &form) {
        x += form.Bounds().Left - top->Bounds().Left;
        y += form.Bounds().Top - top->Bounds().Top;
    }
    return Local(w, x, y);
}

Widget* KeyTarget(Form** form) {
    *form = ActiveForm();
    if (!*form || !AcceptsInput(**form)) return nullptr;
    return (*form)->FocusedWidget();
}

// Input to a window a modal one blocks: the modal window comes to the front with the
// keyboard, each time (the window manager may have put the other above it).
void ShowModalInstead() {
    Form* m = ModalForm();
    if (!m) return;
    if (m->Active())
        CurrentBackend().WindowRaised(*m);
    else
        m->Activate();
}
} // namespace

Widget* HitTest(Form& form, int x, int y) { return Hit(&form, x, y); }

Widget* Capture() { return UiState::Get().capture.get(); }

int16_t PointerFor(Widget* w) {
    for (; w; w = w->Parent())
        if (w->MousePointer() != vbDefault) return w->MousePointer();
    return vbDefault;
}

void MouseDown(Form& form, int16_t button, int16_t shift, int x, int y) {
    auto& st = UiState::Get();
    if (!AcceptsInput(form)) {
        ShowModalInstead();
        return;
    }
    WidgetRef keepForm(&form);
    if (!form.Active()) form.Activate();
    if (!keepForm || !AcceptsInput(form)) return;
    Widget* target = st.capture.get();
    if (!target || target->TopForm() != &form) target = HitTest(form, x, y);
    if (!target) return;
    WidgetRef ref(target);
    if (target != &form && target->CanFocus() && !target->HasFocus()) target->SetFocus();
    if (!ref) return;

    if (!st.capture.get()) st.heldButtons = 0;
    st.capture = ref;
    st.heldButtons = static_cast<int16_t>(st.heldButtons | button);
    const Point p = Local(target, x, y);
    const int64_t now = NowMs();
    const bool second = !st.secondPress && st.lastPress == target && st.lastPressButton == button &&
                        now - st.lastPressMs <= kDoubleClickMs &&
                        std::abs(p.x - st.lastPressAt.x) <= kDoubleClickSlop &&
                        std::abs(p.y - st.lastPressAt.y) <= kDoubleClickSlop &&
                        target->DblClick.HasHandlers();
    if (second) {
        // The second press of a double-click raises DblClick in place of MouseDown.
        st.secondPress = true;
        st.lastPress = WidgetRef();
        target->DispatchDblClick();
        return;
    }
    st.secondPress = false;
    st.lastPress = ref;
    st.lastPressMs = now;
    st.lastPressAt = p;
    st.lastPressButton = button;
    target->DispatchMouseDown(button, shift, static_cast<float>(p.x), static_cast<float>(p.y));
}

void MouseMove(Form& form, int16_t buttons, int16_t shift, int x, int y) {
    auto& st = UiState::Get();
    Widget* target = st.capture.get();
    if (!target && AcceptsInput(form)) target = HitTest(form, x, y);
    st.hovered = WidgetRef(target);
    UiState::UpdatePointer();
    if (!target) return;
    const Point p = Local(target, form, x, y);
    target->DispatchMouseMove(buttons, shift, static_cast<float>(p.x), static_cast<float>(p.y));
}

void MouseUp(Form& form, int16_t button, int16_t shift, int x, int y) {
    auto& st = UiState::Get();
    Widget* target = st.capture.get();
    if (!target) {
        if (!AcceptsInput(form)) return;
        target = HitTest(form, x, y);
    }
    if (!target) return;
    st.heldButtons = static_cast<int16_t>(st.heldButtons & ~button);
    if (st.heldButtons == 0) st.capture = WidgetRef();
    const bool afterDouble = st.secondPress;
    st.secondPress = false;
    WidgetRef ref(target);
    const Point p = Local(target, form, x, y);
    target->DispatchMouseUp(button, shift, static_cast<float>(p.x), static_cast<float>(p.y));
    if (!ref || afterDouble || button != vbLeftButton) return;
    // A click is a left release over the widget that was pressed.
    const Rect b = target->Bounds();
    if (p.x >= 0 && p.y >= 0 && p.x < b.Width() && p.y < b.Height()) target->DispatchClick();
}

namespace {
// The key goes to the form first when it previews keys; a zeroed key stops there.
// A window that closes on a key-down must not pass the rest of that key (its
// character, its release) to the window that becomes active.
enum class KeyPhase { Down, Press, Up };

template <class... Extra>
void DeliverKey(KeyPhase phase, void (Widget::*dispatch)(int16_t&, Extra...), int16_t key, Extra... extra) {
    auto& st = UiState::Get();
    Form* form = nullptr;
    Widget* target = KeyTarget(&form);
    if (phase == KeyPhase::Down) {
        st.keyForm = WidgetRef(form);
    } else if (Widget* owner = st.keyForm.get(); owner && owner != form) {
        if (phase == KeyPhase::Up) st.keyForm = WidgetRef();
        return;
    }
    if (phase == KeyPhase::Up) st.keyForm = WidgetRef();
    if (!target) return;
    WidgetRef ref(target);
    if (form->KeyPreview() && target != form) {
        WidgetRef keepForm(form);
        (form->*dispatch)(key, extra...);
        // Swallowed, or the form closed on it.
        if (key == 0 || !keepForm || !AcceptsInput(*form)) return;
    }
    if (Widget* t = ref.get()) (t->*dispatch)(key, extra...);
}
} // namespace

void KeyDown(int16_t keyCode, int16_t shift) { DeliverKey(KeyPhase::Down, &Widget::DispatchKeyDown, keyCode, shift); }
void KeyPress(int16_t keyAscii) { DeliverKey(KeyPhase::Press, &Widget::DispatchKeyPress, keyAscii); }
void KeyUp(int16_t keyCode, int16_t shift) { DeliverKey(KeyPhase::Up, &Widget::DispatchKeyUp, keyCode, shift); }

namespace {
// An open menu (a popup form) closes on the player's own press elsewhere, which
// activates that window here. The system's activation of another of our windows while
// a menu is open is the window manager's late answer (to the click that opened the
// menu, or its focus fallback after the last one closed), and the system's focus loss
// during a press held in the menu is no choice of the player's: neither closes it.
bool MenuKeepsTheFocus(const Form& other) {
    auto& st = UiState::Get();
    auto* active = static_cast<Form*>(st.active.get());
    if (!active || !active->Popup()) return false;
    if (active != &other) return true;
    Widget* held = st.capture.get();
    return held && held->TopForm() == active;
}
} // namespace

void Activated(Form& form) {
    if (MenuKeepsTheFocus(form)) return;
    if (AcceptsInput(form))
        form.Activate();
    else
        ShowModalInstead();
}

void KeyAt(Form& form) {
    if (!AcceptsInput(form)) ShowModalInstead();
}

void FocusLost(Form& form) {
    if (UiState::Get().active == &form && !MenuKeepsTheFocus(form)) UiState::Deactivate();
}

void CloseRequested(Form& form) {
    if (AcceptsInput(form)) form.Unload(vbFormControlMenu);
}

void QuitRequested() {
    // The code still on the stack goes on once the windows are gone: a box it raises, or
    // a window unloaded under its own handler that it shows again, would wait for a
    // player nobody asked, and the program would not end. Nothing is shown any more,
    // unless a window refuses to close and the program goes on.
    UiState::Get().ending = true;
    std::vector<WidgetRef> order;
    const std::vector<Form*> forms = Forms();
    for (int ownerless = 1; ownerless >= 0; --ownerless)
        for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            if (((*it)->Owner() == nullptr || (*it)->IsModal()) == (ownerless == 1)) order.emplace_back(*it);
    // Each unload may close or destroy others: only those still loaded are asked.
    for (auto& ref : order)
        if (auto* f = static_cast<Form*>(ref.get()); f && f->Loaded()) f->Unload(vbAppTaskManager);
    UiState::Get().ending = Forms().empty();
}

void StateChanged(Form& form, int16_t windowState) { form.SetWindowState(windowState); }

void BordersChanged(Form& form) { form.BordersChanged(); }

} // namespace orv::input
