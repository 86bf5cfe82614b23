#pragma once
#include <cstdint>

namespace orv {

// Virtual-key numbers of the platform the system was written for: stored key
// combinations depend on them, so they are kept exactly.
constexpr int16_t vbKeyBack = 8;
constexpr int16_t vbKeyTab = 9;
constexpr int16_t vbKeyReturn = 13;
constexpr int16_t vbKeyShift = 16;
constexpr int16_t vbKeyControl = 17;
constexpr int16_t vbKeyMenu = 18; // Alt
constexpr int16_t vbKeyPause = 19;
constexpr int16_t vbKeyCapital = 20;
constexpr int16_t vbKeyEscape = 27;
constexpr int16_t vbKeySpace = 32;
constexpr int16_t vbKeyPageUp = 33;
constexpr int16_t vbKeyPageDown = 34;
constexpr int16_t vbKeyEnd = 35;
constexpr int16_t vbKeyHome = 36;
constexpr int16_t vbKeyLeft = 37;
constexpr int16_t vbKeyUp = 38;
constexpr int16_t vbKeyRight = 39;
constexpr int16_t vbKeyDown = 40;
constexpr int16_t vbKeyInsert = 45;
constexpr int16_t vbKeyDelete = 46;
constexpr int16_t vbKey0 = 48; // digits 48-57
constexpr int16_t vbKeyA = 65; // letters 65-90
constexpr int16_t vbKeyNumpad0 = 96; // 96-105
constexpr int16_t vbKeyMultiply = 106;
constexpr int16_t vbKeyAdd = 107;
constexpr int16_t vbKeySubtract = 109;
constexpr int16_t vbKeyDecimal = 110;
constexpr int16_t vbKeyDivide = 111;
constexpr int16_t vbKeyF1 = 112; // F1-F12 112-123
constexpr int16_t vbKeyNumlock = 144;
constexpr int16_t vbKeyScrollLock = 145;

// Shift state bits.
constexpr int16_t vbShiftMask = 1;
constexpr int16_t vbCtrlMask = 2;
constexpr int16_t vbAltMask = 4;

// Mouse buttons (a move carries the set of held buttons).
constexpr int16_t vbLeftButton = 1;
constexpr int16_t vbRightButton = 2;
constexpr int16_t vbMiddleButton = 4;

// Mouse pointer shapes.
constexpr int16_t vbDefault = 0;
constexpr int16_t vbArrow = 1;
constexpr int16_t vbCrosshair = 2;
constexpr int16_t vbIbeam = 3;
constexpr int16_t vbSizeNESW = 6;
constexpr int16_t vbSizeNS = 7;
constexpr int16_t vbSizeNWSE = 8;
constexpr int16_t vbSizeWE = 9;
constexpr int16_t vbHourglass = 11;

// The key-press code a key gives by itself (Enter, Backspace, Tab, Escape, Ctrl with a
// letter, and the printable keys of a plain layout), or 0 when it gives none.
// Backends deliver the printable characters from their text input instead.
int16_t ControlCharForKey(int16_t keyCode, int16_t shift);
// Printable character of a key on a plain layout (letters, digits, space), or 0.
int16_t PlainCharForKey(int16_t keyCode, int16_t shift);
// The key that types a single-byte character on a plain layout, or 0 (accented
// letters have none); *shift gets the Shift bit it needs.
int16_t KeyForChar(unsigned char c, int16_t* shift);

} // namespace orv
