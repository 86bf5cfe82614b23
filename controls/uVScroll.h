#pragma once
#include <cstdint>
#include <memory>

#include "controls/DrawSource.h"
#include "platform/base/Event.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/Controls.h"

namespace orv {

class cButtons;
class cErrors;

// The skinned vertical scroll bar: an up arrow, a down arrow and a thumb, the three
// 17 x 17 mask buttons of one button set, over the owner's pixels blended onto the
// skin's colour. The owner paints it with Draw(hDC, Left, Top) and reads Value in
// Change and Scroll. A held arrow repeats inside its press handler, letting the loop
// run, until the release arrives.
class uVScroll : public UserControl {
  public:
    // 21 pixels wide: the 17-pixel parts and the 2-pixel edges.
    static constexpr int kWidth = 21;

    explicit uVScroll(Widget& parent);
    ~uVScroll() override;

    int32_t Min() const { return min_; }
    void SetMin(int32_t v) { min_ = v; }
    int32_t Max() const { return max_; }
    void SetMax(int32_t v) { max_ = v; }
    int32_t Value() const { return value_; }
    // The property: stores, clamps, moves the thumb and raises Change.
    void Value(int32_t v);
    // Stores only; the next Draw places the thumb for it.
    void SetValue(int32_t v) { value_ = v; }
    // The bar's own flag: it enables or disables the three buttons, without repaint.
    // The widget stays enabled, so a release over a disabled bar still arrives.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) override;

    // Full paint from the owner's pixels under the bar; Left -1 reuses the last source.
    void Draw(Dc* hDC = nullptr, int32_t Left = -1, int32_t Top = -1);

    Event<> Change;
    Event<> Scroll;

    // What the tests look at.
    const Surface& Buffer() const { return buffer_; }
    int32_t ThumbTop() const;
    bool Dragging() const { return dragging_; }

  protected:
    void OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void OwnMouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

  private:
    void UpdateThumb(bool create, bool silent);
    void MoveThumb(int32_t newTop);
    void StepArrow(int16_t index);
    void mCommands_MouseDown(int16_t Index, int32_t Y);
    void mCommands_MouseUp();
    void mCommands_BeforeDrawing(int16_t Index);

    int32_t min_ = 0;
    int32_t max_ = 50;
    int32_t value_ = 50;
    bool enabled_ = true;
    DrawSource source_;
    Surface buffer_;
    Dc bufferDc_{&buffer_};
    bool dragging_ = false;
    bool released_ = true;
    bool restoreBeforePaint_ = false;
    float anchor_ = 0;
    std::unique_ptr<cButtons> mCommands;
    std::shared_ptr<cErrors> errObj_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace orv
