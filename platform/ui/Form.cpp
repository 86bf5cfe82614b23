/*
 * Manages a form's lifetime and window state over the shared UiState lists and the current
 * backend. Load registers the form and raises LoadEvent. Show loads it when needed, makes it
 * visible and tells the backend; a modal show also pushes it on the modal stack and pumps events
 * until it is hidden or unloaded. Hide and Unload undo this, release mouse capture and pass
 * activation to UiState::NextActive. Handlers can destroy the form in the middle of a call, so
 * each step that runs events takes a Token first and stops once it has expired.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Backend.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/UiState.h"

namespace orv {

namespace {
// Rounds to the nearest pixel: at 15 twips per pixel, 100 twips is 6.67, so 7 pixels, which Left()
// reports back as 105 twips.
int TwipsToPixels(int twips) { return RoundHalfEven(static_cast<double>(twips) / kTwipsPerPixel); }
} // namespace

Form::Form() : Widget(nullptr, Kind::Windowed, true) {
    SetBackColor(0xC8D0D4);
    SetBounds({0, 0, 320, 240});
    Widget::SetVisible(false);
}

// Drops every UiState reference to the form. Only a still-loaded form has its window destroyed
// here, because Forget has already done that for an unloaded one.
Form::~Form() {
    auto& st = UiState::Get();
    if (st.active == this) st.active = WidgetRef();
    UiState::Remove(st.forms, this);
    UiState::Remove(st.modal, this);
    if (loaded_) CurrentBackend().WindowDestroyed(*this);
}

int Form::Left() const { return Bounds().Left * kTwipsPerPixel; }
int Form::Top() const { return Bounds().Top * kTwipsPerPixel; }
int Form::Width() const { return Bounds().Width() * kTwipsPerPixel; }
int Form::Height() const { return Bounds().Height() * kTwipsPerPixel; }
// Each setter reads the other three back in twips, which convert to the same pixels, so only the
// changed value moves.
void Form::SetLeft(int twips) { Move(twips, Top(), Width(), Height()); }
void Form::SetTop(int twips) { Move(Left(), twips, Width(), Height()); }
void Form::SetWidth(int twips) { Move(Left(), Top(), twips, Height()); }
void Form::SetHeight(int twips) { Move(Left(), Top(), Width(), twips); }

void Form::Move(int left, int top, int width, int height) {
    MovePixels(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void Form::MovePixels(int left, int top, int width, int height) {
    // SetBounds can run handlers that destroy the form; once the token has expired, no member may
    // be touched.
    auto t = Token();
    SetBounds({left, top, left + width, top + height});
    if (!t.expired()) NotifyPlace();
}

void Form::NotifyPlace() {
    if (loaded_ && Visible()) CurrentBackend().WindowPlaced(*this);
}

void Form::SetCaption(const std::string& caption) {
    caption_ = caption;
    NotifyPlace();
}

void Form::SetVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

// Chooses the owner of a modal form: the active form if it is another non-popup one, else the last
// listed form that accepts input.
Form* OpenedOver(const Form* opening) {
    Form* active = ActiveForm();
    if (active && active != opening && !active->Popup()) return active;
    const std::vector<Form*>& forms = UiState::Get().forms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (*it != opening && !(*it)->Popup() && AcceptsInput(**it)) return *it;
    return nullptr;
}

void Form::Load() {
    if (loaded_) return;
    // Set before LoadEvent so that a Show or Load from the handler does not load a second time.
    loaded_ = true;
    UiState::Raise(UiState::Get().forms, this);
    LoadEvent();
}

void Form::Show(bool modal) { ShowWindow(modal, true); }

void Form::ShowNoActivate() { ShowWindow(false, false); }

void Form::ShowWindow(bool modal, bool activate) {
    if (UiState::Get().ending) return;
    auto t = Token();
    if (!loaded_) Load();
    // The Load handler may have destroyed or unloaded the form.
    if (t.expired() || !loaded_) return;
    auto& st = UiState::Get();
    // Transient for it, so that every window manager keeps it above.
    if (modal && !Owner()) SetOwner(OpenedOver(this));
    if (modal) st.modal.push_back(this);
    // The depth of the modal stack, so a modeless form shown over one open modal form gets level
    // 1.
    modalLevel_ = static_cast<int>(st.modal.size());
    const bool wasVisible = Visible();
    showActivates_ = activate;
    Widget::SetVisible(true);
    UiState::Raise(st.forms, this);
    if (!wasVisible) CurrentBackend().WindowShown(*this);
    MarkDirty();
    if (!shownOnce_) {
        shownOnce_ = true;
        Resize();
        if (t.expired()) return;
    }
    if (activate) Activate();
    if (t.expired() || !modal) return;

    // The loop runs until the form is hidden, unloaded or destroyed; when the backend's ModalIdle
    // returns false, the form is hidden and the loop ends.
    modalRunning_ = true;
    while (!t.expired() && loaded_ && Visible()) {
        if (DoEventsOnce()) continue;
        if (t.expired()) return;
        if (!CurrentBackend().ModalIdle(*this)) {
            Hide();
            break;
        }
        WaitForEvents();
    }
    if (t.expired()) return;
    modalRunning_ = false;
    UiState::Remove(st.modal, this);
    // The windows behind take the keyboard back.
    if (!ActiveForm())
        if (Form* next = UiState::NextActive(this)) next->Activate();
}

void Form::Hide() {
    if (!Visible()) return;
    auto& st = UiState::Get();
    Widget::SetVisible(false);
    // Otherwise a press held on this form would keep its capture after the window is gone.
    if (st.capture.get() && st.capture.get()->TopForm() == this) {
        st.capture = WidgetRef();
        st.heldButtons = 0;
    }
    CurrentBackend().WindowHidden(*this);
    if (st.active == this) {
        UiState::Deactivate();
        if (Form* next = UiState::NextActive(this)) next->Activate();
    }
}

bool Form::Unload(int16_t mode) {
    if (!loaded_) return true;
    // A second Unload from inside QueryUnload or Unload is refused.
    if (unloading_) return false;
    auto t = Token();
    unloading_ = true;
    int16_t cancel = 0;
    QueryUnload(cancel, mode);
    // A form that its own handler destroyed counts as unloaded.
    if (t.expired()) return true;
    if (cancel == 0) UnloadEvent(cancel);
    if (t.expired()) return true;
    if (cancel != 0) {
        unloading_ = false;
        return false;
    }
    Forget();
    unloading_ = false;
    UnloadDone();
    return true;
}

void Form::Forget() {
    // Hides first, so activation moves on and capture is released before the window is destroyed.
    Hide();
    auto& st = UiState::Get();
    loaded_ = false;
    UiState::Remove(st.forms, this);
    if (st.active == this) st.active = WidgetRef();
    focused_ = WidgetRef();
    CurrentBackend().WindowDestroyed(*this);
}

Form* Form::Owner() const { return static_cast<Form*>(owner_.get()); }
void Form::SetOwner(Form* owner) {
    if (Owner() == owner) return;
    owner_ = WidgetRef(owner);
    // A window not made yet takes its owner when it is.
    if (loaded_) CurrentBackend().WindowOwnerChanged(*this);
}

void Form::SetAlwaysOnTop(bool on) {
    onTop_ = on;
    NotifyPlace();
}

void Form::SetWindowState(int16_t state) {
    if (windowState_ == state) return;
    windowState_ = state;
    NotifyPlace();
    // Minimising the active form passes the keyboard to the next form.
    if (state == vbMinimized && Active()) {
        UiState::Deactivate();
        if (Form* next = UiState::NextActive(this)) next->Activate();
    }
}

void Form::Activate() {
    if (!loaded_ || !Visible()) return;
    UiState::ActivateForm(*this);
}

bool Form::Active() const { return UiState::Get().active == this; }

Widget* Form::FocusedWidget() const {
    Widget* w = focused_.get();
    // Falls back to the form when the focused widget is gone, is unusable or now sits on another
    // form.
    if (w && w != this && w->Usable() && w->TopForm() == this) return w;
    return const_cast<Form*>(this);
}

} // namespace orv
