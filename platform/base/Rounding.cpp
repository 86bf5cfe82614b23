/*
 * Converts doubles to integers by rounding to nearest with ties to even, and narrows 64-bit values
 * to 16 or 32 bits, raising the overflow error for NaN or any value outside the target range.
 */
#include "platform/base/Rounding.h"

#include <cmath>
#include <limits>

#include "platform/base/RuntimeError.h"

namespace orv {

int32_t RoundHalfEven(double value) {
    if (std::isnan(value)) Raise(err::kOverflow);
    double r = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    // For example 2.5 gives 2 and 3.5 gives 4, while 2147483647.5 gives 2147483648, past the int32
    // maximum, so it raises.
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) Raise(err::kOverflow);
    return static_cast<int32_t>(r);
}

int16_t RoundHalfEven16(double value) { return CheckedInt16(RoundHalfEven(value)); }

int16_t CheckedInt16(int64_t value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        Raise(err::kOverflow);
    return static_cast<int16_t>(value);
}

int32_t CheckedInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Raise(err::kOverflow);
    return static_cast<int32_t>(value);
}

} // namespace orv
