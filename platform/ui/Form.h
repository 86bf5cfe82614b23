#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Widget.h"

namespace orv {

// How an unload came about (QueryUnload's UnloadMode).
constexpr int16_t vbFormControlMenu = 0; // the window's close request
constexpr int16_t vbFormCode = 1;        // Unload called by the program
constexpr int16_t vbAppTaskManager = 3;  // the system asked the program to end

constexpr int16_t vbNormal = 0;
constexpr int16_t vbMinimized = 1;
constexpr int16_t vbMaximized = 2;

// A borderless top-level window with a persistent drawing surface (its hDC). Places
// set through Left, Top, Width, Height and Move are in twips (15 per pixel); the inner
// ScaleWidth and ScaleHeight and everything drawn are in pixels. A form is the same
// object loaded or not: Load raises Load once, Unload raises QueryUnload and Unload
// (each may cancel), hides the window and forgets it; Show loads it when needed.
class Form : public Widget {
public:
    Form();
    ~Form() override;

    // Twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width, int height);
    // Pixels.
    void MovePixels(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    void Load();
    // Modeless returns at once; modal runs a nested loop until the form is hidden or
    // unloaded, while input to the windows shown before it is ignored.
    void Show(bool modal = false);
    // Shows it modeless without taking the keyboard from the window the player types
    // in (a window that opens by itself).
    void ShowNoActivate();
    // Whether the latest Show gives the window the keyboard (the backend reads it).
    bool ShowActivates() const { return showActivates_; }
    void Hide();
    // False when QueryUnload or Unload cancelled.
    bool Unload(int16_t mode = vbFormCode);
    bool Loaded() const { return loaded_; }
    bool IsModal() const { return modalRunning_; }
    void SetVisible(bool v) override;

    // An owned window stays above its owner; a change reaches the window at once.
    Form* Owner() const;
    void SetOwner(Form* owner);
    bool AlwaysOnTop() const { return onTop_; }
    void SetAlwaysOnTop(bool on);
    bool ShowInTaskbar() const { return inTaskbar_; }
    void SetShowInTaskbar(bool show) { inTaskbar_ = show; }
    // A window that opens over the others for a moment (a drop-down menu): the window
    // manager neither places nor focuses it, the program gives it the keyboard itself.
    // Set before the window is first shown.
    bool Popup() const { return popup_; }
    void SetPopup(bool popup) { popup_ = popup; }
    // The platform chooses where the window first appears (its default place, never
    // the form's own); the form then follows where it is. Set before the first show.
    bool DefaultPlace() const { return defaultPlace_; }
    void SetDefaultPlace(bool d) { defaultPlace_ = d; }
    int16_t WindowState() const { return windowState_; }
    void SetWindowState(int16_t state);
    // The form sees keys before its focused control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool p) { keyPreview_ = p; }
    // Activates the window and gives it the keyboard.
    void Activate();
    bool Active() const;
    // Where the focus sits on this form (the form itself when none of its controls has it).
    Widget* FocusedWidget() const;

    Event<> LoadEvent, Activated, Deactivated, UnloadDone;
    // The window manager's border around the window changed (screen::WindowBorders).
    Event<> BordersChanged;
    // Cancel, UnloadMode; then Cancel.
    Event<int16_t&, int16_t> QueryUnload;
    Event<int16_t&> UnloadEvent;

    // The place of its window on the screen and the modal level it was shown at.
    int ModalLevel() const { return modalLevel_; }
    // What its picture must compose again: the whole form (MarkDirty()), or the area of
    // it, in the form's pixels, that changed (MarkDirty(area)).
    bool Dirty() const { return dirty_ || !damage_.Empty(); }
    void MarkDirty() { dirty_ = true; }
    void MarkDirty(const Rect& area) { damage_ = Union(damage_, area); }
    // The area to compose again, taken: the form is clean afterwards.
    Rect TakeDirty() {
        const Rect area = dirty_ ? Rect{0, 0, Bounds().Width(), Bounds().Height()} : damage_;
        ClearDirty();
        return area;
    }
    void ClearDirty() {
        dirty_ = false;
        damage_ = {};
    }
    // Backends keep their window's data here.
    void* BackendData() const { return backendData_; }
    void SetBackendData(void* d) { backendData_ = d; }

private:
    friend class Widget;
    friend struct UiState;
    void Forget();
    void NotifyPlace();
    void ShowWindow(bool modal, bool activate);

    std::string caption_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool shownOnce_ = false;
    bool modalRunning_ = false;
    int modalLevel_ = 0;
    WidgetRef owner_;
    bool onTop_ = false;
    bool inTaskbar_ = true;
    bool popup_ = false;
    bool defaultPlace_ = false;
    bool showActivates_ = true;
    bool keyPreview_ = false;
    int16_t windowState_ = vbNormal;
    WidgetRef focused_;
    bool dirty_ = true;
    Rect damage_{};
    void* backendData_ = nullptr;
};

// A window handle: the form itself.
using hWnd = Form*;

} // namespace orv
