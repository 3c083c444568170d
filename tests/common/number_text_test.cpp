/*
 * Tests that pin the exact text the number formatters produce: plain_number for doubles, integers
 * and PlainValue, compact_number, grouped, SuperScriptinate and sci_notation, plus the value
 * returned by round_decimal. Each test builds its own inputs and compares whole strings or exact
 * doubles, so it needs no shared state and no call order. The parameterised suites take their rows
 * from tables, and each row runs as a separate case.
 */
#include "common/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace kelvarin {
namespace {

// One row of the plain_number table: the double to format and the full text expected for it.
struct DoubleCase {
    double value;
    const char* text;
};

class PlainNumberDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(PlainNumberDouble, WritesShortestRoundTripText) {
    EXPECT_EQ(plain_number(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainNumberDouble,
    ::testing::Values(DoubleCase{5.0, "5.0"}, DoubleCase{0.25, "0.25"}, DoubleCase{10.97, "10.97"},
                      DoubleCase{500000000.0, "500000000.0"}, DoubleCase{1e16, "1e+16"},
                      DoubleCase{9999999999999998.0, "9999999999999998.0"},
                      DoubleCase{0.0001, "0.0001"}, DoubleCase{9.999e-05, "9.999e-05"},
                      DoubleCase{5e-05, "5e-05"}, DoubleCase{0.1 + 0.2, "0.30000000000000004"},
                      DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"}, DoubleCase{-2.5, "-2.5"},
                      DoubleCase{-1e16, "-1e+16"}, DoubleCase{-0.00012, "-0.00012"},
                      DoubleCase{1.5e-07, "1.5e-07"}, DoubleCase{3.7e13, "37000000000000.0"},
                      DoubleCase{1e100, "1e+100"},
                      DoubleCase{12.97431966200348, "12.97431966200348"},
                      DoubleCase{0.9999999999999999, "0.9999999999999999"}));

// Integers print with no point. PlainValue's second member decides the case for a whole double:
// true gives "1", false keeps "1.0".
TEST(PlainNumber, WholeNumbersHaveNoPoint) {
    EXPECT_EQ(plain_number(std::int64_t{1000}), "1000");
    EXPECT_EQ(plain_number(0), "0");
    EXPECT_EQ(plain_number(-3), "-3");
    EXPECT_EQ(plain_number(PlainValue{1.0, true}), "1");
    EXPECT_EQ(plain_number(PlainValue{1.0, false}), "1.0");
}

// Non-finite values come out in lower case, and infinity keeps its sign.
TEST(PlainNumber, NonFiniteValuesHaveAText) {
    EXPECT_EQ(plain_number(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(plain_number(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(plain_number(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace kelvarin

namespace kelvarin {
namespace {

// The shorter of the fixed and the exponent form, and it reads back as the same double.
TEST(CompactNumber, ShorterFormThatReadsBack) {
    // Unlike plain_number, a whole value has no ".0". The shorter form wins: "2.5e+09" has 7
    // characters against the 10 of "2500000000", while "123456" beats "1.23456e+05".
    const std::pair<double, const char*> cases[] = {
        {500.0, "500"},  {0.25, "0.25"},       {2.5e9, "2.5e+09"}, {3.5e10, "3.5e+10"},
        {1e-5, "1e-05"}, {123456.0, "123456"}, {0.1, "0.1"},       {-7.5e20, "-7.5e+20"}};
    for (const auto& [value, text] : cases) {
        const std::string written = compact_number(value);
        EXPECT_EQ(written, text);
        double back = 0.0;
        // The result of from_chars is ignored, so back stays 0.0 if parsing fails, and the
        // following check then fails because no case here has the value zero.
        std::from_chars(written.data(), written.data() + written.size(), back);
        EXPECT_EQ(back, value) << written;
    }
}

// The default separator is a plain space. The second argument replaces it, here with the
// multi-byte no-break space.
TEST(Grouped, GroupsOfThreeFromTheRight) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    EXPECT_EQ(grouped(1000), "1 000");
    EXPECT_EQ(grouped(250000), "250 000");
    EXPECT_EQ(grouped(1234567), "1 234 567");
    EXPECT_EQ(grouped(1000000, "\u00a0"), "1\u00a0000\u00a0000");
}

// Only the ASCII digits and '-' are mapped. Other bytes pass through unchanged, including a
// character that is already superscript.
TEST(SuperScriptinate, ReplacesDigitsAndMinusOnly) {
    EXPECT_EQ(SuperScriptinate("-12"), "\u207b\u00b9\u00b2");
    EXPECT_EQ(SuperScriptinate("x10"), "x\u00b9\u2070");
    EXPECT_EQ(SuperScriptinate("abc"), "abc");
    EXPECT_EQ(SuperScriptinate("0123456789-"),
              "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b");
    EXPECT_EQ(SuperScriptinate("\u00b9+"), "\u00b9+");  // already superscript: left alone
}

struct SciCase {
    double value;
    int digits;
    const char* text;
};

class SciNotation : public ::testing::TestWithParam<SciCase> {};

TEST_P(SciNotation, MantissaThenTimesTenToTheSuperscriptExponent) {
    EXPECT_EQ(sci_notation(GetParam().value, GetParam().digits), GetParam().text);
}

// The digits argument counts the decimals of the mantissa. 1234.5 holds the exact tie 1.2345,
// which goes to the even 1.234, while 1235.5 gives 1.236. 9.9996 rounds up to 10.000, so the
// exponent rises to 1. Negative exponents take a superscript minus.
INSTANTIATE_TEST_SUITE_P(
    Table, SciNotation,
    ::testing::Values(SciCase{0.0, 3, "0.000 x10\u2070"}, SciCase{-0.0, 3, "-0.000 x10\u2070"},
                      SciCase{1234.5, 3, "1.234 x10\u00b3"},  // exact tie goes to even
                      SciCase{1235.5, 3, "1.236 x10\u00b3"},
                      SciCase{0.00012, 3, "1.200 x10\u207b\u2074"},
                      SciCase{-5.0, 3, "-5.000 x10\u2070"},
                      SciCase{9.9996, 3, "1.000 x10\u00b9"},  // carries into the exponent
                      SciCase{500000000.0, 3, "5.000 x10\u2078"},
                      SciCase{1e100, 3, "1.000 x10\u00b9\u2070\u2070"},
                      SciCase{1e-300, 3, "1.000 x10\u207b\u00b3\u2070\u2070"},
                      SciCase{1234.5, 2, "1.23 x10\u00b3"}));

// With no digits argument the mantissa has 2 decimals. Non-finite values read "n/a" here, not
// plain_number's "nan" or "inf".
TEST(SciNotationDefault, HasTwoDigitsAndNonFiniteValuesReadNA) {
    EXPECT_EQ(sci_notation(1234.5), "1.23 x10\u00b3");
    EXPECT_EQ(sci_notation(std::numeric_limits<double>::quiet_NaN(), 3), "n/a");
    EXPECT_EQ(sci_notation(std::numeric_limits<double>::infinity(), 3), "n/a");
    EXPECT_EQ(sci_notation(-std::numeric_limits<double>::infinity(), 3), "n/a");
}

// The double's exact binary value is rounded, not its shortest decimal text. So 5.47905653355526
// gives 5.48 at 2 decimals and 5.479 at 3.
TEST(RoundDecimal, RoundsTheExactValueOfTheDouble) {
    EXPECT_EQ(round_decimal(5.47905653355526, 2), 5.48);
    EXPECT_EQ(round_decimal(5.47905653355526, 3), 5.479);
    // 2.675 is stored as 2.67499999999999982236431605997495353221893310546875.
    EXPECT_EQ(round_decimal(2.675, 2), 2.67);
    // 0.125 and 0.375 are exact: ties go to the even neighbour.
    EXPECT_EQ(round_decimal(0.125, 2), 0.12);
    // This is an exact tie at 0.375, and it goes up because 8 is even.
    EXPECT_EQ(round_decimal(0.375, 2), 0.38);
    // Whole values come back unchanged, and NaN passes through as NaN.
    EXPECT_EQ(round_decimal(10.0, 3), 10.0);
    EXPECT_TRUE(std::isnan(round_decimal(std::numeric_limits<double>::quiet_NaN(), 2)));
}

}  // namespace
}  // namespace kelvarin
