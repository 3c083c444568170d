// The reports made with the reference-data model: the same report path and fields as the fitted
// model, its own runs, file names that carry the model, and physics a test can check.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "model/geometry/sphere.hpp"
#include "model/reference/crack.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/random.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"
#include "seeded_options.hpp"

namespace kelvarin {
namespace {

constexpr double kAm241 = 5.47905653355526;
constexpr double kPo210 = 5.30433;

// A study of entries given by their mean energies (MeV) and activities (Bq/g).
Study study_of(Geometry geometry, Model model, std::int64_t decays, std::uint64_t seed,
               std::initializer_list<std::pair<double, double>> entries) {
    Study study;
    study.geometry = geometry;
    study.model = model;
    study.method = Method::mc;  // these tests check the Monte Carlo runs
    study.decays = decays;
    study.seed = seed;
    for (const auto& [E, A] : entries) study.entries.push_back({" Avg E ", E, A, "Bqg\u207b\u00b9"});
    return study;
}

RunOptions run_of(std::uint64_t seed, std::uint64_t k) {
    RunOptions run;
    run.seed = derive_seed(seed, k);
    run.trace = nullptr;
    run.threads = 1;
    return run;
}

// The report's runs are the reference model's own, in the fitted report's order and seeds:
// planar runs per entry, then the crack's far wall and near wall per entry.
TEST(ReferenceReports, PlanarAndCrackRunTheReferenceModelUnderTheirOwnNames) {
    Study setup =
        study_of(CrackGeometry{3}, Model::reference, 2000, 9, {{kAm241, 5e8}, {kPo210, 2e8}});
    setup.unit = "Gy/h";
    const auto r = compute_planar(setup, two_threads());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model, Model::reference);
    EXPECT_EQ(r->strin, "Crack_Activity=700000000.0AvgEnergy=5.43_refmc");

    std::vector<double> fx(1000, 0.0);
    for (std::uint64_t k = 0; k < 2; ++k) {
        const double E = k == 0 ? kAm241 : kPo210;
        const double A = k == 0 ? 5e8 : 2e8;
        const auto planar = reference::planar_dose(E, A, 2000, 1000, run_of(9, k)).dose;
        for (std::size_t i = 0; i < 1000; ++i) fx[i] += planar[i];
    }
    EXPECT_EQ(r->fx, fx);

    // One slot per water layer: the last is the layer against the far wall, with its dose and
    // its error (no empty slot beyond the wall that would draw the profile down to zero).
    std::vector<double> crack(30, 0.0);
    for (std::uint64_t k = 2; k < 6; ++k) {
        const double E = k % 2 == 0 ? kAm241 : kPo210;
        const double A = k % 2 == 0 ? 5e8 : 2e8;
        const auto wall = k < 4 ? reference::Wall::far : reference::Wall::near;
        const auto share = reference::crack_dose(E, A, 2000, 3, wall, run_of(9, k)).dose;
        ASSERT_EQ(share.size(), 30u);
        for (std::size_t t = 0; t < 30; ++t) crack[t] += share[t];
    }
    ASSERT_EQ(r->fx_.size(), 30u);
    ASSERT_EQ(r->fx_crack_err.size(), 30u);
    for (std::size_t t = 0; t < 30; ++t) EXPECT_DOUBLE_EQ(r->fx_[t], crack[t]) << t;
    EXPECT_GT(r->fx_[29], 0.0);
    EXPECT_GT(r->fx_crack_err[29], 0.0);

    setup.model = Model::fitted;
    const auto fitted = compute_planar(setup, two_threads());
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->strin, "Crack_Activity=700000000.0AvgEnergy=5.43");
    EXPECT_EQ(fitted->fx_.size(), 31u);
}

// A sphere far larger than the alphas' reach is a flat surface: its standardised profile is the
// planar profile of the same model, and its escape probability the closed form. Both are checked
// against their statistical errors.
TEST(ReferenceReports, ALargeSphereStandardisesToThePlanarProfile) {
    const auto s = compute_spherical(
        study_of(SphereGeometry{100000}, Model::reference, 40000, 4, {{kAm241, 5e8}}),
        two_threads());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->model, Model::reference);
    EXPECT_EQ(s->par, "Particle_R=100000-Activity500000000.0Av_E=5.479_refmc");

    // The planar comparison runs in the same report, on independent draws of as many decays, so
    // the two totals have about the same relative error, that of Tot (the layers of a track rise
    // and fall together, so the layers' errors do not simply add): 4σ of their ratio.
    double sphere_total = 0.0, planar_total = 0.0;
    for (std::size_t k = 0; k < 1000; ++k) {
        sphere_total += s->Fixed_volume[k];
        planar_total += s->linear[k];
    }
    const double relative = s->Tot_err / s->Tot;
    ASSERT_GT(relative, 0.0);
    ASSERT_LT(relative, 0.02);
    EXPECT_NEAR(sphere_total / planar_total, 1.0, 4 * std::sqrt(2.0) * relative);
    EXPECT_NEAR(s->Tot, std::accumulate(s->Fixed_volume.begin(), s->Fixed_volume.end(), 0.0),
                1e-12 * s->Tot);

    const double delta = reference::fuel_table().range(kAm241);
    const double closed = reference::analytic_escape_probability(delta, 100000);
    EXPECT_EQ(s->palph.value, closed);
    // Binomial error of the simulated escape fraction of the shell's births, scaled to the whole
    // particle.
    const double f = reference::shell_volume_fraction(delta, 100000);
    const double p = s->Prob_escape.value / f;
    const double p_sigma = f * std::sqrt(p * (1 - p) / 40000.0);
    EXPECT_NEAR(s->Prob_escape.value, closed, 4 * p_sigma);
}

// At R = 50 μm the per-particle profile holds the particle's energy rate: shell by shell, dose
// times water mass over the particle's alpha activity is the mean energy a decay leaves there.
TEST(ReferenceReports, TheParticleProfileCarriesTheParticlesEnergyRate) {
    const auto s = compute_spherical(
        study_of(SphereGeometry{50}, Model::reference, 20000, 6, {{kAm241, 5e8}}), two_threads());
    ASSERT_TRUE(s);
    const reference::SphereRun run = reference::sphere_run(50, kAm241, 20000, run_of(6, 0));
    const double decays_per_s = 5e8 * s->particle_mass;
    for (std::size_t k = 0; k < 1000; k += 50) {
        const double kg = sphere::shell_volume_um3(50, static_cast<int>(k)) * 1e-15;
        const double MeV_per_decay = s->f_x_particle[k] * kg / 1.602176634e-13 / decays_per_s;
        EXPECT_NEAR(MeV_per_decay, run.shell_MeV[k] / 20000 * run.shell_fraction,
                    1e-12 * MeV_per_decay + 1e-300)
            << k;
    }
    EXPECT_GT(s->Prob_escape.value, 0.15);
    EXPECT_LT(s->Prob_escape.value, 0.25);
}

}  // namespace
}  // namespace kelvarin
