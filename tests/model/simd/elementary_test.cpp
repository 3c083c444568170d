// Accuracy of the model's own inverse and direct trigonometric functions against long double.
#include "model/simd/elementary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>

namespace kelvarin {
namespace {

// |got − want| in units of the last place of the double nearest want.
double ulps(double got, long double want) {
    // Rounds the long double reference to its nearest double and takes the gap from that double's
    // magnitude up to the next one as the unit. For want = 1.0 the unit is 2^-52 ≈ 2.2e-16, so a
    // result off by 4.4e-16 scores 2. At a zero reference the smallest denormal is the unit, so
    // any nonzero result there scores very high.
    const double nearest = static_cast<double>(want);
    const double magnitude = std::abs(nearest);
    const double ulp = nearest == 0.0 ? std::numeric_limits<double>::denorm_min()
                                      : std::nextafter(magnitude, INFINITY) - magnitude;
    // The difference is taken in long double so that the result's own error is not rounded away
    // before dividing by the unit.
    return static_cast<double>(std::abs(static_cast<long double>(got) - want) / ulp);
}

// sin_cos writes both values through references; these wrappers keep one of them so that sine and
// cosine fit the std::function<double(double)> slot of a case.
double sine(double x) {
    double s = 0.0;
    double c = 0.0;
    elementary::sin_cos(x, s, c);
    return s;
}

double cosine(double x) {
    double s = 0.0;
    double c = 0.0;
    elementary::sin_cos(x, s, c);
    return c;
}

// One function under test: `ours` is sampled over [from, to] and checked against the long double
// `reference`, failing when its worst error exceeds max_ulps.
struct Accuracy {
    const char* name;
    std::function<double(double)> ours;
    std::function<long double(long double)> reference;
    double from;
    double to;
    double max_ulps;
};

TEST(Elementary, WithinAFewUlpsOverTheDomain) {
    const double pi = std::numbers::pi;
    const Accuracy cases[] = {
        // Near |x| = 1/2 the folding π/2 − 2 asin s loses a bit.
        {"asin", [](double x) { return elementary::asin(x); }, asinl, -1.0, 1.0, 2.5},
        {"acos", [](double x) { return elementary::acos(x); }, acosl, -1.0, 1.0, 1.5},
        {"sin", sine, sinl, -pi, pi, 1.5},
        {"cos", cosine, cosl, -pi, pi, 1.5},
        {"sin far", sine, sinl, -100.0, 100.0, 2.0},
        {"cos far", cosine, cosl, -100.0, 100.0, 2.0},
        // Far out, a result near a zero keeps the rounding of k × π/2.
        {"sin very far", sine, sinl, -1e5, 1e5, 3.0},
        {"cos very far", cosine, cosl, -1e5, 1e5, 3.0},
    };
    // A fixed seed draws the same 300000 points on every run, so a failure reproduces at the
    // printed worst_at.
    std::mt19937_64 random(5);
    for (const Accuracy& c : cases) {
        std::uniform_real_distribution<double> draw(c.from, c.to);
        double worst = 0.0;
        double worst_at = 0.0;
        for (int k = 0; k < 300000; ++k) {
            // The first two samples are the interval's ends, which uniform_real_distribution may
            // never draw; for asin and acos these are ±1.
            const double x = k == 0 ? c.from : k == 1 ? c.to : draw(random);
            const double error = ulps(c.ours(x), c.reference(x));
            if (error > worst) {
                worst = error;
                worst_at = x;
            }
        }
        // Only the worst point is reported, so one message per function names where the bound was
        // broken.
        EXPECT_LE(worst, c.max_ulps) << c.name << " at " << worst_at;
    }
}

// Where the true result is a double (0, ±1, or the double nearest π/2 and π), the functions must
// return it bit for bit. -0.0 must keep its sign, and arguments outside [-1, 1] must give NaN.
TEST(Elementary, ExactWhereTheAnswerIsADouble) {
    const double pi = std::numbers::pi;
    EXPECT_EQ(elementary::asin(0.0), 0.0);
    EXPECT_TRUE(std::signbit(elementary::asin(-0.0)));
    EXPECT_EQ(elementary::asin(1.0), pi / 2);
    EXPECT_EQ(elementary::asin(-1.0), -pi / 2);
    EXPECT_EQ(elementary::acos(1.0), 0.0);
    EXPECT_EQ(elementary::acos(0.0), pi / 2);
    EXPECT_EQ(elementary::acos(-1.0), pi);
    EXPECT_EQ(sine(0.0), 0.0);
    EXPECT_TRUE(std::signbit(sine(-0.0)));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(sine(pi / 2), 1.0);
    EXPECT_EQ(cosine(pi), -1.0);
    EXPECT_TRUE(std::isnan(elementary::asin(1.5)));
    EXPECT_TRUE(std::isnan(elementary::acos(-1.5)));
}

}  // namespace
}  // namespace kelvarin
