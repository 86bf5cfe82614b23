#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv::sdl {

// SDL's key symbol (and scan code, for the punctuation keys whose symbol depends on
// the layout) to the platform's virtual-key number; 0 for a key without one.
int16_t VirtualKey(int32_t sdlKeycode, int32_t sdlScancode);
// SDL's modifier bits to the shift state (1 Shift, 2 Ctrl, 4 Alt).
int16_t ShiftState(uint16_t sdlMod);
// SDL's mouse button number to the button bit (1 left, 2 right, 4 middle); 0 for others.
int16_t MouseButton(uint8_t sdlButton);
// SDL's held-button mask to the button bits.
int16_t MouseButtons(uint32_t sdlState);
// Key-press codes of UTF-8 text input, in the single-byte code page; characters
// without a single-byte form are dropped.
std::vector<int16_t> KeyPressCodes(std::string_view utf8);
// Whether text input typed with these modifiers is a shortcut rather than text
// (Ctrl or the left Alt; AltGr still types).
bool TextIsShortcut(uint16_t sdlMod);

} // namespace orv::sdl
