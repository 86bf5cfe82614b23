/*
 * Keeps the items of one menu and opens a new popup menu window for them, either under a clicked
 * head of a menu bar or at the pointer. Draw stores the binding, Open builds, draws and shows the
 * window, and the window's Click comes back through mMenu_Click, which closes it and hands the
 * choice on. Item accessors take a 1-based index and run inside Guard, which reports errors to
 * errObj_.
 */
#include "controls/cMenu.h"

#include "controls/frmMenu.h"
#include "controls/uMenuBar.h"
#include "core/cErrors.h"
#include "core/cSkin.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

namespace orv {

namespace {
constexpr const char* kSource = "cMenu";

// A widget's rectangle on the screen, in pixels.
Rect ScreenRectOf(Widget& w) {
    // Without a top form, the origin within the form is taken as the screen position.
    Form* form = w.TopForm();
    Point origin = w.OriginInForm();
    int x = origin.x, y = origin.y;
    if (form) {
        x += form->Bounds().Left;
        y += form->Bounds().Top;
    }
    return {x, y, x + w.ScaleWidth(), y + w.ScaleHeight()};
}
} // namespace

cMenu::cMenu() {
    errObj_ = InitErrObj();
}

// Connections are dropped before the window is unloaded, so neither the bar nor the window calls
// back into this menu while it is taken apart.
cMenu::~cMenu() {
    barLink_.Clear();
    menuLink_.Clear();
    mItems.clear();
    if (mMenu && mMenu->Loaded()) mMenu->Unload();
}

const cMenu::Item& cMenu::At(int16_t Index) const {
    // Indexes run from 1 to Count; 0 or Count + 1 raise err::kSubscript.
    if (Index < 1 || Index > Count()) Raise(err::kSubscript);
    return mItems[Index - 1];
}

std::string cMenu::Caption(int16_t Index) const {
    std::string v;
    // When At raises, v keeps its empty default.
    Guard(errObj_, kSource, [&] { v = At(Index).Caption; });
    return v;
}

void cMenu::SetCaption(int16_t Index, const std::string& Caption) {
    Guard(errObj_, kSource, [&] {
        At(Index);
        mItems[Index - 1].Caption = Caption;
    });
}

std::string cMenu::Name(int16_t Index) const {
    std::string v;
    Guard(errObj_, kSource, [&] { v = At(Index).Name; });
    return v;
}

std::string cMenu::ImgPath(int16_t Index) const {
    std::string v;
    Guard(errObj_, kSource, [&] { v = At(Index).ImgPath; });
    return v;
}

bool cMenu::Checked(int16_t Index) const {
    bool v = false;
    Guard(errObj_, kSource, [&] { v = At(Index).Checked; });
    return v;
}

void cMenu::SetChecked(int16_t Index, bool Checked) {
    Guard(errObj_, kSource, [&] {
        At(Index);
        mItems[Index - 1].Checked = Checked;
    });
}

void cMenu::Add(const std::string& Caption, const std::string& Name, bool Checked, const std::string& Img) {
    Guard(errObj_, kSource, [&] {
        // Count is int16_t, so a 32768th item is refused.
        if (Count() == INT16_MAX) Raise(err::kOverflow);
        Item item{Caption, Name, Checked, {}};
        if (!Img.empty()) {
            cConnector skin;
            item.ImgPath = skin.SkinPath() + skin.RetrInfo(Img);
        }
        mItems.push_back(std::move(item));
    });
}

void cMenu::Draw(uMenuBar* Bar, const std::string& Button_Name) {
    Guard(errObj_, kSource, [&] {
        if (Button_Name.empty()) return;
        // A rebinding drops the old bar's handler first; a null Bar leaves no handler at all.
        barLink_.Clear();
        mBar = Bar;
        barPtr_ = Bar;
        mButtonName = Button_Name;
        if (Bar)
            barLink_.Add(Bar->Click.Connect([this](int16_t i, const std::string& n) { mBar_Click(i, n); }));
    });
}

void cMenu::Open(int32_t x, int32_t y) {
    menuLink_.Clear();
    // A window still open from an earlier opening goes before a fresh one is made.
    if (mMenu && mMenu->Loaded()) mMenu->Unload();
    mMenu = std::make_unique<frmMenu>();
    mMenu->Load();
    menuLink_.Add(mMenu->Click.Connect([this](int16_t i, const std::string& n) { mMenu_Click(i, n); }));
    // Click is connected before Draw sizes the window; the window is placed at x, y only after
    // that.
    mMenu->Draw(*this);
    // Never moved back onto the screen: near an edge the menu runs past it.
    mMenu->MovePixels(x, y, mMenu->ScaleWidth(), mMenu->ScaleHeight());
    mMenu->Show();
    mMenu->Activate();
}

void cMenu::ShowPopup() {
    Guard(errObj_, kSource, [&] {
        Point p = screen::CursorPos();
        Open(p.x, p.y);
    });
}

void cMenu::mBar_Click(int16_t Index, const std::string& Name) {
    Guard(errObj_, kSource, [&] {
        // Only clicks on the bound head open this menu.
        if (Name != mButtonName || !mBar) return;
        Rect r = ScreenRectOf(*barPtr_);
        Open(r.Left + barPtr_->GetLeft(Index), r.Bottom + barPtr_->GetTop(Index));
    });
}

void cMenu::mMenu_Click(int16_t Index, const std::string& Name) {
    Guard(errObj_, kSource, [&] {
        // The window goes now, inside its own event: the window layer notices a widget
        // that ends in its own handler, and frmMenu touches nothing after raising Click.
        menuLink_.Clear();
        // Moving the pointer out leaves mMenu null, so Window() returns null after a choice, and
        // the window is destroyed at the end of this block.
        if (auto window = std::move(mMenu)) window->Unload();
        // A bar's menu hands the choice back as the bar's own event; a popup raises Click.
        if (mButtonName != "popup") {
            if (mBar) barPtr_->GenEvent(Index, Name);
        } else {
            Click(Index, Name);
        }
    });
}

} // namespace orv
