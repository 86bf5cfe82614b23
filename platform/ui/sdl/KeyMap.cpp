/*
 * Translates SDL's keyboard, modifier and mouse values into the platform's virtual-key numbers,
 * shift bits and button bits, and turns SDL text input into single-byte key-press codes. Each
 * function is a stateless mapping that gives 0, or nothing, for an input it does not know.
 * VirtualKey tries the contiguous ranges first, then the named keys by symbol, then punctuation by
 * scancode.
 */
#include "platform/ui/sdl/KeyMap.h"

#include <SDL2/SDL.h>

#include "platform/base/Text.h"
#include "platform/ui/Keys.h"

namespace orv::sdl {

int16_t VirtualKey(int32_t sym, int32_t scancode) {
    // The ranges rely on both sides being contiguous: SDLK_c gives vbKeyA + 2.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int16_t>(vbKeyA + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<int16_t>(vbKey0 + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<int16_t>(vbKeyF1 + (sym - SDLK_F1));
    // Starts at vbKeyNumpad0 + 1 because SDL places keypad 0 after keypad 9; keypad 0 is handled
    // in the switch.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<int16_t>(vbKeyNumpad0 + 1 + (sym - SDLK_KP_1));
    // A switch rather than a table: the symbols are sparse 32-bit values.
    switch (sym) {
    case SDLK_BACKSPACE: return vbKeyBack;
    case SDLK_TAB: return vbKeyTab;
    case SDLK_RETURN:
    // Keypad Enter is reported as Return.
    case SDLK_KP_ENTER: return vbKeyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vbKeyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vbKeyControl;
    case SDLK_LALT:
    case SDLK_RALT: return vbKeyMenu;
    case SDLK_PAUSE: return vbKeyPause;
    case SDLK_CAPSLOCK: return vbKeyCapital;
    case SDLK_ESCAPE: return vbKeyEscape;
    case SDLK_SPACE: return vbKeySpace;
    case SDLK_PAGEUP: return vbKeyPageUp;
    case SDLK_PAGEDOWN: return vbKeyPageDown;
    case SDLK_END: return vbKeyEnd;
    case SDLK_HOME: return vbKeyHome;
    case SDLK_LEFT: return vbKeyLeft;
    case SDLK_UP: return vbKeyUp;
    case SDLK_RIGHT: return vbKeyRight;
    case SDLK_DOWN: return vbKeyDown;
    case SDLK_INSERT: return vbKeyInsert;
    case SDLK_DELETE: return vbKeyDelete;
    case SDLK_KP_0: return vbKeyNumpad0;
    case SDLK_KP_MULTIPLY: return vbKeyMultiply;
    case SDLK_KP_PLUS: return vbKeyAdd;
    case SDLK_KP_MINUS: return vbKeySubtract;
    case SDLK_KP_PERIOD: return vbKeyDecimal;
    case SDLK_KP_DIVIDE: return vbKeyDivide;
    case SDLK_NUMLOCKCLEAR: return vbKeyNumlock;
    case SDLK_SCROLLLOCK: return vbKeyScrollLock;
    default: break;
    }
    // The punctuation keys by their place on the keyboard.
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_NONUSBACKSLASH: return 226;
    // A key matched by neither its symbol nor its scancode has no virtual key.
    default: return 0;
    }
}

int16_t ShiftState(uint16_t mod) {
    int16_t s = 0;
    // The SDL masks cover both the left and right keys.
    if (mod & KMOD_SHIFT) s |= vbShiftMask;
    if (mod & KMOD_CTRL) s |= vbCtrlMask;
    if (mod & KMOD_ALT) s |= vbAltMask;
    return s;
}

int16_t MouseButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return vbLeftButton;
    case SDL_BUTTON_RIGHT: return vbRightButton;
    case SDL_BUTTON_MIDDLE: return vbMiddleButton;
    // Buttons other than left, right and middle have no bit.
    default: return 0;
    }
}

int16_t MouseButtons(uint32_t state) {
    int16_t s = 0;
    if (state & SDL_BUTTON_LMASK) s |= vbLeftButton;
    if (state & SDL_BUTTON_RMASK) s |= vbRightButton;
    if (state & SDL_BUTTON_MMASK) s |= vbMiddleButton;
    return s;
}

std::vector<int16_t> KeyPressCodes(std::string_view utf8) {
    std::vector<int16_t> codes;
    // Characters with no single-byte form are already gone after the conversion. Each byte goes
    // through unsigned char so that 128 to 255 stay positive.
    for (char c : Utf8ToCp1252(utf8)) codes.push_back(static_cast<int16_t>(static_cast<unsigned char>(c)));
    return codes;
}

// Only the left Alt counts, so text typed with the right Alt (AltGr) stays text.
bool TextIsShortcut(uint16_t mod) { return (mod & KMOD_CTRL) || (mod & KMOD_LALT); }

} // namespace orv::sdl
