/*
 * Table tests for SkinNumber's lenient and strict readings and for Variant's text, boolean and
 * narrowing conversions. ErrorOf turns a RuntimeError thrown by a call into its number, or 0 when
 * there is none, so the expected errors sit in the tables beside the values.
 */
#include <gtest/gtest.h>

#include "core/Variant.h"
#include "core/cSkin.h"
#include "platform/base/RuntimeError.h"

namespace orv {
namespace {

// Other exception types pass through uncaught, so they fail the test instead of reading as an
// error number.
int32_t ErrorOf(auto&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

// Eight hexadecimal digits read as a signed 32-bit pattern, so &HFFFFFFFF is -1, while nine digits
// are a type mismatch. Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
TEST(SkinNumber, LenientAndStrictReadings) {
    // text, lenient, strict (0 error = a number), strict error
    const struct {
        const char* text;
        int32_t lenient;
        int32_t strict;
        int32_t strictError;
    } cases[] = {
        {"255", 255, 255, 0},
        {"&HFF", 255, 255, 0},
        {"&hff", 255, 255, 0},
        {"&HFFFFFF", 16777215, 16777215, 0},
        {"&HFFFFFFFF", -1, -1, 0},
        {" 42 ", 42, 42, 0},
        {"-1", -1, -1, 0},
        {"2.5", 2, 2, 0}, // halves to even
        {"3.5", 4, 4, 0},
        {"12abc", 12, 0, err::kTypeMismatch},
        {"abc", 0, 0, err::kTypeMismatch},
        {"", 0, 0, err::kTypeMismatch},
        {"&H", 0, 0, err::kTypeMismatch},
        {"&H123456789", 0, 0, err::kTypeMismatch},
        {"99999999999", 0, 0, err::kOverflow},
        // The ends of the 32-bit range, where rounding would step past them.
        {"2147483647.49", 2147483647, 2147483647, 0},
        {"2147483647.5", 0, 0, err::kOverflow},
        {"-2147483648.5", -2147483647 - 1, -2147483647 - 1, 0}, // halves to even, inside
        {"-2147483648.51", 0, 0, err::kOverflow},
    };
    for (const auto& c : cases) {
        // The lenient reading is called bare, so any throw fails the test; the table shows it
        // gives the leading number, or 0 where the strict reading reports an error.
        EXPECT_EQ(SkinNumber(c.text, SkinRead::Lenient), c.lenient) << c.text;
        int32_t got = 0;
        EXPECT_EQ(ErrorOf([&] { got = SkinNumber(c.text, SkinRead::Strict); }), c.strictError) << c.text;
        // got is compared only when nothing was thrown, since it stays 0 after an error.
        if (!c.strictError) {
            EXPECT_EQ(got, c.strict) << c.text;
        }
    }
}

TEST(Variant, TextForms) {
    EXPECT_EQ(Variant(12).ToText(), "12");
    EXPECT_EQ(Variant(-7).ToText(), "-7");
    // Booleans read as "True" and "False", and an empty Variant reads as "0".
    EXPECT_EQ(Variant(true).ToText(), "True");
    EXPECT_EQ(Variant(false).ToText(), "False");
    EXPECT_EQ(Variant(1.5).ToText(), "1.5");
    EXPECT_EQ(Variant(0.1).ToText(), "0.1");
    EXPECT_EQ(Variant().ToText(), "0");
}

TEST(Variant, Booleans) {
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"True", true}, {"TRUE", true}, {"false", false}, {"0", false}, {"2", true}, {"-1", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Variant(c.text).ToBool(), c.value) << c.text;
    EXPECT_EQ(ErrorOf([] { (void)Variant("yes").ToBool(); }), err::kTypeMismatch);
    // True as a long is -1.
    EXPECT_EQ(Variant(true).ToLong(), -1);
}

TEST(Variant, NarrowingOverflows) {
    // ToInteger keeps to 16 bits, so 32767 fits and 32768 overflows; ToLong overflows on 2^40,
    // which is past 32 bits.
    EXPECT_EQ(Variant("32767").ToInteger(), 32767);
    EXPECT_EQ(ErrorOf([] { (void)Variant("32768").ToInteger(); }), err::kOverflow);
    EXPECT_EQ(ErrorOf([] { (void)Variant(int64_t{1} << 40).ToLong(); }), err::kOverflow);
}

} // namespace
} // namespace orv
