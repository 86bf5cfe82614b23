#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/DrawSource.h"
#include "platform/base/Event.h"
#include "platform/ui/Controls.h"

namespace orv {

class cButtons;
class cErrors;

// A horizontal row of skinned buttons: the menu bar, a tool bar or a tab strip. Two
// item names mean something of their own: "sep" is a groove without a button and
// "help" stands flush against the right edge. It shows the owner's pixels under it.
class uMenuBar : public UserControl {
  public:
    explicit uMenuBar(Widget& parent);
    ~uMenuBar() override;

    void Add(const std::string& Name, const std::string& Caption, const std::string& Img = "");
    void Draw(Dc* hDC = nullptr, int32_t Left = -1, int32_t Top = -1);
    int16_t Selected() const;
    void SetSelected(int16_t Index);
    void ActiveSel(bool);
    // The bar's window, through which the menus find its place on the screen.
    Widget* hwnd() { return this; }
    void GenEvent(int16_t Index, const std::string& Name);
    int32_t GetLeft(int16_t Index) const;
    int32_t GetTop(int16_t Index) const;
    int16_t GetIndex(const std::string& Name) const;

    Event<int16_t, std::string> Click;
    Event<> ChangeSel;
    Event<> BeforeChange;

    // What the tests look at: an item's width and picture.
    int32_t ItemWidth(int16_t Index) const;
    std::string ItemPicture(int16_t Index) const;

  protected:
    void OwnMouseDown(int16_t Button, int16_t Shift, float X, float Y) override;
    void OwnMouseUp(int16_t Button, int16_t Shift, float X, float Y) override;

  private:
    struct Item {
        std::string Name;
        std::string Caption;
        std::string Picture;
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Width = 0;
        int32_t Height = 0;
    };
    const Item& At(int16_t Index) const;

    std::vector<Item> items_;
    std::unique_ptr<cButtons> mComm;
    DrawSource source_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
