#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/uVScroll.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"

namespace orv {

class cButtons;
class cErrors;

// A multi-column list: a strip of header buttons, below it rows of plain text 15
// pixels apart with a line under each, a selection outline, and a scroll bar that
// moves the rows 5 pixels a step. It paints its whole area itself.
class uListView : public UserControl {
  public:
    explicit uListView(Widget& parent);
    ~uListView() override;

    void AddHeader(const std::string& Caption, const std::string& Name, int16_t pWidthPerc);
    void AddInfo(const std::string& Info);
    std::string GetInfo(int16_t Index, int16_t Column) const;
    void ModInfo(int16_t Index, int16_t Column, const std::string& Info);
    void Clear();
    int16_t Count() const { return static_cast<int16_t>(rows_.size()); }
    void Draw();

    Event<int16_t> Click;
    Event<int16_t> DblClick;
    Event<int16_t, std::string> HeaderClick;

    uVScroll Scroller;
    PictureBox pctLines;
    Shape shpSel;

    // What the tests look at.
    int16_t SelectedRow() const { return selected_; }
    int32_t Offset() const { return offset_; }
    int32_t HeaderLeft(int16_t column) const;
    int32_t HeaderWidthOf(int16_t column) const;

  protected:
    void OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void SizeChanged() override;

  private:
    struct Header {
        int32_t Left = 0;
        int32_t Width = 0;
    };
    void Arrange();
    void DrawRows();
    void UpdateScrollRange();
    void PlaceMark();
    void Scrolled();
    void CheckCell(int16_t Index, int16_t Column) const;
    void Lines_MouseDown(float Y);
    void Lines_MouseUp(float Y);
    void Lines_DblClick();

    std::vector<Header> headers_;
    std::vector<std::vector<std::string>> rows_;
    std::unique_ptr<cButtons> mComm;
    int32_t offset_ = 0;
    int16_t selected_ = 0;
    bool busy_ = false;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
