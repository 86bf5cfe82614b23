#pragma once
// A window holding one of each skinned control, in the default skin, with a menu
// open over it: the reference picture of the controls' looks. The headless test, the
// program run under X and the skin values' fuzzer all build it from here.
#include <memory>
#include <string>

#include "SkinWorld.h"
#include "controls/cMenu.h"
#include "controls/uLabel.h"
#include "controls/uList.h"
#include "controls/uListView.h"
#include "controls/uMenuBar.h"
#include "platform/ui/Form.h"

namespace orv::test {

// The shipped default skin's keys and pictures, read from the assets folder.
SkinWorld::Keys DefaultSkinKeys();
SkinWorld::Pictures DefaultSkinPictures();

class ShowcaseWindow : public Form {
  public:
    static constexpr int kLeft = 40, kTop = 40, kWidth = 600, kHeight = 330;

    // One of each control, filled and drawn by Build.
    struct Controls {
        explicit Controls(Widget& window);
        uMenuBar Menus;
        uMenuBar Toolbar;
        uLabel lblProfili;
        uList lstProfili;
        uLabel lblNote;
        uListView lvwNote;
        cMenu mnuFinestre;
    };

    ShowcaseWindow();
    ~ShowcaseWindow() override;
    // Paints the background and every control in the skin now in use. The controls are
    // made afresh each time, since their items read the skin as they are added: a second
    // call after a skin change draws that skin alone.
    void Build();
    // Opens the menu under its head, as a click on the head does, and highlights a row;
    // selects a row of the list view with the mouse.
    void OpenMenu();
    // The window with the menu over it, as the screen shows them.
    Rect ScreenRect() const { return {kLeft, kTop, kLeft + kWidth, kTop + kHeight}; }
    // The controls of the last Build.
    Controls& Parts() { return *controls_; }

  private:
    std::unique_ptr<Controls> controls_;
};

} // namespace orv::test
