// Tests of the exact sphere: the closed forms of its escape probability and shell fraction,
// convergence as every step halves and the bound on the error, the energy balance, and the
// planar limit of a huge sphere, over radii from 1 μm (every alpha leaves) to 10⁹ μm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "exact_checks.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"

namespace kelvarin::reference {
namespace {

using testing::kAm241;

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

struct Case {
    const char* name;
    double E, R;
};

// One case's runs at levels 1 and 2 serve three checks. Level 2 halves every step of level 1:
// no shell above 10⁻³ of the peak moves by 10⁻⁶ of itself, nor beyond the bound that level 1
// gives it (which stays within 10⁻⁶ of the peak), and the total moves by less than 10⁻⁸. The
// shells and what passes the last take the energy that leaves the sphere, which the fuel table
// gives in closed form (for each exit cosine μ the fuel path is uniform up to the shorter of δ
// and the chord 2Rμ). The escape probability and the shell fraction are the closed forms.
class ExactSphereCase : public ::testing::TestWithParam<Case> {};

TEST_P(ExactSphereCase, ConvergesAndBalancesItsEnergy) {
    const Case c = GetParam();
    const ExactSphere a = exact_sphere(c.E, c.R);
    const ExactSphere b = exact_sphere(c.E, c.R, testing::finer());
    const double peak = *std::max_element(a.shell_MeV.begin(), a.shell_MeV.end());
    ASSERT_GT(peak, 0.0);
    for (int k = 0; k < kShells; ++k) {
        const double change = std::abs(b.shell_MeV[k] - a.shell_MeV[k]);
        ASSERT_LE(change, a.shell_error[k]) << "shell " << k;
        if (a.shell_MeV[k] < 1e-3 * peak) continue;
        ASSERT_LE(change, 1e-6 * a.shell_MeV[k]) << "shell " << k;
        ASSERT_LE(a.shell_error[k], 1e-6 * peak) << "shell " << k;
    }
    EXPECT_LE(std::abs(sum_of(b.shell_MeV) - sum_of(a.shell_MeV)), 1e-8 * sum_of(a.shell_MeV));
    EXPECT_LE(std::abs(b.beyond_MeV - a.beyond_MeV), a.beyond_error);

    EXPECT_NEAR(sum_of(a.shell_MeV) + a.beyond_MeV, a.exit_MeV, 1e-9 * a.exit_MeV);
    EXPECT_EQ(a.beyond_MeV > 0, water_table().range(c.E) > 100.0);

    const double delta = fuel_table().range(c.E);
    EXPECT_NEAR(a.escape_probability, analytic_escape_probability(delta, c.R),
                1e-14 * a.escape_probability);
    EXPECT_EQ(a.shell_fraction, shell_volume_fraction(delta, c.R));
}

// Every alpha leaves (R = 1, 2R < δ); the chords limit part of the exits (R = 5, δ/2 < R < δ);
// the radius is large beside the range (R = 50, 10⁴); the surface is flat (R = 10⁹); the lowest
// and the highest energies (0.01 MeV, the energy slider's first step). Under the sanitizers, where
// each costs ten to thirty times more, the chord-limited and the large sphere only.
std::vector<Case> cases() {
    if (testing::kSanitized) return {{"Am241R5", kAm241, 5}, {"Po212R1e4", testing::kPo212, 1e4}};
    return {{"Am241R1", kAm241, 1},
            {"Am241R5", kAm241, 5},
            {"Am241R50", kAm241, 50},
            {"Po212R1e4", testing::kPo212, 1e4},
            {"U238R1e9", testing::kU238, 1e9},
            {"E0p01R1", 0.01, 1},
            {"E10R1e4", 10.0, 1e4}};
}

INSTANTIATE_TEST_SUITE_P(Radii, ExactSphereCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// At R = 10⁹ μm the surface is flat over any track: per birth within reach, the shells are the
// planar layers. The paths differ from the flat ones by t / 2R relative, the births' depths by
// δ / R; both below 10⁻⁷.
TEST(ExactSphere, HugeSphereGivesThePlanarProfilePerBirth) {
    const ExactSphere s = exact_sphere(testing::kU238, 1e9);
    const ExactProfile p = exact_planar_dose(testing::kU238, 1.0, kShells);
    const double per_birth = testing::kMeV_s_per_Gy_h / p.birth_rate;
    for (int k = 0; k < kShells; ++k) {
        const double layer = p.dose[k] * per_birth;
        ASSERT_NEAR(s.shell_MeV[k] / s.shell_fraction, layer, 1e-7 * layer + 1e-15) << k;
    }
    EXPECT_NEAR(s.escape_probability / s.shell_fraction, 0.25, 1e-7);
}

}  // namespace
}  // namespace kelvarin::reference
