/*
 * Implements the Variant conversions and the numeric readers they share. ScanNumber is the single
 * parser, reading an "&H" hex number or a signed decimal with fraction and exponent from the start
 * of a text. ParseNumber requires it to use the whole text, and LenientNumber accepts any prefix
 * it finds. StrictNumber and ToLong round half to even and raise on failure.
 */
#include "core/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/Rounding.h"
#include "platform/base/RuntimeError.h"
#include "platform/base/Text.h"

namespace orv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the number at the start of `s` (after blanks). Returns how many characters it
// took (0 when none) and the value.
size_t ScanNumber(std::string_view s, double& value) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h')) {
        size_t j = i + 2;
        uint64_t v = 0;
        size_t digits = 0;
        // At most 8 hex digits are read; a ninth digit rejects the whole number instead of
        // stopping.
        while (j < s.size() && HexDigit(s[j]) >= 0 && digits < 8) {
            v = v * 16 + static_cast<uint64_t>(HexDigit(s[j]));
            ++j;
            ++digits;
        }
        if (digits == 0) return 0;
        if (j < s.size() && HexDigit(s[j]) >= 0) return 0; // more than 32 bits
        // Eight digits fill the 32 bits: &HFFFFFFFF is -1, as the system writes it.
        value = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
        return j;
    }
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t intDigits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++intDigits;
    size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        while (j < s.size() && IsDigit(s[j]))
            ++j, ++fracDigits;
        // "5." and ".5" both take the dot; a lone "." takes nothing and reads as no number.
        if (intDigits + fracDigits > 0) i = j;
    }
    if (intDigits + fracDigits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && IsDigit(s[j]))
            ++j, ++expDigits;
        // An exponent without digits is left unread, so "1e" scans one character and ParseNumber
        // then refuses it.
        if (expDigits > 0) i = j;
    }
    std::string digits(s.substr(start, i - start));
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    // The digits are exactly the span scanned; a huge exponent gives infinity, which the callers
    // check.
    value = std::strtod(digits.c_str(), nullptr);
    return i;
}

int32_t ToLongChecked(double v) {
    if (!std::isfinite(v)) Raise(err::kOverflow);
    return RoundHalfEven(v);
}

} // namespace

std::optional<double> ParseNumber(std::string_view text) {
    double v = 0;
    size_t used = ScanNumber(text, v);
    if (used == 0) return std::nullopt;
    // Only trailing spaces may follow; tabs or other text make the whole text no number.
    while (used < text.size() && text[used] == ' ')
        ++used;
    if (used != text.size()) return std::nullopt;
    return v;
}

int32_t LenientNumber(std::string_view text) {
    double v = 0;
    if (ScanNumber(text, v) == 0 || !std::isfinite(v)) return 0;
    // These bounds are where rounding leaves the 32-bit range. 2147483647.5 would round to
    // 2147483648 and gives 0, while -2147483648.5 rounds to the even -2147483648 and is kept.
    if (v >= 2147483647.5 || v < -2147483648.5) return 0;
    return RoundHalfEven(v);
}

int32_t StrictNumber(std::string_view text) {
    auto v = ParseNumber(text);
    if (!v) Raise(err::kTypeMismatch);
    return ToLongChecked(*v);
}

std::string Variant::ToText() const {
    switch (GetKind()) {
    case Kind::Text:
        return std::get<std::string>(value_);
    case Kind::Integer:
        return std::to_string(std::get<int64_t>(value_));
    case Kind::Boolean:
        return std::get<bool>(value_) ? "True" : "False";
    case Kind::Real: {
        double d = std::get<double>(value_);
        char buf[32];
        // Raises the precision until the printed text reads back as the same double: 0.1 prints as
        // "0.1" at precision 1, while 1.0 / 3 needs more digits.
        for (int prec = 1; prec <= 17; ++prec) {
            std::snprintf(buf, sizeof buf, "%.*g", prec, d);
            if (std::strtod(buf, nullptr) == d) break;
        }
        return buf;
    }
    }
    return {};
}

double Variant::ToDouble() const {
    switch (GetKind()) {
    case Kind::Text: {
        auto v = ParseNumber(std::get<std::string>(value_));
        if (!v) Raise(err::kTypeMismatch);
        return *v;
    }
    case Kind::Integer:
        return static_cast<double>(std::get<int64_t>(value_));
    case Kind::Real:
        return std::get<double>(value_);
    case Kind::Boolean:
        return std::get<bool>(value_) ? -1.0 : 0.0;
    }
    return 0;
}

int32_t Variant::ToLong() const {
    // Integers skip the double, so large values are not rounded on the way.
    if (GetKind() == Kind::Integer) return CheckedInt32(std::get<int64_t>(value_));
    return ToLongChecked(ToDouble());
}

int16_t Variant::ToInteger() const {
    return CheckedInt16(ToLong());
}

bool Variant::ToBool() const {
    if (GetKind() == Kind::Boolean) return std::get<bool>(value_);
    if (GetKind() == Kind::Text) {
        const std::string t = Trim(std::get<std::string>(value_));
        if (EqualsNoCase(t, "True")) return true;
        if (EqualsNoCase(t, "False")) return false;
    }
    return ToDouble() != 0.0;
}

} // namespace orv
