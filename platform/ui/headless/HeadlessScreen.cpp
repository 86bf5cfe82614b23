/*
 * Implements the test backend. Construction installs it as the backend and installs the box
 * handlers; destruction restores the previous backend. Scripted input resolves a widget and point
 * to the widget's top form and feeds the shared input dispatcher. Every scripted event resets the
 * idle counter that ModalIdle uses to catch a modal window waiting for input no test will send.
 * Advance drives the loop under the virtual clock, and the window-manager and present callbacks
 * only record what they were asked, for tests to read. Failures go to a list and then to the
 * optional hook.
 */
#include "platform/ui/headless/HeadlessScreen.h"

#include <algorithm>

#include "platform/base/Loop.h"
#include "platform/ui/Compose.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/UiState.h"

namespace orv {

namespace {
// A modal window that finds nothing to do for this many turns in a row waits for input
// the test never scripted.
constexpr long kModalIdleLimit = 20000;
// Bounds Settle, and bounds how many turns Advance runs at one instant for ready work, so a source
// that keeps posting work cannot hang a test.
constexpr int kSettleTurns = 1000;
} // namespace

HeadlessScreen::HeadlessScreen() : HeadlessScreen(Options{}) {}

HeadlessScreen::HeadlessScreen(Options options) : options_(options) {
    // Without the virtual clock, clock_ stays null and Advance and Wait fall back to the real
    // clock.
    if (options_.VirtualClock) clock_ = std::make_unique<VirtualClock>();
    // Stays the whole screen until SetUsableBounds changes it.
    usable_ = ScreenBounds();
    cursor_ = {options_.Width / 2, options_.Height / 2};
    // Each test starts with no pointer override left by an earlier one, and the program
    // not ending.
    UiState::Get().screenPointer = vbDefault;
    UiState::Get().ending = false;
    // Taken before SetBackend so the destructor can put it back.
    previous_ = InstalledBackend();
    SetBackend(this);
    // Each request is recorded before it is answered, so MsgBoxes also lists unexpected boxes.
    SetMsgBoxHandler([this](const MsgBoxRequest& r) {
        msgBoxes_.push_back(r);
        if (msgAnswers_.empty()) {
            Fail("unexpected message box: \"" + r.Text + "\"");
            // After the failure the program still gets an answer: No for a Yes/No box, OK
            // otherwise.
            return (r.Buttons & 7) == vbYesNo ? vbNo : vbOK;
        }
        // Answers are consumed first in, first out, whatever the box says.
        const int a = msgAnswers_.front();
        msgAnswers_.pop_front();
        return a;
    });
    SetInputBoxHandler([this](const InputBoxRequest& r) {
        inputBoxes_.push_back(r);
        if (inputAnswers_.empty()) {
            Fail("unexpected input box: \"" + r.Prompt + "\"");
            // An unexpected input box gets an empty answer.
            return std::string();
        }
        std::string a = inputAnswers_.front();
        inputAnswers_.pop_front();
        return a;
    });
}

// The handlers capture this, so they are cleared before the object goes away.
HeadlessScreen::~HeadlessScreen() {
    SetMsgBoxHandler({});
    SetInputBoxHandler({});
    SetBackend(previous_);
}

void HeadlessScreen::Fail(const std::string& what) {
    failures_.push_back(what);
    // The failure is recorded even when no hook is set.
    if (failureHook_) failureHook_(what);
}

// Gives the point in form coordinates. A negative x or y means the centre: a widget 80 by 20 at
// (10,30) in its form, with x = y = -1, gives x = 40, y = 10, hence (50,40).
Point HeadlessScreen::At(Widget& w, int x, int y, Form** form) const {
    *form = w.TopForm();
    const Point o = w.OriginInForm();
    if (x < 0) x = w.Bounds().Width() / 2;
    if (y < 0) y = w.Bounds().Height() / 2;
    return {o.x + x, o.y + y};
}

void HeadlessScreen::Mouse(void (*deliver)(Form&, int16_t, int16_t, int, int), Widget& w, int x, int y,
                           int16_t buttons, int16_t shift) {
    Form* f = nullptr;
    const Point p = At(w, x, y, &f);
    if (!f) return;
    // Input counts as activity for the modal idle check.
    modalIdleTurns_ = 0;
    // The cursor is kept in screen coordinates: the form's top-left corner plus the point.
    cursor_ = {f->Bounds().Left + p.x, f->Bounds().Top + p.y};
    deliver(*f, buttons, shift, p.x, p.y);
}

void HeadlessScreen::Press(Widget& w, int x, int y, int16_t button, int16_t shift) {
    Mouse(input::MouseDown, w, x, y, button, shift);
}

void HeadlessScreen::Release(Widget& w, int x, int y, int16_t button, int16_t shift) {
    Mouse(input::MouseUp, w, x, y, button, shift);
}

void HeadlessScreen::MoveMouse(Widget& w, int x, int y, int16_t buttons, int16_t shift) {
    Mouse(input::MouseMove, w, x, y, buttons, shift);
}

void HeadlessScreen::Click(Widget& w, int x, int y, int16_t button, int16_t shift) {
    // Each step is looked up again: a handler may close the window on the way.
    WidgetRef ref(&w);
    Form* f = nullptr;
    const Point p = At(w, x, y, &f);
    if (!f) return;
    // Tracks the form so each later step stops if a handler closed it.
    WidgetRef form(f);
    const Point o = w.OriginInForm();
    // MoveMouse expects widget-relative coordinates, so the resolved point is turned back into
    // them; the move happens with no buttons held.
    MoveMouse(w, p.x - o.x, p.y - o.y, 0, shift);
    if (!form) return;
    modalIdleTurns_ = 0;
    input::MouseDown(*f, button, shift, p.x, p.y);
    if (!form) return;
    input::MouseUp(*f, button, shift, p.x, p.y);
}

void HeadlessScreen::DoubleClick(Widget& w, int x, int y) {
    WidgetRef ref(&w);
    Click(w, x, y);
    // The second click only happens if the first left the widget alive.
    if (ref) Click(w, x, y);
}

void HeadlessScreen::KeyDown(int16_t keyCode, int16_t shift) {
    modalIdleTurns_ = 0;
    input::KeyDown(keyCode, shift);
}

void HeadlessScreen::KeyUp(int16_t keyCode, int16_t shift) {
    modalIdleTurns_ = 0;
    input::KeyUp(keyCode, shift);
}

void HeadlessScreen::KeyPress(int16_t keyAscii) {
    modalIdleTurns_ = 0;
    input::KeyPress(keyAscii);
}

void HeadlessScreen::Key(int16_t keyCode, int16_t shift) {
    KeyDown(keyCode, shift);
    // A control character (such as one from a Ctrl combination) wins; if there is neither kind of
    // character, no KeyPress is sent.
    int16_t ch = ControlCharForKey(keyCode, shift);
    if (!ch) ch = PlainCharForKey(keyCode, shift);
    if (ch) KeyPress(ch);
    KeyUp(keyCode, shift);
}

void HeadlessScreen::Type(std::string_view text) {
    for (char c : text) {
        int16_t shift = 0;
        // The byte goes through unsigned char so that bytes 128 to 255 stay positive. A key of 0
        // sends the key press alone.
        const int16_t key = KeyForChar(static_cast<unsigned char>(c), &shift);
        if (key) KeyDown(key, shift);
        KeyPress(static_cast<int16_t>(static_cast<unsigned char>(c)));
        if (key) KeyUp(key, shift);
    }
}

void HeadlessScreen::Close(Form& form) {
    modalIdleTurns_ = 0;
    input::CloseRequested(form);
}

void HeadlessScreen::Advance(int64_t ms) {
    modalIdleTurns_ = 0;
    if (!clock_) {
        // Real clock: the loop is pumped until that much wall time has passed.
        const int64_t end = NowMs() + ms;
        while (NowMs() < end) DoEvents();
        return;
    }
    // As the loop sleeps: a socket that became ready or posted work is taken at once,
    // otherwise the clock jumps to what is next due.
    const int64_t target = clock_->Now() + ms;
    int64_t lastTurn = -1;
    int sameInstant = 0;
    for (;;) {
        // Ready work runs without moving the clock, for at most kSettleTurns turns at one instant;
        // after that only deadlines are followed.
        if (sameInstant < kSettleTurns && WaitForWork(0)) {
            ++sameInstant;
        } else {
            const int64_t next = NextLoopDeadline();
            // The loop ends when there is no deadline left, or the next one falls past the target.
            if (next < 0 || next > target) break;
            // The count resets only when the clock really moves, so an overdue deadline does not
            // reset it.
            if (next > clock_->Now()) sameInstant = 0;
            // The max keeps the clock from going back for a deadline already past.
            clock_->Set(std::max(next, clock_->Now()));
        }
        DoEventsOnce();
        lastTurn = clock_->Now();
    }
    // A handler that waited inside may have moved the clock past the target already.
    clock_->Set(std::max(target, clock_->Now()));
    // A last turn runs at the target unless one already ran at that instant. For example,
    // Advance(100) with one timer due at 40 sets the clock to 40 and runs a turn, then breaks,
    // sets the clock to 100 and runs one more turn.
    if (lastTurn != clock_->Now()) DoEventsOnce();
}

void HeadlessScreen::Settle() {
    // Stops at the first turn that returns false, or after kSettleTurns turns.
    for (int i = 0; i < kSettleTurns && DoEventsOnce(); ++i) {
    }
}

Surface HeadlessScreen::Snapshot(const Widget& w) const { return orv::Snapshot(w); }

void HeadlessScreen::Present(Form& form, const Surface& image, const Rect& changed) {
    presents_.push_back({&form, changed, NowMs()});
    // operator[] creates an empty surface on the first present. A size change replaces the
    // surface, dropping its earlier pixels.
    Surface& shown = shown_[&form];
    if (shown.Width() != image.Width() || shown.Height() != image.Height()) shown = Surface(image.Width(), image.Height());
    // Only the changed rectangle is copied, to the same place, clipped to the window.
    CopyPixels(shown, changed.Left, changed.Top, image, changed, shown.Bounds());
}

Surface HeadlessScreen::Shown(const Form& form) const {
    auto it = shown_.find(&form);
    return it == shown_.end() ? Surface() : it->second;
}

Surface HeadlessScreen::SnapshotScreen() const {
    // Parts no form covers keep the value the surface is made with.
    Surface out(options_.Width, options_.Height, 0);
    for (Form* f : Forms()) {
        // Hidden and minimized forms are left out; a later form paints over an earlier one.
        if (!f->Visible() || f->WindowState() == vbMinimized) continue;
        Surface img = ComposeForm(*f);
        CopyPixels(out, f->Bounds().Left, f->Bounds().Top, img, img.Bounds(), out.Bounds());
    }
    return out;
}

void HeadlessScreen::ExpectMsgBox(int answer) { msgAnswers_.push_back(answer); }
void HeadlessScreen::ExpectInputBox(const std::string& answer) { inputAnswers_.push_back(answer); }

// The virtual clock stands still while the loop sleeps: the sleep only yields (Advance
// moves the clock). On the real clock a millisecond at most: tests poll conditions
// other threads change without waking the loop.
void HeadlessScreen::Wait(int timeoutMs) {
    if (clock_) {
        SleepBrieflyMs(1);
        return;
    }
    // Real clock: waits at most 1 ms, so Wait(-1) and Wait(500) wait 1 ms and Wait(0) only polls.
    WaitForWork(timeoutMs < 0 || timeoutMs > 1 ? 1 : timeoutMs);
}

bool HeadlessScreen::ModalIdle(Form& modal) {
    // Counts idle turns since the last scripted input. At the limit it reports and resets the
    // count, so a later modal wait starts fresh.
    if (++modalIdleTurns_ < kModalIdleLimit) return true;
    modalIdleTurns_ = 0;
    Fail("modal window \"" + modal.Caption() + "\" waited for input that was never scripted");
    return false;
}

// There is no native input, so nothing is pumped.
bool HeadlessScreen::PumpInput() { return false; }

// The owner is read at the moment of the change.
void HeadlessScreen::WindowOwnerChanged(Form& form) { ownerChanges_.push_back({&form, form.Owner()}); }

void HeadlessScreen::WindowPlaced(Form& form) { placements_.push_back({&form, form.Bounds()}); }

void HeadlessScreen::SetWindowBorders(Form& form, const Thickness& borders) {
    borders_[&form] = borders;
    // The form is told after the store, so reading WindowBorders from there sees the new value.
    input::BordersChanged(form);
}

Thickness HeadlessScreen::WindowBorders(Form& form) {
    auto it = borders_.find(&form);
    // A form whose borders were never set gets a default Thickness.
    return it == borders_.end() ? Thickness{} : it->second;
}

} // namespace orv
