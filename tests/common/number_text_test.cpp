#include "common/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvarin {
namespace {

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
    ::testing::Values(DoubleCase{5.0, "5.0"}, DoubleCase{0.25, "0.25"},
                      DoubleCase{10.97, "10.97"}, DoubleCase{500000000.0, "500000000.0"},
                      DoubleCase{1e16, "1e+16"},
                      DoubleCase{9999999999999998.0, "9999999999999998.0"},
                      DoubleCase{0.0001, "0.0001"}, DoubleCase{9.999e-05, "9.999e-05"},
                      DoubleCase{5e-05, "5e-05"}, DoubleCase{0.1 + 0.2, "0.30000000000000004"},
                      DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"},
                      DoubleCase{-2.5, "-2.5"}, DoubleCase{-1e16, "-1e+16"},
                      DoubleCase{-0.00012, "-0.00012"}, DoubleCase{1.5e-07, "1.5e-07"},
                      DoubleCase{3.7e13, "37000000000000.0"}, DoubleCase{1e100, "1e+100"},
                      DoubleCase{12.97431966200348, "12.97431966200348"},
                      DoubleCase{0.9999999999999999, "0.9999999999999999"}));

TEST(PlainNumber, WholeNumbersHaveNoPoint) {
    EXPECT_EQ(plain_number(std::int64_t{1000}), "1000");
    EXPECT_EQ(plain_number(0), "0");
    EXPECT_EQ(plain_number(-3), "-3");
    EXPECT_EQ(plain_number(PlainValue{1.0, true}), "1");
    EXPECT_EQ(plain_number(PlainValue{1.0, false}), "1.0");
}

TEST(PlainNumber, NonFiniteValuesHaveAText) {
    EXPECT_EQ(plain_number(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(plain_number(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(plain_number(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace kelvarin
