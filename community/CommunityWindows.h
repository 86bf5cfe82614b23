#pragma once
// The chat and notes windows as the main window makes them: what the program passes
// to frmMain::SetCommunity.
#include "session/frmMain.h"

namespace orv {

frmMain::Community CommunityWindows();

} // namespace orv
