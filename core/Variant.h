#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orv {

// A value of any type, as the configuration store and the skin readers pass them:
// text, integer, real or Boolean, with one set of conversion rules.
//  - to text: integers in decimal, reals in their shortest exact decimal form,
//    Booleans as "True" / "False";
//  - text to number (strict): the whole text, blanks around it aside, must be a number
//    in decimal (sign and fraction allowed) or hexadecimal after "&H"; anything else is
//    a type mismatch (13); a result out of range is an overflow (6); fractions round
//    half to even;
//  - to Boolean: "True" / "False" in any letter case, or a number (0 false, other true);
//  - Booleans as numbers: True is -1, False is 0.
class Variant {
  public:
    enum class Kind { Text, Integer, Real, Boolean };

    Variant() : value_(int64_t{0}) {}
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    Variant(std::string_view text) : value_(std::string(text)) {}
    Variant(int value) : value_(int64_t{value}) {}
    Variant(int64_t value) : value_(value) {}
    Variant(double value) : value_(value) {}
    Variant(bool value) : value_(value) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsText() const { return GetKind() == Kind::Text; }

    std::string ToText() const;
    double ToDouble() const;
    int32_t ToLong() const;    // 32-bit
    int16_t ToInteger() const; // 16-bit
    bool ToBool() const;

    bool operator==(const Variant& other) const = default;

  private:
    std::variant<std::string, int64_t, double, bool> value_;
};

// The number a whole text stands for (blanks around it allowed), or nullopt.
std::optional<double> ParseNumber(std::string_view text);

// The two readings of a skin value (and of any numeric text the system stores):
// lenient takes the number at the start of the text, 0 when there is none;
// strict needs the whole text to be a number and raises 13 otherwise.
int32_t LenientNumber(std::string_view text);
int32_t StrictNumber(std::string_view text);

} // namespace orv
