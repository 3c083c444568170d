// Tests of the exact planar and crack profiles: convergence as every step halves and the bound
// on the error, the energy balance, the closed-form escape rate, the crack's walls, and the
// profiles of emitters with several alpha lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "exact_checks.hpp"
#include "inventory/alpha_lines.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"

namespace kelvarin::reference {
namespace {

using testing::finer;
using testing::kAm241;
using testing::kExactEnergies;
using testing::kMeV_s_per_Gy_h;

constexpr double kActivity = 5e8;  // Bq/g

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// Level 2 halves every step of level 1: no layer above 10⁻³ of the peak moves by 10⁻⁶ of
// itself, nor beyond the bound that level 1 gives it (which stays within 10⁻⁶ of the peak);
// the total moves by less than 10⁻⁸.
TEST(ExactPlanar, HalvingEveryStepMovesNoLayerBeyondItsBound) {
    for (double E : kExactEnergies) {
        SCOPED_TRACE(E);
        const ExactProfile a = exact_planar_dose(E, kActivity, 1000);
        const ExactProfile b = exact_planar_dose(E, kActivity, 1000, finer());
        const double peak = *std::max_element(a.dose.begin(), a.dose.end());
        ASSERT_GT(peak, 0.0);
        for (std::size_t i = 0; i < a.dose.size(); ++i) {
            const double change = std::abs(b.dose[i] - a.dose[i]);
            ASSERT_LE(change, a.dose_error[i]) << "layer " << i;
            if (a.dose[i] < 1e-3 * peak) continue;
            ASSERT_LE(change, 1e-6 * a.dose[i]) << "layer " << i;
            ASSERT_LE(a.dose_error[i], 1e-6 * peak) << "layer " << i;
        }
        EXPECT_LE(std::abs(sum_of(b.dose) - sum_of(a.dose)), 1e-8 * sum_of(a.dose));
        EXPECT_LE(std::abs(b.beyond_MeV_rate - a.beyond_MeV_rate), a.beyond_error);
    }
}

// The layers and what passes the last take all the energy that crosses the surface, whose flux
// is the fuel table's closed form: a quarter of the births escape, with a fuel path uniform on
// (0, δ), so a mean exit energy (1/δ) ∫₀^δ E_UO2(r) dr (Simpson here, on the closed-form range
// energy, within the table's allowance).
TEST(ExactPlanar, LayersAndWhatPassesThemAddUpToTheExitFlux) {
    for (double E : kExactEnergies) {
        SCOPED_TRACE(E);
        for (std::int64_t layers : {1000, 100, 7}) {
            const ExactProfile p = exact_planar_dose(E, kActivity, layers);
            ASSERT_EQ(p.dose.size(), static_cast<std::size_t>(layers));
            const double taken = sum_of(p.dose) * kMeV_s_per_Gy_h + p.beyond_MeV_rate;
            EXPECT_NEAR(taken, p.exit_MeV_rate, 1e-9 * p.exit_MeV_rate) << layers << " layers";
            EXPECT_EQ(p.beyond_MeV_rate > 0,
                      0.1 * static_cast<double>(layers) < water_table().range(E));
        }
        const ExactProfile p = exact_planar_dose(E, kActivity, 10);
        const double delta = fuel_table().range(E);
        const int n = 2000;
        double mean = 0.0;
        for (int k = 0; k <= n; ++k) {
            const double w = k == 0 || k == n ? 1 : (k % 2 == 1 ? 4 : 2);
            mean += w * testing::exact_fuel_energy(delta * k / n) / (3 * n);
        }
        EXPECT_NEAR(p.exit_MeV_rate / p.escape_rate, mean, testing::kFuelTable + 1e-7 * E);
    }
}

// Alphas cross a flat surface at a quarter of the births within reach: activity per cm³ of fuel
// (ρ A) times the depth δ over 4, per cm² and second.
TEST(ExactPlanar, AlphasLeaveAtActivityDensityTimesRangeOverFour) {
    for (double E : {testing::kU238, kAm241, testing::kPo212}) {
        for (double A : {1.0, 3.7e10}) {
            const ExactProfile p = exact_planar_dose(E, A, 10);
            const double delta_cm = fuel_table().range(E) * 1e-4;
            EXPECT_NEAR(p.escape_rate, 10.97 * A * delta_cm / 4, 1e-14 * p.escape_rate);
            EXPECT_NEAR(p.birth_rate, 4 * p.escape_rate, 1e-14 * p.birth_rate);
        }
    }
}

// A crack's far wall gives the near wall's layers in reverse; a wall's tracks stop at the other
// wall, which takes what they still carry: the planar profile's first layers, and what passes
// them. Only a crack narrower than the range in water (43.2 μm for Am-241) takes any.
TEST(ExactCrack, TracksStopAtTheOppositeWallWhichTakesTheRest) {
    for (std::int64_t w : {1, 7, 43, 44}) {
        SCOPED_TRACE(w);
        const ExactProfile near = exact_crack_dose(kAm241, kActivity, w, Wall::near);
        const ExactProfile far = exact_crack_dose(kAm241, kActivity, w, Wall::far);
        const ExactProfile planar = exact_planar_dose(kAm241, kActivity, crack_layers(w));
        ASSERT_EQ(near.dose.size(), static_cast<std::size_t>(crack_layers(w)));
        for (std::size_t k = 0; k < near.dose.size(); ++k) {
            EXPECT_EQ(far.dose[near.dose.size() - 1 - k], near.dose[k]);
            EXPECT_EQ(near.dose[k], planar.dose[k]);
        }
        EXPECT_EQ(far.beyond_MeV_rate, near.beyond_MeV_rate);
        EXPECT_EQ(near.beyond_MeV_rate, planar.beyond_MeV_rate);
        EXPECT_EQ(near.beyond_MeV_rate > 0, w < 44);
        EXPECT_NEAR(sum_of(far.dose) * kMeV_s_per_Gy_h + far.beyond_MeV_rate, far.exit_MeV_rate,
                    1e-9 * far.exit_MeV_rate);
    }
}

// An emitter given as lines: one line of weight 1 is the result of its energy, bit for bit (a
// catalogue nuclide without lines keeps its mean energy), and Po-210's two lines give the
// weighted sum of each line run alone.
TEST(ExactLines, LinesGiveTheWeightedSumOfTheirProfiles) {
    const std::vector<AlphaLine> cf = alpha_lines("Cf-254");
    ASSERT_EQ(cf.size(), 1u);
    EXPECT_EQ(exact_planar_dose(cf, kActivity, 1000).dose,
              exact_planar_dose(5.82686, kActivity, 1000).dose);

    const std::vector<AlphaLine> po = alpha_lines("Po-210");
    ASSERT_EQ(po.size(), 2u);
    const ExactProfile both = exact_crack_dose(po, kActivity, 20, Wall::far);
    const ExactProfile first = exact_crack_dose(po[0].E_MeV, kActivity, 20, Wall::far);
    const ExactProfile second = exact_crack_dose(po[1].E_MeV, kActivity, 20, Wall::far);
    const auto mix = [&](double a, double b) { return po[0].weight * a + po[1].weight * b; };
    for (std::size_t k = 0; k < both.dose.size(); ++k) {
        EXPECT_NEAR(both.dose[k], mix(first.dose[k], second.dose[k]), 1e-12 * both.dose[k]);
        EXPECT_NEAR(both.dose_error[k], mix(first.dose_error[k], second.dose_error[k]),
                    1e-12 * both.dose_error[k]);
    }
    EXPECT_NEAR(both.exit_MeV_rate, mix(first.exit_MeV_rate, second.exit_MeV_rate),
                1e-12 * both.exit_MeV_rate);
    EXPECT_NEAR(both.beyond_MeV_rate, mix(first.beyond_MeV_rate, second.beyond_MeV_rate),
                1e-12 * both.beyond_MeV_rate);
    EXPECT_NEAR(both.birth_rate, mix(first.birth_rate, second.birth_rate), 1e-12 * both.birth_rate);

    const ExactSphere ball = exact_sphere(po, 50);
    const ExactSphere ball1 = exact_sphere(po[0].E_MeV, 50);
    const ExactSphere ball2 = exact_sphere(po[1].E_MeV, 50);
    for (int k = 0; k < kShells; ++k) {
        EXPECT_NEAR(ball.shell_MeV[k], mix(ball1.shell_MeV[k], ball2.shell_MeV[k]),
                    1e-12 * ball.shell_MeV[k]);
    }
    EXPECT_NEAR(ball.escape_probability, mix(ball1.escape_probability, ball2.escape_probability),
                1e-12 * ball.escape_probability);
    EXPECT_NEAR(ball.shell_fraction, mix(ball1.shell_fraction, ball2.shell_fraction),
                1e-12 * ball.shell_fraction);
}

}  // namespace
}  // namespace kelvarin::reference
