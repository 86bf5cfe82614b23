#pragma once
#include <cstdint>

namespace orv {

// The system's colours: 24 bits with red in the low byte (0x00BBGGRR).
using Colour = uint32_t;

constexpr Colour RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr uint8_t RedOf(Colour c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(Colour c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(Colour c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// GetPixel's answer for a point outside the surface.
constexpr Colour kInvalidColour = 0xFFFFFFFF;

} // namespace orv
