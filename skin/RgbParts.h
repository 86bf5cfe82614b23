#pragma once
#include <cstdint>

namespace orv {

// The channels of a colour, each 0 to 255.
struct RgbParts {
    int16_t R = 0;
    int16_t G = 0;
    int16_t B = 0;
};

// Red in the low byte; the whole divisions truncate toward zero, as for the colour's
// signed 32 bits, so a negative "colour" splits the way the skin readers always did.
inline RgbParts SplitColour(int32_t colour) {
    return {static_cast<int16_t>(colour & 255), static_cast<int16_t>((colour / 256) & 255),
            static_cast<int16_t>((colour / 65536) & 255)};
}

} // namespace orv
