/*
 * Binds itself to one text box's key events and serves the mode set by the start calls. In
 * recognition, each key down becomes the stored form "code|shift" and is compared with each
 * alias's Combo in list order; the first match starts that alias through AvviaAlias and swallows
 * both the key down and its key press. In capture, key down, key press and key up together decide
 * whether a real combination was pressed; on key up it is written readably into the box and
 * reported through SetCombo.
 */
#include "session/cKeyCombo.h"

#include "core/Variant.h"
#include "core/cErrors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TextBox.h"
#include "session/cAlias.h"

namespace orv {

namespace {
const char* const kSource = "cKeyCombo";
constexpr int16_t kRecognition = 1;
constexpr int16_t kCapture = 2;
const std::string kNone = "(nessuna)";

bool IsModifierKey(int16_t k) {
    return k == vbKeyShift || k == vbKeyControl || k == vbKeyMenu;
}
} // namespace

cKeyCombo::cKeyCombo() {
    mErr = InitErrObj();
}
cKeyCombo::~cKeyCombo() = default;

void cKeyCombo::Bind(TextBox* Box) {
    mtxtCombo = Box;
    // Dropping the old connections first stops a box bound earlier from driving these handlers; a
    // null box leaves none connected.
    mKeyDown.Disconnect();
    mKeyUp.Disconnect();
    mKeyPress.Disconnect();
    if (!Box) return;
    mKeyDown = Box->KeyDown.Connect([this](int16_t& k, int16_t s) { mtxtCombo_KeyDown(k, s); });
    mKeyPress = Box->KeyPress.Connect([this](int16_t& k) { mtxtCombo_KeyPress(k); });
    mKeyUp = Box->KeyUp.Connect([this](int16_t& k, int16_t s) { mtxtCombo_KeyUp(k, s); });
}

void cKeyCombo::AvviaRicezione(TextBox* Box, cAlias* Alias) {
    Guard(mErr, kSource, [&] {
        Bind(Box);
        mAliasList = Alias;
        mMode = kRecognition;
    });
}

void cKeyCombo::AvviaRiconoscimento(TextBox& Box) {
    Guard(mErr, kSource, [&] {
        Bind(&Box);
        mMode = kCapture;
    });
}

void cKeyCombo::ScindiCombo(const std::string& Combo, int16_t& KeyCode, int16_t& Shift) {
    Guard(mErr, kSource, [&] {
        if (Combo.empty() || Combo == "0|0") {
            KeyCode = 0;
            Shift = 0;
            return;
        }
        size_t bar = Combo.find('|');
        // The guard reports the raise, and KeyCode and Shift stay as they were, since both are set
        // only after both halves are read.
        if (bar == std::string::npos) Raise(err::kInvalidCall);
        int16_t k = Variant(Combo.substr(0, bar)).ToInteger();
        int16_t s = Variant(Combo.substr(bar + 1)).ToInteger();
        KeyCode = k;
        Shift = s;
    });
}

std::string cKeyCombo::IdentCombo(int16_t KeyCode, int16_t Shift) {
    std::string text;
    Guard(mErr, kSource, [&] {
        if (Shift & vbCtrlMask) text += "CTRL + ";
        if (Shift & vbShiftMask) text += "SHIFT + ";
        if (Shift & vbAltMask) text += "ALT + ";
        std::string key;
        // Codes 48 to 57 and 65 to 90 are the digit and capital letter characters themselves; e.g.
        // Shift holding vbCtrlMask with code 66 gives "CTRL + B", and vbKeyF1 + 1 gives "F2".
        if (KeyCode >= 48 && KeyCode <= 57)
            key = std::string(1, static_cast<char>(KeyCode));
        else if (KeyCode >= 65 && KeyCode <= 90)
            key = std::string(1, static_cast<char>(KeyCode));
        else if (KeyCode >= vbKeyF1 && KeyCode <= vbKeyF1 + 11)
            key = "F" + std::to_string(KeyCode - vbKeyF1 + 1);
        if (key.empty()) {
            if (mtxtCombo) mtxtCombo->SetText(kNone);
            return;
        }
        text += key;
        if (mtxtCombo) mtxtCombo->SetText(text);
    });
    return text;
}

void cKeyCombo::mtxtCombo_KeyDown(int16_t& KeyCode, int16_t Shift) {
    Guard(mErr, kSource, [&] {
        if (mMode == kRecognition) {
            // Cleared on every key down, so only the key press following a matched key down is
            // swallowed.
            mSwallow = false;
            // A key an earlier handler already took (the history's arrows) is no candidate.
            if (KeyCode == 0 || !mAliasList) return;
            std::string candidate = std::to_string(KeyCode) + "|" + std::to_string(Shift);
            if (candidate == "0|0") return;
            for (int16_t i = 1; i <= mAliasList->Count(); ++i) {
                if (mAliasList->Combo(i) == candidate) {
                    mSwallow = true;
                    AvviaAlias(i);
                    KeyCode = 0;
                    return;
                }
            }
        } else if (mMode == kCapture) {
            mCapShift = Shift;
            if (!IsModifierKey(KeyCode)) mCapValid = true;
        }
    });
}

void cKeyCombo::mtxtCombo_KeyPress(int16_t& KeyAscii) {
    Guard(mErr, kSource, [&] {
        if (mMode == kRecognition) {
            if (mSwallow) KeyAscii = 0;
        } else if (mMode == kCapture) {
            // A key that types a character with no modifier held is plain text, not a combination;
            // a key that raises no key press keeps the validity key down gave it.
            mCapValid = mCapShift != 0;
        }
    });
}

void cKeyCombo::mtxtCombo_KeyUp(int16_t& KeyCode, int16_t) {
    Guard(mErr, kSource, [&] {
        if (mMode != kCapture) return;
        // Enter and a released modifier alone never count as the combination's key.
        if (KeyCode == vbKeyReturn || IsModifierKey(KeyCode)) mCapValid = false;
        if (mCapValid) {
            IdentCombo(KeyCode, mCapShift);
            // A key without a readable name leaves "(nessuna)" in the box and is not reported;
            // with no bound box the combination is reported unchecked.
            if (!mtxtCombo || mtxtCombo->Text() != kNone) SetCombo(KeyCode, mCapShift);
        }
        mCapShift = 0;
    });
}

} // namespace orv
