#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/Links.h"
#include "platform/base/Event.h"
#include "platform/ui/Widget.h"

namespace orv {

class cErrors;
class frmMenu;
class uMenuBar;

// One drop-down or context menu: its items, bound either to a head of a menu bar
// (the choice comes back as a Click of the bar) or, under the head name "popup", to
// nothing (the choice comes back as its own Click). Every opening makes a new popup
// menu window.
class cMenu {
  public:
    cMenu();
    ~cMenu();
    cMenu(const cMenu&) = delete;
    cMenu& operator=(const cMenu&) = delete;

    int16_t Count() const { return static_cast<int16_t>(mItems.size()); }
    std::string Caption(int16_t Index) const;
    void SetCaption(int16_t Index, const std::string& Caption);
    std::string Name(int16_t Index) const;
    std::string ImgPath(int16_t Index) const;
    bool Checked(int16_t Index) const;
    void SetChecked(int16_t Index, bool Checked);
    // Img is a skin key naming the picture; its path is fixed now.
    void Add(const std::string& Caption, const std::string& Name, bool Checked = false,
             const std::string& Img = "");
    // Binds to a head of Bar, or makes a context menu with "popup"; an empty name
    // leaves the binding as it was.
    void Draw(uMenuBar* Bar, const std::string& Button_Name);
    // Opens at the pointer.
    void ShowPopup();

    Event<int16_t, std::string> Click;

    // The window of the last opening (closed or not), for the tests.
    frmMenu* Window() const { return mMenu.get(); }
    const std::string& ButtonName() const { return mButtonName; }

  private:
    struct Item {
        std::string Caption;
        std::string Name;
        bool Checked = false;
        std::string ImgPath;
    };
    const Item& At(int16_t Index) const;
    void Open(int32_t x, int32_t y);
    void mBar_Click(int16_t Index, const std::string& Name);
    void mMenu_Click(int16_t Index, const std::string& Name);

    std::vector<Item> mItems;
    WidgetRef mBar;
    uMenuBar* barPtr_ = nullptr;
    std::string mButtonName;
    std::unique_ptr<frmMenu> mMenu;
    Links barLink_;
    Links menuLink_;
    std::shared_ptr<cErrors> errObj_;
};

} // namespace orv
