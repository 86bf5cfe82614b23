/*
 * Builds the frmMain::Community pair: factories making a fresh ChatRecognition and a fresh
 * frmNote.
 */
#include "community/CommunityWindows.h"

#include <memory>

#include "community/ChatRecognition.h"
#include "community/frmNote.h"

namespace orv {

frmMain::Community CommunityWindows() {
    return {[] { return std::make_unique<ChatRecognition>(); }, [] { return std::make_unique<frmNote>(); }};
}

} // namespace orv
