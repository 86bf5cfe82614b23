#pragma once
#include <string>
#include <string_view>

#include "platform/base/Colour.h"

namespace orv {

// The colour of a code text (what stands between ESC "[0" and "m"); black for any
// code text outside the sixteen foreground codes and the reset.
Colour AnsiColor(std::string_view code);

// Six upper-case hex digits: red, green, blue.
std::string ColorToHex(Colour color);

// Walks a raw text through its colour codes (ESC "[0" ... "m"): `text` receives each
// run between codes, `code` each code text. A code start without its "m" ends the
// walk there: the rest is neither text nor code. Returns false in that case.
template <class OnText, class OnCode>
bool ForEachColourPiece(std::string_view raw, OnText&& text, OnCode&& code) {
    size_t pos = 0;
    for (;;) {
        size_t esc = raw.find("\x1b[0", pos);
        if (esc == std::string_view::npos) {
            text(raw.substr(pos));
            return true;
        }
        text(raw.substr(pos, esc - pos));
        size_t m = raw.find('m', esc);
        if (m == std::string_view::npos) return false;
        code(raw.substr(esc + 3, m - (esc + 3)));
        pos = m + 1;
    }
}

// The text a reader sees: the colour codes taken out (see ForEachColourPiece).
std::string PlainText(std::string_view raw);

} // namespace orv
