#pragma once
// The arithmetic of the skinned window frame, free of any window: where the task bar
// stands and what "maximised" means beside it, the fade of the terminal background,
// the caption text rectangle, the system buttons' places and the frame's mouse states.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Widget.h"

namespace orv::frame {

// System buttons by index: 1 close, 2 maximise/restore, 3 minimise.
constexpr int kButtonSize = 17;
constexpr int kGrip = 25;
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 200;

// Edge codes: 0 none, 1 bottom, 2 top, 3 right, 4 left; the thickness is in twips.
struct TaskbarEdge {
    int16_t Edge = 0;
    int32_t Thickness = 0;
    bool operator==(const TaskbarEdge&) const = default;
};

// `tray` is the task bar's screen rectangle in pixels (all 0 when there is none);
// the screen size is in twips.
TaskbarEdge TaskbarEdgeOf(const Rect& tray, int32_t screenWidthTwips, int32_t screenHeightTwips,
                          int twipsPerPixelX, int twipsPerPixelY);

// Window bounds in twips.
struct Bounds {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool operator==(const Bounds&) const = default;
};

// The screen less the task bar.
Bounds MaximisedBounds(const TaskbarEdge& edge, int32_t screenWidthTwips, int32_t screenHeightTwips);

// One band of the terminal background fade: five rows at `Y` blended with `Alpha`.
struct FadeBand {
    int Y = 0;
    int Alpha = 0;
    bool operator==(const FadeBand&) const = default;
};
constexpr int kFadeBandRows = 5;

// The bands over the top half of a terminal `scaleHeight` rows high.
std::vector<FadeBand> FadeBands(int scaleHeight);

// Left edges of the three system buttons for an inner width.
std::array<int, 3> SysButtonLefts(int width);
// Their top for a caption height.
int SysButtonTop(int captionHeight);
// The skin's caption height kept where the system buttons stay whole on screen and at
// least half of each lies in the rows that hit it.
constexpr int kMaxCaption = 41;
int BoundedCaptionHeight(int32_t asked);
// A caption stop's position ("Capt_Pos<i>") kept in the band, 0 to 100 %: a stop past
// either edge would index past the gradient's table.
int BoundedStopPercent(int32_t asked);
// The button under (x, y), 0 for none. The hit band is rows 3 to 20 whatever the caption.
int16_t HitTestSysButton(const std::array<int, 3>& lefts, double x, double y);

// Where the caption text goes: from 5 to 10 short of the minimise button.
Rect CaptionTextRect(int minimiseLeft, int captionHeight);

// True inside the 25 x 25 corner grip of a window of the given inner size.
bool InGrip(int width, int height, double x, double y);

// The corner resize: new size and drag start for a pointer at (x, y), with the
// window never smaller than 300 x 200.
struct ResizeStep {
    int Width = 0;
    int Height = 0;
    double DragX = 0;
    double DragY = 0;
    bool operator==(const ResizeStep&) const = default;
};
ResizeStep ResizeTo(int width, int height, double dragX, double dragY, double x, double y);

// What the frame's mouse handling asks of its window. The frame's own window
// implements it; tests give a fake.
class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    virtual int InnerWidth() const = 0;  // pixels
    virtual int InnerHeight() const = 0; // pixels
    virtual int CaptionHeight() const = 0;
    virtual int32_t LeftTwips() const = 0;
    virtual int32_t TopTwips() const = 0;
    virtual void MoveTo(int32_t leftTwips, int32_t topTwips) = 0;
    // Where the pointer is on the screen, in pixels.
    virtual Point PointerOnScreen() const = 0;
    virtual void ResizePixels(int width, int height) = 0;
    // 0 default, 1 diagonal sizing pointer.
    virtual void SetSizingPointer(bool sizing) = 0;
    // Confines the pointer to the screen; false frees it.
    virtual void ConfinePointer(bool confine) = 0;
    virtual void ShowSysButton(int16_t index, int state) = 0;
    virtual void Flash() = 0;    // the quick drawing while resizing
    virtual void FullDraw() = 0; // the full drawing at the end of a resize
    virtual void Beep() = 0;
    // Close button released over itself; the window decides whether it closes.
    virtual void CloseClicked() = 0;
    virtual void MaximiseClicked() = 0;
    virtual void MinimiseClicked() = 0;
};

// The mouse states of the frame: idle, a system button pressed, dragging by the
// caption, hovering the grip, resizing by the grip.
class FrameMouse {
public:
    int16_t Stato = 0; // 0 normal, 2 maximised: no drag, no grip
    bool Resizable = true;
    bool ShowSysMenu = true;
    std::array<int, 3> Lefts{};
    std::array<bool, 3> Enabled{true, true, true};

    void Down(FrameWindow& w, int button, double x, double y);
    void Move(FrameWindow& w, int buttons, double x, double y);
    void Up(FrameWindow& w, int button, double x, double y);

