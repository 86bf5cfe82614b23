/*
 * Holds program-wide state, the skin store and the settings flag, together with loose helpers.
 * These cover case-insensitive replacing and counting on 1-based positions, a backwards exact
 * search and task-bar flashing through an installable hook. Two pixel copy routines complete the
 * set.
 */
#include "core/Globals.h"

#include "core/cSkin.h"
#include "platform/base/Text.h"
#include "platform/gfx/Dc.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

namespace orv {

std::unique_ptr<cSkin> gSkin;
bool gSettingsOut = false;

namespace {
TaskbarFlasher& Flasher() {
    // A function-local static, built on first use.
    static TaskbarFlasher f;
    return f;
}
} // namespace

std::string ReplaceText(std::string_view Text, std::string_view Find, std::string_view Replacement,
                        int32_t Start) {
    if (Find.empty()) return std::string(Text);
    // Start counts from 1. Values below 1 start at the beginning, and values past the end copy
    // Text unchanged.
    size_t from = Start < 1 ? 0 : static_cast<size_t>(Start - 1);
    if (from > Text.size()) from = Text.size();
    std::string out(Text.substr(0, from));
    size_t pos = from;
    while (true) {
        // InStrNoCase takes and returns 1-based positions, with 0 for no match. For "aXbx", Find
        // "x" and Replacement "yy", hits at 2 and 4 give "ayybyy".
        size_t hit = InStrNoCase(pos + 1, Text, Find);
        if (hit == 0) break;
        out.append(Text.substr(pos, hit - 1 - pos));
        out.append(Replacement);
        pos = hit - 1 + Find.size();
    }
    out.append(Text.substr(pos));
    return out;
}

int32_t CountOccurrences(std::string_view Text, std::string_view Find) {
    if (Find.empty() || Text.empty()) return 0;
    int32_t n = 0;
    size_t pos = 1;
    // Moving past the whole match keeps matches from overlapping: "aaaa" with "aa" counts 2.
    while (size_t hit = InStrNoCase(pos, Text, Find)) {
        ++n;
        pos = hit + Find.size();
    }
    return n;
}

int32_t FindLastBefore(int32_t Limit, std::string_view Text, std::string_view Find) {
    if (Find.empty()) return Limit >= 1 ? Limit : 0;
    // Limit - size is the last start whose match ends before Limit: Limit 10 with "ab" tries 8
    // first. The int64 keeps a Find longer than Limit from wrapping.
    for (int64_t p = int64_t{Limit} - static_cast<int64_t>(Find.size()); p >= 1; --p) {
        size_t at = static_cast<size_t>(p - 1);
        if (at < Text.size() && Text.substr(at, Find.size()) == Find) return static_cast<int32_t>(p);
    }
    return 0;
}

void SetTaskbarFlasher(TaskbarFlasher flasher) {
    Flasher() = std::move(flasher);
}

void FlashTaskbarButton(WindowHandle hWnd) {
    // An installed flasher that answers false falls through to the beep.
    if (Flasher()) {
        if (Flasher()(hWnd)) return;
    } else if (hWnd && InstalledBackend()) {
        // A window handle is the window itself.
        screen::FlashWindow(*static_cast<Form*>(hWnd));
        return;
    }
    sys::Beep();
}

void ColourKeyBlit(Dc& dst, int dx, int dy, int /*dw*/, int /*dh*/, const Dc& src, int sx, int sy, int sw,
                   int sh, Colour key) {
    for (int i = 0; i <= sw; ++i) {
        for (int j = 0; j <= sh; ++j) {
            Colour c = src.GetPixel(sx + i, sy + j);
            if (c == kInvalidColour || c == key) continue;
            dst.SetPixel(dx + i, dy + j, c);
        }
    }
}

void AlphaBlendCopy(Dc& dst, int dx, int dy, int dw, int dh, const Dc& src, int sx, int sy, int sw, int sh,
                    uint32_t blend) {
    try {
        AlphaBlend(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, blend);
    } catch (...) {
        // A blend that cannot be made is left out; the picture underneath stays.
    }
}

} // namespace orv
