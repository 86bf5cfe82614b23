/*
 * Converts between virtual-key numbers and character codes on a plain layout, in both directions,
 * reading and setting the shift-mask bits.
 */
#include "platform/ui/Keys.h"

namespace orv {

int16_t ControlCharForKey(int16_t keyCode, int16_t shift) {
    switch (keyCode) {
    case vbKeyBack: return 8;
    case vbKeyTab: return 9;
    case vbKeyReturn: return 13;
    case vbKeyEscape: return 27;
    default: break;
    }
    // Ctrl with a letter gives the control codes 1-26; Alt combinations give nothing.
    if ((shift & vbCtrlMask) && !(shift & vbAltMask) && keyCode >= vbKeyA && keyCode <= vbKeyA + 25)
        return static_cast<int16_t>(keyCode - vbKeyA + 1);
    return 0;
}

int16_t PlainCharForKey(int16_t keyCode, int16_t shift) {
    // Any Ctrl or Alt bit means no printable character.
    if (shift & (vbCtrlMask | vbAltMask)) return 0;
    // A letter keeps its upper-case code with Shift and adds 32 without it: key 65 without Shift
    // gives 97.
    if (keyCode >= vbKeyA && keyCode <= vbKeyA + 25)
        return static_cast<int16_t>((shift & vbShiftMask) ? keyCode : keyCode + 32);
    // A digit with Shift gives 0.
    if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9 && !(shift & vbShiftMask)) return keyCode;
    if (keyCode == vbKeySpace) return vbKeySpace;
    return 0;
}

int16_t KeyForChar(unsigned char c, int16_t* shift) {
    *shift = 0;
    // A lower-case letter maps to its upper-case key code with no Shift, so 'a' (97) gives 65.
    if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 32);
    if (c >= 'A' && c <= 'Z') {
        *shift = vbShiftMask;
        return c;
    }
    if (c >= '0' && c <= '9') return c;
    if (c == ' ') return vbKeySpace;
    if (c == '\r') return vbKeyReturn;
    if (c == '\b') return vbKeyBack;
    if (c == '\t') return vbKeyTab;
    return 0;
}

} // namespace orv
