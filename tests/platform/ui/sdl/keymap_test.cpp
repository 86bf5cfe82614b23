/*
 * Tests that the sdl key-map functions turn SDL key symbols with scancodes, modifier masks, mouse
 * buttons and UTF-8 text into the program's virtual key numbers, shift-state bits, button bits and
 * single-byte key-press codes. Each test calls the functions directly with SDL constants and
 * compares the results with fixed expected values.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/ui/Keys.h"
#include "platform/ui/sdl/KeyMap.h"

namespace orv {
namespace {

TEST(SdlKeyMap, KeysBecomeThePlatformsVirtualKeyNumbers) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        int16_t vk;
    };
    // Left and right variants of a key, and Return and keypad Enter, share one number; F13 has
    // none, so an unmapped key gives 0.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},          {SDLK_m, SDL_SCANCODE_M, 77},
        {SDLK_z, SDL_SCANCODE_Z, 90},          {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_5, SDL_SCANCODE_5, 53},          {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 112},       {SDLK_F2, SDL_SCANCODE_F2, 113},
        {SDLK_F10, SDL_SCANCODE_F10, 121},     {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13}, {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},    {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},  {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},  {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},       {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},  {SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {SDLK_END, SDL_SCANCODE_END, 35},      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33}, {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},   {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        // A layout's own letter key (è on an Italian keyboard) is found by its place.
        {0xE8, SDL_SCANCODE_LEFTBRACKET, 219}, {SDLK_F13, SDL_SCANCODE_F13, 0},
    };
    // The key's name labels each failure, so a failed case can be told from the others.
    for (const Case& c : cases) EXPECT_EQ(sdl::VirtualKey(c.sym, c.scan), c.vk) << SDL_GetKeyName(c.sym);
}

TEST(SdlKeyMap, ModifiersBecomeShiftStateBits) {
    EXPECT_EQ(sdl::ShiftState(KMOD_NONE), 0);
    EXPECT_EQ(sdl::ShiftState(KMOD_LSHIFT), vbShiftMask);
    EXPECT_EQ(sdl::ShiftState(KMOD_RSHIFT), vbShiftMask);
    EXPECT_EQ(sdl::ShiftState(KMOD_LCTRL), vbCtrlMask);
    EXPECT_EQ(sdl::ShiftState(KMOD_RALT), vbAltMask);
    // The three modifier bits combine by OR, giving 7 together.
    EXPECT_EQ(sdl::ShiftState(KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT), 7);
    // Num Lock and Caps Lock add no bits.
    EXPECT_EQ(sdl::ShiftState(KMOD_NUM | KMOD_CAPS), 0);
    // Text typed with left Ctrl or left Alt held counts as a shortcut rather than typed text.
    EXPECT_TRUE(sdl::TextIsShortcut(KMOD_LCTRL));
    EXPECT_TRUE(sdl::TextIsShortcut(KMOD_LALT));
    EXPECT_FALSE(sdl::TextIsShortcut(KMOD_RALT)); // AltGr types
    EXPECT_FALSE(sdl::TextIsShortcut(KMOD_LSHIFT));
}

TEST(SdlKeyMap, MouseButtonsBecomeButtonBits) {
    EXPECT_EQ(sdl::MouseButton(SDL_BUTTON_LEFT), vbLeftButton);
    EXPECT_EQ(sdl::MouseButton(SDL_BUTTON_RIGHT), vbRightButton);
    EXPECT_EQ(sdl::MouseButton(SDL_BUTTON_MIDDLE), vbMiddleButton);
    // A button with no bit of its own maps to 0.
    EXPECT_EQ(sdl::MouseButton(SDL_BUTTON_X1), 0);
    // MouseButtons takes SDL's whole pressed-button mask and ORs the matching bits.
    EXPECT_EQ(sdl::MouseButtons(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), vbLeftButton | vbRightButton);
}

TEST(SdlKeyMap, TextInputBecomesSingleByteKeyPressCodes) {
    EXPECT_EQ(sdl::KeyPressCodes("a"), (std::vector<int16_t>{97}));
    EXPECT_EQ(sdl::KeyPressCodes("\xC3\xA8"), (std::vector<int16_t>{232}));        // è
    // UTF-8 is decoded character by character; the euro sign becomes 128, a single-byte code
    // rather than its code point.
    EXPECT_EQ(sdl::KeyPressCodes("\xC3\x80\xE2\x82\xAC"), (std::vector<int16_t>{192, 128})); // À €
    // A character with no single-byte code is dropped, not replaced.
    EXPECT_EQ(sdl::KeyPressCodes("\xE4\xB8\xAD"), (std::vector<int16_t>{}));        // no single-byte form
    // Keys that give their character without text input.
    EXPECT_EQ(ControlCharForKey(vbKeyReturn, 0), 13);
    // With Ctrl held, letters become control characters counted from A as 1, so A + 2 gives 3.
    EXPECT_EQ(ControlCharForKey(vbKeyA + 2, vbCtrlMask), 3);
}

} // namespace
} // namespace orv
