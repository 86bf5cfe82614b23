#pragma once
#include <string>

#include "platform/ui/MsgBox.h"

namespace orv {

// The message and input boxes drawn as plain modal windows of our own, centred on the
// work area: caption band, icon, text, buttons ("OK", "Sì", "No", "Annulla"). Enter
// presses the focused button, Escape (or the window's close request) cancels: No for
// a Yes/No box, OK for a box with OK alone. The SDL backend installs these.
int ShowMessageWindow(const MsgBoxRequest& request);
// "" when cancelled.
std::string ShowInputWindow(const InputBoxRequest& request);

} // namespace orv
