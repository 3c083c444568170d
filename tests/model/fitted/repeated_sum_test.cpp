// Tests of the repeated addition of one term.
#include "model/fitted/repeated_sum.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace kelvarin {
namespace {

double loop_sum(double sum, double term, std::int64_t times) {
    for (std::int64_t k = 0; k < times; ++k) sum = sum + term;
    return sum;
}

void expect_loop(double sum, double term, std::int64_t times) {
    const double want = loop_sum(sum, term, times);
    const double got = detail::repeated_sum(sum, term, times);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << sum << " + " << times << " × " << term << ": " << got << " vs " << want;
}

TEST(RepeatedSum, EqualsTheLoopForRunningWeightTotals) {
    // Totals that grow from 0 through many binades by weights of one sample each, as the
    // spherical model adds r_pos once per deposit.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> weight(0.0, 50.0);
    std::uniform_int_distribution<std::int64_t> deposits(0, 1000);
    double sum = 0.0;
    double reference = 0.0;
    for (int walk = 0; walk < 20000; ++walk) {
        const double r = weight(random);
        const std::int64_t d = deposits(random);
        sum = detail::repeated_sum(sum, r, d);
        reference = loop_sum(reference, r, d);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(sum), std::bit_cast<std::uint64_t>(reference))
            << walk;
    }
}

TEST(RepeatedSum, EqualsTheLoopAtTiesBinadeEdgesAndOddValues) {
    const double unit = std::ldexp(1.0, -52);  // unit in the last place of numbers in [1, 2)
    const std::vector<double> sums = {0.0,
                                      -0.0,
                                      1.0,
                                      1.5,
                                      2.0 - unit,
                                      1e6,
                                      3.0,
                                      -5.0,
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
    const std::vector<double> terms = {
        0.0,        -0.0,       unit / 2,            // a tie: rounds to even, by the total
        1.5 * unit, 2.5 * unit, unit / 4, unit * 3,  // ties and plain multiples
        0.1,        1.0,        -0.25,    1e-300,   std::numeric_limits<double>::denorm_min()};
    for (double sum : sums) {
        for (double term : terms) {
            for (std::int64_t times : {0, 1, 2, 7, 1000, 100000}) expect_loop(sum, term, times);
        }
    }
    // Runs that cross into the next binade, and one that reaches infinity.
    expect_loop(2.0 - 64 * unit, unit * 3, 100);
    expect_loop(1023.9, 0.01, 100000);
    expect_loop(std::numeric_limits<double>::max() / 2, std::numeric_limits<double>::max() / 8, 5);
}

}  // namespace
}  // namespace kelvarin
