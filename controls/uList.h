#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/DrawSource.h"
#include "controls/uVScroll.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"

namespace orv {

class cButtons;
class cErrors;

// A single-column list whose rows are push buttons of one set, 18 pixels apart, with a
// scroll bar shown only when the rows overflow. Plain mode reports a click; selection
// mode selects (or clears) the row and reports BeforeChanging and ChangeSel.
class uList : public UserControl {
  public:
    explicit uList(Widget& parent);
    ~uList() override;

    void AddItem(const std::string& Caption, const std::string& Name);
    void Clear(bool Draw = false);
    int16_t Count() const;
    std::string List(int16_t Index) const;
    void List(int16_t Index, const std::string& Caption);
    bool NameExist(const std::string& Name, int16_t& Index) const;
    int16_t Selected() const;
    void SetSelected(int16_t Index);
    void SelActive(bool);
    void Draw(Dc* hDC = nullptr, int32_t Left = -1, int32_t Top = -1, bool AncheScroll = true);

    Event<int16_t, std::string> Click;
    Event<> ChangeSel;
    Event<> BeforeChanging;

    uVScroll Scroller;
    // The rows that fit without scrolling: R = (H - 4) \ 18.
    int32_t RowsThatFit() const;
    // Whether row Index was painted by the last Draw.
    bool RowPainted(int16_t Index) const;
    int32_t RowWidth() const;

  protected:
    void OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) override;
    void SizeChanged() override;

  private:
    struct Row {
        std::string Caption;
        std::string Name;
        int32_t Height = 17;
    };
    void CheckIndex(int16_t Index) const;
    void Scrolled();

    std::vector<Row> rows_;
    std::vector<bool> painted_;
    std::unique_ptr<cButtons> mComm;
    DrawSource source_;
    bool busy_ = false;
    bool selMode_ = false;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
