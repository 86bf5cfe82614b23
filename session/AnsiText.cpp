#include "session/AnsiText.h"

#include <array>
#include <utility>

namespace orv {

Colour AnsiColor(std::string_view code) {
    // A table rather than a parser: the server sends exactly these codes, and any
    // other form (background, explicit 0) must come out black.
    static const std::array<std::pair<std::string_view, Colour>, 17> table{{
        {"", RGB(255, 255, 255)},
        {";30", RGB(0, 0, 0)},
        {";1;30", RGB(100, 100, 100)},
        {";31", RGB(200, 0, 0)},
        {";1;31", RGB(255, 100, 100)},
        {";32", RGB(0, 200, 0)},
        {";1;32", RGB(100, 255, 100)},
        {";33", RGB(200, 200, 0)},
        {";1;33", RGB(255, 255, 100)},
        {";34", RGB(0, 0, 200)},
        {";1;34", RGB(100, 100, 255)},
        {";35", RGB(200, 0, 200)},
        {";1;35", RGB(255, 100, 255)},
        {";36", RGB(0, 200, 200)},
        {";1;36", RGB(100, 255, 255)},
        {";37", RGB(200, 200, 200)},
        {";1;37", RGB(255, 255, 255)},
    }};
    for (const auto& [text, colour] : table)
        if (text == code) return colour;
    return RGB(0, 0, 0);
}

std::string ColorToHex(Colour color) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string PlainText(std::string_view raw) {
    std::string plain;
    plain.reserve(raw.size());
    ForEachColourPiece(
        raw, [&](std::string_view t) { plain.append(t); }, [](std::string_view) {});
    return plain;
}

} // namespace orv
