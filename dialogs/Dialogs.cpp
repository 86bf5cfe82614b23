/*
 * Opens each settings window as a fresh instance, which is released when its call returns.
 */
#include "dialogs/Dialogs.h"

#include <memory>

#include "dialogs/frmAlias.h"
#include "dialogs/frmCredits.h"
#include "dialogs/frmProfili.h"
#include "dialogs/frmSkin.h"

namespace orv {

void OpenAliasEditor(const std::string& winType) {
    auto f = std::make_unique<frmAlias>();
    // The window is loaded before Init, and Init shows it itself.
    f->Load();
    f->Init(winType);
}

void OpenProfileManager() { std::make_unique<frmProfili>()->Show(true); }

void OpenSkinChooser(const std::function<void()>& rebuildMain) {
    std::make_unique<frmSkin>(rebuildMain)->Show(true);
}

void OpenCredits() { std::make_unique<frmCredits>()->Show(true); }

} // namespace orv
