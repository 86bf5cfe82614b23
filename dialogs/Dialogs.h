#pragma once
// How the main window opens the settings windows: each call makes a fresh window,
// shows it modally and returns once it has been closed and released. Pausing the
// chat routing and the busy pointer around the call stay with the caller.
#include <functional>
#include <string>

namespace orv {

// "Aliases" or "Triggers": the editor of the selected profile's list of that kind.
void OpenAliasEditor(const std::string& winType);
// "Gestione profili".
void OpenProfileManager();
// "Cambia Skin"; `rebuildMain` runs when "OK" keeps a skin other than the opening one.
void OpenSkinChooser(const std::function<void()>& rebuildMain);
// "Credits".
void OpenCredits();

} // namespace orv
