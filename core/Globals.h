#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Colour.h"

namespace orv {

class cSkin;
class Dc;

// The one skin store while any cConnector lives; empty otherwise.
extern std::unique_ptr<cSkin> gSkin;
// True exactly while the loose settings files are the live copy.
extern bool gSettingsOut;

// `Text` with every occurrence of `Find` from position `Start` (from 1) replaced,
// compared without regard to case, left to right, not overlapping; what was put in is
// never searched again. An empty `Find` gives `Text`.
std::string ReplaceText(std::string_view Text, std::string_view Find, std::string_view Replacement,
                        int32_t Start = 1);
// How many occurrences ReplaceText would replace from position 1.
int32_t CountOccurrences(std::string_view Text, std::string_view Find);
// Start (from 1) of the last exact occurrence of `Find` that ends before `Limit`; 0 when none.
int32_t FindLastBefore(int32_t Limit, std::string_view Text, std::string_view Find);

// A window, as the platform's windows hand it out.
using WindowHandle = void*;
// Flashes the window's task-bar button until it comes to the front, through the
// screen's backend; a beep when there is no window or no backend to flash it. A test
// may install its own flasher (answering false when it cannot flash).
void FlashTaskbarButton(WindowHandle hWnd);
using TaskbarFlasher = std::function<bool(WindowHandle)>;
void SetTaskbarFlasher(TaskbarFlasher flasher);

// Copies w + 1 columns and h + 1 rows pixel by pixel, unscaled, leaving out `key`;
// source pixels outside the source picture are not drawn. dw and dh are not used.
void ColourKeyBlit(Dc& dst, int dx, int dy, int dw, int dh, const Dc& src, int sx, int sy, int sw, int sh,
                   Colour key);
// The platform's constant-alpha blend; failures are ignored.
void AlphaBlendCopy(Dc& dst, int dx, int dy, int dw, int dh, const Dc& src, int sx, int sy, int sw, int sh,
                    uint32_t blend);

} // namespace orv
