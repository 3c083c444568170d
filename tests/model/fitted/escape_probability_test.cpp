// Tests of the analytical escape probability from a sphere.
#include "model/fitted/escape_probability.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/number_text.hpp"
#include "model/fitted/planar.hpp"
#include "model/seeded_runs.hpp"

namespace kelvarin {
namespace {

using testing::kAm241;

// One sweep check: E gives δ through UO2_range, R goes to both sweep and prob, samples is the
// count sweep must report, and expected is the mean escape probability to within 5e-7.
struct EscapeCase {
    double E;
    double R;
    std::int64_t samples;
    double expected;
};

TEST(Prob, SweepsTheBirthRadiiOfEachRegime) {
    const std::vector<EscapeCase> cases = {
        {kAm241, 7, 71, 0.997019},    // Regime 2: δ / 1.9859 < R ≤ δ
        {kAm241, 13, 130, 0.615729},  // Regime 1: R > δ
        {kAm241, 50, 131, 0.298361},
        {4.0, 5, 51, 0.986155},
    };
    for (const auto& c : cases) {
        const double delta = UO2_range(c.E);
        const fitted::EscapeSweep s = fitted::sweep(c.R, delta);
        EXPECT_EQ(s.samples, c.samples) << c.E << ' ' << c.R;
        const PlainValue p = fitted::prob(c.R, delta);
        EXPECT_FALSE(p.whole);
        // prob returns the sweep's mean exactly, sum / samples, so any change to how prob averages
        // must keep the same division.
        EXPECT_EQ(p.value, s.sum / static_cast<double>(s.samples));
        EXPECT_NEAR(p.value, c.expected, 5e-7) << c.E << ' ' << c.R;
    }
}

// For Am-241, δ / 1.9859 ≈ 6.533, so R = 6 lies below the limit and prob marks the result as
// whole, which plain_number prints as "1".
TEST(Prob, SmallParticleLetsEveryAlphaOut) {
    const double delta = UO2_range(kAm241);
    const PlainValue p = fitted::prob(6, delta);
    EXPECT_TRUE(p.whole);
    EXPECT_EQ(p.value, 1.0);
    EXPECT_EQ(plain_number(p), "1");
    EXPECT_EQ(plain_number(fitted::palpha(5, kAm241)), "1");
}

TEST(Prob, LargeParticleLevelsOffNearAFlatSurface) {
    const double delta = UO2_range(kAm241);
    EXPECT_NEAR(fitted::prob(10000, delta).value, 0.250701, 5e-7);
    // Starting at 1 makes the first check require p < 1, and each later R must give a smaller p
    // that stays above 0.25.
    double previous = 1;
    for (double R : {20.0, 100.0, 1000.0, 10000.0}) {
        const double p = fitted::prob(R, delta).value;
        EXPECT_LT(p, previous) << R;
        EXPECT_GT(p, 0.25) << R;
        previous = p;
    }
}

TEST(Prob, BoundariesBetweenRegimesStayFinite) {
    // Each energy checks both regime edges: R = δ, and R = δ / 1.9859.
    for (double E : {2.1496, 4.0, kAm241, 8.7849}) {
        const double delta = UO2_range(E);
        // R = δ: the shell sweep starts at the centre, counted as certain escape.
        const PlainValue at_delta = fitted::prob(delta, delta);
        EXPECT_FALSE(at_delta.whole);
        EXPECT_TRUE(std::isfinite(at_delta.value)) << E;
        EXPECT_GT(at_delta.value, 0.5);
        EXPECT_LE(at_delta.value, 1.0);

        // R = δ / 1.9859 falls to the whole-particle sweep, whose mean it returns.
        const double R = delta / 1.9859;
        const PlainValue at_limit = fitted::prob(R, delta);
        const fitted::EscapeSweep s = fitted::sweep(R, delta);
        EXPECT_FALSE(at_limit.whole) << E;
        EXPECT_GT(s.samples, 0);
        EXPECT_EQ(at_limit.value, s.sum / static_cast<double>(s.samples));
        // One step below the limit gives exactly 1, so the limit itself belongs to the sweep side.
        EXPECT_EQ(fitted::prob(std::nextafter(R, 0.0), delta).value, 1.0);
    }
}

TEST(Palpha, IsProbOfTheUO2Range) {
    for (double E : {2.1496, kAm241, 8.7849}) {
        // palpha must match prob on the UO2 range in both value and the whole flag, across all
        // three regimes.
        for (double R : {1.0, 7.0, 13.0, 50.0, 1000.0}) {
            const PlainValue a = fitted::palpha(R, E);
            const PlainValue b = fitted::prob(R, UO2_range(E));
            EXPECT_EQ(a.value, b.value);
            EXPECT_EQ(a.whole, b.whole);
        }
    }
}

}  // namespace
}  // namespace kelvarin