    int16_t Pressed() const { return pressed_; }
    bool Dragging() const { return dragging_; }
    bool Resizing() const { return resizing_; }
    bool InGripFlag() const { return inGrip_; }

private:
    double dragX_ = 0;
    double dragY_ = 0;
    bool dragging_ = false;
    bool captionPress_ = false; // the left button went down in the caption band
    bool inGrip_ = false;
    bool resizing_ = false;
    int16_t pressed_ = 0;
};

} // namespace orv::frame

namespace orv {

class cBitmap;
class cDeviceContext;
class cErrors;
class Form;
class PictureBox;

// Loads a skin's window picture (the future skin.bmp) into `holder`, no larger on either
// side than the most any window shows of it: the screen (the main window) or 576 x 840
// (every other window). A larger picture is stretched down as it is read.
bool LoadWindowPicture(PictureBox& holder, const std::string& path);
// Writes the current skin's window picture, so loaded, as skin.bmp in the program folder;
// a skin without a loadable picture leaves no skin.bmp behind. The start-up window hands
// it to the skin store to follow a fall-back to the default skin.
void RewriteSkinPicture();

// The skinned frame of one borderless window: body, client frame, caption band with
// its gradient, border and text, the system buttons, and for the main window the
// terminal background and the frames of the terminal and the menu bar. It runs the
// window's own mouse events: drag by the caption, resize from the corner grip, the
// system buttons, maximising to the work area.
class cFinestra : private frame::FrameWindow {
public:
    cFinestra();
    ~cFinestra() override;
    cFinestra(const cFinestra&) = delete;
    cFinestra& operator=(const cFinestra&) = delete;

    void SetShowSysMenu(bool v) { mouse_.ShowSysMenu = v; }
    void SetBackColor(int32_t c) { backColor_ = c; }
    void SetAllBlack(bool v) { allBlack_ = v; }
    bool AllBlack() const { return allBlack_; }
    // Vetoes the unload that follows the current ClosingBySysMenu.
    void StopClosing() { veto_ = true; }
    void SetBackGround(bool v) { backGround_ = v; }
    void SetResizable(bool v) { mouse_.Resizable = v; }
    int16_t winType() const { return 0; }
    // Unloads the bound window.
    void Termina();
    int16_t Stato() const { return mouse_.Stato; }
    void SetStato(int16_t n);
    void Enlarge(bool FlashSkin);
    void Init(Form& Finestra, bool Draw);
    void DrawSkinFlash();
    void DrawSkin();

    Event<> SkinDrawn, SkinDrawnFlash, ClosingBySysMenu;

    // The main window is told apart by its handle; its terminal view ("txtMud") and
    // menu bar ("Menus") are reached by name. The terminal's scroll-bar width and its
    // redraw come from the window, which knows the view's type.
    static void SetMainWindow(Form* main);
    static Form* MainWindow();
    struct TerminalHooks {
        std::function<int()> ScrollerWidth;
        std::function<void()> Redraw;
    };
    static void SetTerminalHooks(TerminalHooks hooks);

    // For tests and the window: the state the drawing left.
    int CaptionHeight() const override { return captionHeight_; }
    const std::array<int, 3>& ButtonLefts() const { return mouse_.Lefts; }
    const frame::FrameMouse& Mouse() const { return mouse_; }
    Form* Bound() const;

private:
    bool IsMain() const;
    void DrawSysButtons();
    void DrawSysButtonState(int16_t index, int state);
    void DrawMainParts(int captionHeight);
    void CloseFromButton();
    Rect ScreenPixels() const;

    // FrameWindow, for the mouse handling.
    int InnerWidth() const override;
    int InnerHeight() const override;
    int32_t LeftTwips() const override;
    int32_t TopTwips() const override;
    void MoveTo(int32_t leftTwips, int32_t topTwips) override;
    Point PointerOnScreen() const override;
    void ResizePixels(int width, int height) override;
    void SetSizingPointer(bool sizing) override;
    void ConfinePointer(bool confine) override;
    void ShowSysButton(int16_t index, int state) override;
    void Flash() override { DrawSkinFlash(); }
    void FullDraw() override { DrawSkin(); }
    void Beep() override;
    void CloseClicked() override { CloseFromButton(); }
    void MaximiseClicked() override { SetStato(mouse_.Stato == 2 ? 0 : 2); }
    void MinimiseClicked() override { SetStato(1); }
    void FitMaximised(Form& f);

    frame::FrameMouse mouse_;
    bool backGround_ = true;
    int32_t backColor_ = -1;
    frame::Bounds saved_{};
    std::unique_ptr<cDeviceContext> ctx_;
    std::unique_ptr<cBitmap> picture_;
    int32_t cachedColour_ = -1;
    int captionHeight_ = 0;
    std::array<std::unique_ptr<cBitmap>, 3> normal_;
    std::array<std::unique_ptr<cBitmap>, 3> pressed_;
    bool veto_ = false;
    bool allBlack_ = false;
    Rect clip_{};
    std::shared_ptr<cErrors> errObj_;
    WidgetRef mRif;
    std::vector<MouseEvent::Connection> mouseLinks_;
    Event<>::Connection bordersLink_;
};

} // namespace orv
