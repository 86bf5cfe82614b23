#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MsgBox.h"

namespace orv {

class Form;
class Widget;

// The test backend: an in-memory screen (1024 x 768 unless set), input scripted by
// widget and point through the same dispatcher the real backend uses, the virtual
// clock, and snapshots of any window or control. Message and input boxes are recorded
// and answered from queues the test fills; a box nobody expected is a failure.
// While it lives it is the backend; its end restores the previous one.
class HeadlessScreen : public Backend {
public:
    struct Options {
        int Width = 1024;
        int Height = 768;
        bool VirtualClock = true;
    };
    HeadlessScreen();
    explicit HeadlessScreen(Options options);
    ~HeadlessScreen() override;

    // The display's usable bounds (the work area); the whole screen by default.
    void SetUsableBounds(const Rect& r) { usable_ = r; }

    // Mouse, at a point in the widget's own pixels (the centre when x or y is -1).
    void Click(Widget& w, int x = -1, int y = -1, int16_t button = 1, int16_t shift = 0);
    void DoubleClick(Widget& w, int x = -1, int y = -1);
    void Press(Widget& w, int x = -1, int y = -1, int16_t button = 1, int16_t shift = 0);
    void Release(Widget& w, int x = -1, int y = -1, int16_t button = 1, int16_t shift = 0);
    void MoveMouse(Widget& w, int x, int y, int16_t buttons = 0, int16_t shift = 0);
    // A key as the keyboard gives it: down, its character (if any), up.
    void Key(int16_t keyCode, int16_t shift = 0);
    void KeyDown(int16_t keyCode, int16_t shift = 0);
    void KeyUp(int16_t keyCode, int16_t shift = 0);
    void KeyPress(int16_t keyAscii);
    // Types single-byte text; characters without a key (accented letters) come as
    // key presses alone, as from an input method.
    void Type(std::string_view text);
    // Asks a window to close, as its close button would.
    void Close(Form& form);

    // Moves the virtual clock, running the loop at every timer's due time on the way and
    // at once for a socket that became ready or work posted meanwhile.
    void Advance(int64_t ms);
    // Runs loop turns until nothing is pending (bounded).
    void Settle();

    // From now on each form has a window that the loop presents its picture to, as the
    // real backend's (at every turn, no throttle of its own); a window keeps only the
    // part of each picture that its present says changed.
    void PresentWindows() { presenting_ = true; }
    // What a form's window shows (empty before its first present).
    Surface Shown(const Form& form) const;
    struct PresentCall {
        const Form* Window = nullptr;
        Rect Changed;
        int64_t AtMs = 0;
    };
    const std::vector<PresentCall>& Presents() const { return presents_; }

    Surface Snapshot(const Widget& w) const;
    // The whole screen: every visible form at its place, back to front.
    Surface SnapshotScreen() const;

    // The boxes.
    void ExpectMsgBox(int answer);
    void ExpectInputBox(const std::string& answer);
    const std::vector<MsgBoxRequest>& MsgBoxes() const { return msgBoxes_; }
    const std::vector<InputBoxRequest>& InputBoxes() const { return inputBoxes_; }
    size_t PendingAnswers() const { return msgAnswers_.size() + inputAnswers_.size(); }
    // Failures: an unexpected box, a modal window left waiting for input nobody
    // scripted. Recorded, and passed to the hook (a test fixture fails the test there).
    const std::vector<std::string>& Failures() const { return failures_; }
    void OnFailure(std::function<void(const std::string&)> hook) { failureHook_ = std::move(hook); }

    // Every owner change a window heard: the form and its new owner (nullptr: none).
    struct OwnerChange {
        const Form* Window = nullptr;
        const Form* Owner = nullptr;
        bool operator==(const OwnerChange&) const = default;
    };
    const std::vector<OwnerChange>& OwnerChanges() const { return ownerChanges_; }
    // The border a window manager draws around the form's window (pixels on each side);
    // the form hears of the change.
    void SetWindowBorders(Form& form, const Thickness& borders);
    // Every window brought to the front, in order.
    const std::vector<const Form*>& Raised() const { return raised_; }
    // Every change of a shown window's place, size, caption, on-top flag or state, with
    // its bounds then, in order: what a window manager would be asked.
    struct Placement {
        const Form* Window = nullptr;
        Rect Bounds;
        bool operator==(const Placement&) const = default;
    };
    const std::vector<Placement>& Placements() const { return placements_; }

    // What the screen services were asked.
    int16_t CursorShape() const { return cursorShape_; }
    int FlashCount() const { return flashes_; }
    Rect CursorClip() const { return Backend::CursorClip(); }

    // Backend.
    void Wait(int timeoutMs) override;
    bool ModalIdle(Form& modal) override;
    Rect ScreenBounds() override { return {0, 0, options_.Width, options_.Height}; }
    Rect UsableBounds() override { return usable_; }
    void SetCursorShape(int16_t pointer) override { cursorShape_ = pointer; }
    void Flash(Form&) override { ++flashes_; }
    bool PumpInput() override;
    void WindowOwnerChanged(Form& form) override;
    void WindowRaised(Form& form) override { raised_.push_back(&form); }
    void WindowPlaced(Form& form) override;
    Thickness WindowBorders(Form& form) override;
    bool PresentDue() override { return presenting_; }
    int PresentDelayMs() override { return presenting_ ? 0 : -1; }
    void Present(Form& form, const Surface& image, const Rect& changed) override;

private:
    void Fail(const std::string& what);
    Point At(Widget& w, int x, int y, Form** form) const;
    void Mouse(void (*deliver)(Form&, int16_t, int16_t, int, int), Widget& w, int x, int y, int16_t buttons,
               int16_t shift);

    Options options_;
    std::unique_ptr<VirtualClock> clock_;
    Rect usable_;
    std::deque<int> msgAnswers_;
    std::deque<std::string> inputAnswers_;
    std::vector<MsgBoxRequest> msgBoxes_;
    std::vector<InputBoxRequest> inputBoxes_;
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> failureHook_;
    int16_t cursorShape_ = 0;
    int flashes_ = 0;
    std::vector<OwnerChange> ownerChanges_;
    std::vector<const Form*> raised_;
    std::vector<Placement> placements_;
    std::map<const Form*, Thickness> borders_;
    bool presenting_ = false;
    std::map<const Form*, Surface> shown_;
    std::vector<PresentCall> presents_;
    long modalIdleTurns_ = 0;
    Backend* previous_ = nullptr;
};

} // namespace orv
