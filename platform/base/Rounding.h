#pragma once
#include <cstdint>

namespace orv {

// Nearest integer, halves to even (the system's rounding everywhere a size,
// position, colour or scroll value is computed). Out of range raises error 6.
int32_t RoundHalfEven(double value);
int16_t RoundHalfEven16(double value);

// Narrowing with the overflow check of a 16-bit field.
int16_t CheckedInt16(int64_t value);
int32_t CheckedInt32(int64_t value);

// Twips (the unit of window places) and pixels at the fixed 96 dpi.
constexpr int kTwipsPerPixel = 15;

} // namespace orv
