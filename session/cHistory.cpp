/*
 * Keeps a text box's command history: Init hooks the box's key events, Enter stores the typed line
 * and empties the box, and Up or Down move mPos between 1 and one past the newest entry, writing
 * that entry into the box and swallowing the key.
 */
#include "session/cHistory.h"

#include "core/cErrors.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TextBox.h"

namespace orv {

namespace {
const char* const kSource = "cHistory";
}

cHistory::cHistory() {
    mErr = InitErrObj();
}
cHistory::~cHistory() = default;

void cHistory::Init(TextBox& txt) {
    Guard(mErr, kSource, [&] {
        mtxtBox = &txt;
        mKeyDown = txt.KeyDown.Connect([this](int16_t& k, int16_t s) { mtxtBox_KeyDown(k, s); });
        mKeyPress = txt.KeyPress.Connect([this](int16_t& k) { mtxtBox_KeyPress(k); });
    });
}

void cHistory::mtxtBox_KeyDown(int16_t& KeyCode, int16_t) {
    Guard(mErr, kSource, [&] {
        if (KeyCode != vbKeyUp && KeyCode != vbKeyDown) return;
        const int32_t n = static_cast<int32_t>(mEntries.size());
        if (KeyCode == vbKeyUp) {
            if (mPos == 1)
                sys::Beep();
            else
                --mPos;
        } else {
            if (mPos == n + 1)
                sys::Beep();
            else
                ++mPos;
        }
        if (mtxtBox) {
            // With entries {"", "look"}, n is 2: Up from 3 shows "look", Up again shows the empty
            // entry 1, a third Up beeps.
            mtxtBox->SetText(mPos == n + 1 ? std::string() : mEntries[static_cast<size_t>(mPos - 1)]);
            mtxtBox->SetSelStart(static_cast<int>(mtxtBox->Text().size()));
        }
        KeyCode = 0;
    });
}

void cHistory::mtxtBox_KeyPress(int16_t& KeyAscii) {
    Guard(mErr, kSource, [&] {
        if (KeyAscii != vbKeyReturn) return;
        KeyAscii = 0;
        if (!mtxtBox) return;
        const std::string& line = mtxtBox->Text();
        // mEntries starts with one entry, so back() is valid; a line equal to the newest entry is
        // not stored twice.
        if (!line.empty() && line != mEntries.back()) mEntries.push_back(line);
        mPos = static_cast<int32_t>(mEntries.size()) + 1;
        mtxtBox->SetText(std::string());
    });
}

} // namespace orv
