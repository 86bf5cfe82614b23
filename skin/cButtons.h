#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/gfx/Dc.h"

namespace orv {

class cErrors;

// A button's picture is 17 pixels square. The skin's press shift ("SpostX", "SpostY")
// is kept within that size each way: further only moves the picture off its button.
constexpr int32_t kButtonPictureSize = 17;
constexpr int32_t BoundedPressShift(int32_t asked) {
    return std::clamp(asked, -kButtonPictureSize, kButtonPictureSize);
}

// One button of a set.
struct ButtonEntry {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool Standard = false; // a 17 x 17 skin mask instead of a push button
    std::string ImgPath;   // picture file name in the skin folder, or empty
    int16_t Stato = 0;     // 0 up, 1 down (pressed, or selected in selection mode)
    std::string Caption;
    std::string Key; // the owner's name for the button
    bool Enabled = true;
    std::string Bordo; // standard buttons: the skin key naming the mask
};

// A set of rectangular buttons painted into the owner's drawing surface. The owner
// forwards its mouse presses and releases (in the surface's pixels) and refreshes
// itself on DrawnEvent. In selection mode the buttons toggle and one is Selected.
// Buttons are numbered from 1; a number outside 1..Count is a failure reported under
// "cButtons" (a getter then answers 0).
class cButtons {
  public:
    cButtons();
    ~cButtons();
    cButtons(const cButtons&) = delete;
    cButtons& operator=(const cButtons&) = delete;

    int16_t Count() const;
    bool ActiveSel() const { return activeSel_; }
    void ActiveSel(bool NewValue) { activeSel_ = NewValue; } // no repaint
    void DrawBackGround(bool NewValue) { drawBackGround_ = NewValue; }
    // The surface to paint into: call before the first paint.
    void Init(Dc* hDC) { hDC_ = hDC; }

    int32_t GetTop(int16_t Index);
    int32_t GetLeft(int16_t Index);
    int32_t GetWidth(int16_t Index);
    // These change the button only; no repaint.
    void ChangeCaption(int16_t Index, const std::string& NewValue);
    void ChangeEnabled(int16_t Index, bool NewValue);
    void ChangeTop(int16_t Index, int32_t NewTop);
    void ChangeLeft(int16_t Index, int32_t NewLeft);
    void ChangeWidth(int16_t Index, int32_t NewWidth);

    // Paints button Index (every button when -1), then raises DrawnEvent once.
    void Draw(int16_t Index);
    // Paints button Index (every button when -1) only when Draw is true; no DrawnEvent.
    void Generate(int16_t Index, bool Draw);
    // Appends a button; it is painted at once (without DrawnEvent) only when both
    // Generate and Draw are true.
    void Add(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool Standard,
             const std::string& ImgPath, const std::string& Bordo, const std::string& Caption, bool Generate,
             bool Draw, const std::string& Key);

    // The owner's forwarded mouse events. Only the left button (1) presses; any
    // button releases. MouseDownEvent is the last thing a press does, so its handler
    // may run a nested loop in which the release arrives.
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);

    int16_t Selected() const { return selected_; }
    // 0 clears the selection; past Count changes nothing. Raises ChangeSelEvent.
    void Selected(int16_t NewValue);
    // Forgets every button and the selection (not a press in progress); no repaint.
    void Clear();

    // Events, in their declared order.
    Event<int16_t, std::string, int32_t, int32_t> MouseDownEvent;          // Index, Key, X, Y
    Event<int16_t, std::string, int32_t, int32_t> MouseUpEvent;            // Index, Key, X, Y
    Event<int16_t, std::string, int16_t, int32_t, int32_t> MouseMoveEvent; // declared, never raised
    Event<int16_t, std::string> ClickEvent;                                // Index, Key
    Event<> ChangeSelEvent;
    Event<> BeforeChangeEvent;         // selection mode, at a release, before Selected changes
    Event<int16_t> BeforeDrawingEvent; // Index, before the button is painted
    Event<> DrawnEvent;

  private:
    void InitErrObj();
    ButtonEntry& At(int16_t Index);
    void DrawButton(int16_t Index);
    void GenerateOne(int16_t Index, bool Draw);
    int16_t HitTest(int32_t X, int32_t Y) const;
    // Runs a member's body under the guard; false when it failed or the set was
    // released by one of its own event handlers meanwhile.
    template <class Body> bool Guarded(Body&& body);

    std::vector<ButtonEntry> buttons_;
    Dc* hDC_ = nullptr;
    int16_t pressed_ = 0;
    bool drawBackGround_ = true;
    bool activeSel_ = false;
    int16_t selected_ = 0;
    std::shared_ptr<cErrors> errObj_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orv
