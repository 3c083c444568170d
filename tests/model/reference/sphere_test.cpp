// Tests of the sphere reference model: the closed-form escape probability, single births with
// chosen draws (down to the planar limit at huge radii), and seeded runs.
#include "model/reference/sphere.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/reference/planar.hpp"
#include "model/run/batches.hpp"
#include "model/seeded_runs.hpp"
#include "model/vector_levels.hpp"
#include "reference_checks.hpp"

namespace kelvarin::reference {
namespace {

using testing::exact_water_energy;
using testing::kAm241;
using testing::kZ;
using testing::seeded;

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// ---- closed forms ----

TEST(ReferenceSphereEscape, ClosedFormAndShellFraction) {
    struct Case {
        double delta, R, escape, shell;
    };
    const Case cases[] = {
        {0.0, 10.0, 0.0, 0.0},
        {5.0, 10.0, 0.375 - 0.125 / 16, 0.875},  // x = 1/2: 3/8 − 1/128; 1 − (1/2)³
        {10.0, 10.0, 0.6875, 1.0},               // x = 1
        {20.0, 10.0, 1.0, 1.0},                  // x = 2: the longest chord is the range
        {50.0, 10.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(analytic_escape_probability(c.delta, c.R), c.escape) << c.delta;
        EXPECT_DOUBLE_EQ(shell_volume_fraction(c.delta, c.R), c.shell) << c.delta;
    }
    // At large radii both go as the surface-to-volume ratio: 3x/4 and 3x.
    EXPECT_NEAR(analytic_escape_probability(13.0, 1e9), 0.75 * 13e-9, 1e-15 * 13e-9);
    EXPECT_NEAR(shell_volume_fraction(13.0, 1e9), 3 * 13e-9, 1e-7 * 3 * 13e-9);
}

// ---- one birth ----

// Straight out from the surface, the path to radius R + t is t: the shells take the planar
// layers' energies.
TEST(ReferenceSphereTrack, RadialTrackCrossesShellsLikeLayers) {
    const Emitter source = emitter(kAm241);
    const double r2 = 1 - 0x1p-53;
    for (double R : {1.0, 50.0, 1e4, 1e9}) {
        std::vector<double> shells(kShells, 0.0);
        const TrackExit exit = sphere_track(source, R, 0.0, r2, shells);
        ASSERT_TRUE(exit.escaped) << R;
        EXPECT_NEAR(exit.E1, kAm241, 1e-12);
        const double R1 = water_table().range(exit.E1);
        for (int k = 0; k < kShells; ++k) {
            const double want =
                exact_water_energy(R1 - 0.1 * k) - exact_water_energy(R1 - 0.1 * (k + 1));
            ASSERT_NEAR(shells[k], want, 2 * testing::kWaterTable) << R << ", shell " << k;
        }
        EXPECT_NEAR(sum_of(shells), exit.E1, 1e-13 * exit.E1);
    }
}

// An oblique track, followed here with plain vector geometry: the birth at r0 = ∛(R³ − r1 (R³ −
// a³)) with a = max(0, R − δ), the direction at cos θ = 2 r2 − 1 to the radius, the distances along
// it to the sphere and to each shell boundary as roots of |P + L d|² = ρ².
TEST(ReferenceSphereTrack, ObliqueTracksFollowTheGeometryOfTheShells) {
    const Emitter source = emitter(kAm241);
    const double delta = source.delta;
    const double draws[][3] = {{5, 0.5, 0.8},   {5, 0.9, 0.3},   {20, 0.1, 0.6},
                               {20, 0.9, 0.95}, {50, 0.3, 0.52}, {50, 0.05, 0.45}};
    for (const auto& [R, r1, r2] : draws) {
        const double a = std::max(0.0, R - delta);
        const double r0 = std::cbrt(R * R * R - r1 * (R * R * R - a * a * a));
        const double mu = 2 * r2 - 1;
        // Distance from (r0, 0) along d to radius rho: L² + 2 L r0 μ + r0² − ρ² = 0.
        const auto distance = [&](double rho) {
            return -r0 * mu + std::sqrt(r0 * r0 * mu * mu - (r0 * r0 - rho * rho));
        };
        const double l = distance(R);
        std::vector<double> shells(kShells, 0.0);
        const TrackExit exit = sphere_track(source, R, r1, r2, shells);
        ASSERT_EQ(exit.escaped, l < delta) << R << ", " << r1 << ", " << r2;
        if (!exit.escaped) continue;
        EXPECT_NEAR(exit.E1, testing::exact_fuel_energy(delta - l), testing::kFuelTable + 1e-9);
        const double R1 = water_table().range(exit.E1);
        for (int k = 0; k < kShells; ++k) {
            const double in = distance(R + 0.1 * k) - l;
            const double out = distance(R + 0.1 * (k + 1)) - l;
            const double want = exact_water_energy(R1 - in) - exact_water_energy(R1 - out);
            ASSERT_NEAR(shells[k], want, 2 * testing::kWaterTable + 1e-9) << R << ", shell " << k;
        }
    }
}

// A sphere much smaller than the range lets every alpha out, whatever its start and direction,
// after a path no longer than the diameter.
TEST(ReferenceSphereTrack, SmallSphereLetsEveryAlphaOut) {
    const Emitter source = emitter(kAm241);  // δ = 13.5 μm
    for (double r1 : {0.0, 0.3, 0.999}) {
        for (double r2 : {0.0, 0.25, 0.5, 0.9}) {
            std::vector<double> shells(kShells, 0.0);
            const TrackExit exit = sphere_track(source, 2.0, r1, r2, shells);
            if (r1 == 0.0 && r2 == 0.5) continue;  // on the surface, along it: 0 / 0, no escape
            ASSERT_TRUE(exit.escaped) << r1 << ", " << r2;
            EXPECT_GE(exit.E1,
                      testing::exact_fuel_energy(source.delta - 4.0) - testing::kFuelTable);
            EXPECT_NEAR(sum_of(shells) + exit.beyond_MeV, exit.E1, 1e-13 * exit.E1);
        }
    }
}

// At R = 10^9 μm the sphere is flat over a track's length: with the same draws a birth gives the
// planar exit energy and layers. The birth depth differs by at most δ²/R ≈ 2e-7 μm (the shell's
// volume shrinks inwards as r0²), which the path to the surface divides by μ (at least 0.2
// here, or the depth is tiny) and the fuel's stopping power (below 0.7 MeV/μm) turns into
// energy: below 1e-6 MeV. The path to a shell differs by t²/(2Rμ), far less. At grazing
// directions a form that subtracted squares of 10^9 μm would lose every digit of the path.
TEST(ReferenceSphereTrack, HugeSphereApproachesThePlanarSurface) {
    const Emitter source = emitter(kAm241);
    const double draws[][2] = {{0.0, 1 - 0x1p-53}, {0.2, 0.9}, {0.5, 0.8}, {0.01, 0.5 + 1e-7},
                               {1e-9, 0.5 + 1e-3}, {0.3, 0.7}, {0.7, 0.6}, {0.999, 0.9999}};
    for (const auto& d : draws) {
        std::vector<double> shells(kShells, 0.0), layers(kShells, 0.0);
        const TrackExit sphere = sphere_track(source, 1e9, d[0], d[1], shells);
        const TrackExit planar = planar_track(source, d[0], d[1], layers);
        ASSERT_EQ(sphere.escaped, planar.escaped) << d[0] << ", " << d[1];
        if (!planar.escaped) continue;
        EXPECT_NEAR(sphere.E1, planar.E1, 1e-6) << d[0] << ", " << d[1];
        for (int k = 0; k < kShells; ++k) {
            ASSERT_NEAR(shells[k], layers[k], 1e-6) << d[0] << ", " << d[1] << ", shell " << k;
        }
    }
}

// Births at the surface nearly along it, on spheres from 1 to 10^9 μm: finite, conserving.
TEST(ReferenceSphereTrack, GrazingTracksStayFiniteAndConserveEnergy) {
    const Emitter source = emitter(kAm241);
    for (double R : {1.0, 50.0, 1e6, 1e9}) {
        for (double r2 : {0.5 + 0x1p-53, 0.5 + 1e-12, 0.5 + 1e-6, 0.5 - 1e-9}) {
            std::vector<double> shells(kShells, 0.0);
            const TrackExit exit = sphere_track(source, R, 0x1p-50, r2, shells);
            ASSERT_TRUE(exit.escaped) << R << ", " << r2;
            EXPECT_TRUE(std::isfinite(sum_of(shells))) << R << ", " << r2;
            for (double v : shells) ASSERT_GE(v, 0.0);
            EXPECT_NEAR(sum_of(shells) + exit.beyond_MeV, exit.E1, 1e-13 * exit.E1);
        }
    }
}

// ---- runs ----

// Births uniform over the shell within δ of the surface; scaled by the shell's share of the
// volume, the escape fraction estimates the closed form for births over the whole sphere. The
// tracks are straight with range δ, as the closed form assumes, so only chance separates them.
TEST(ReferenceSphereRun, EscapeProbabilityMatchesTheClosedForm) {
    struct Case {
        std::int64_t R;
        double E;
    };
    for (const Case c : {Case{50, kAm241}, Case{10, kAm241}, Case{5, kAm241},
                         Case{1000, testing::kPo212}, Case{20, testing::kU238}}) {
        const std::int64_t decays = 100000;
        const SphereRun run = sphere_run(c.R, c.E, decays, seeded(21, 0));
        const double delta = fuel_table().range(c.E);
        EXPECT_EQ(run.delta, delta);
        const double want = analytic_escape_probability(delta, static_cast<double>(c.R));
        const double p_shell = want / run.shell_fraction;
        const double sd = testing::binomial_sd(p_shell, decays) * run.shell_fraction;
        EXPECT_NEAR(run.escape_probability(), want, kZ * sd + 1e-15) << c.R;
    }
}

TEST(ReferenceSphereRun, ShellsAndWhatPassesThemAddUpToTheExitEnergy) {
    for (const auto& [R, E] : {std::pair{std::int64_t{50}, kAm241},
                               {std::int64_t{1}, testing::kPo212},
                               {std::int64_t{1000000000}, kAm241}}) {
        const SphereRun run = sphere_run(R, E, 20000, seeded(2, 0));
        ASSERT_EQ(run.shell_MeV.size(), static_cast<std::size_t>(kShells));
        EXPECT_GT(run.tally.escapes, 0);
        EXPECT_NEAR(sum_of(run.shell_MeV) + run.tally.beyond_MeV, run.tally.exit_MeV,
                    1e-12 * run.tally.exit_MeV)
            << R;
        EXPECT_EQ(run.births, 20000);
    }
}

// The same draws drive the planar run: at R = 10^9 μm the per-decay shell energies are the
// planar layers' (dose / Gy_h_per_MeV per decay), up to the track-by-track differences above.
TEST(ReferenceSphereRun, HugeSphereGivesThePlanarProfilePerDecay) {
    const std::int64_t decays = 20000;
    const SphereRun sphere = sphere_run(1000000000, kAm241, decays, seeded(12, 0));
    const ProfileRun planar = planar_dose(kAm241, 5e8, decays, kShells, seeded(12, 0));
    EXPECT_EQ(sphere.tally.escapes, planar.tally.escapes);
    for (int k = 0; k < kShells; ++k) {
        const double layer = planar.dose[k] / planar.Gy_h_per_MeV;
        ASSERT_NEAR(sphere.shell_MeV[k], layer, 1e-6 * static_cast<double>(decays)) << k;
    }
}

TEST(ReferenceSphereRun, SameSeedGivesTheSameRunForAnyThreadsAndInstructionSet) {
    RunBatches batches;
    RunOptions options = seeded(5, 1);
    options.batches = &batches;
    const SphereRun one = sphere_run(50, kAm241, 20001, options);
    ASSERT_EQ(batches.size(), static_cast<std::size_t>(kChunks));
    EXPECT_EQ(batches.scale, 1.0);
    EXPECT_FALSE(batches.ratio());
    for (int k = 0; k < kShells; k += 37) {
        const double raw = batches.sum.at(static_cast<std::size_t>(k));
        EXPECT_NEAR(raw, one.shell_MeV[k], 1e-13 * one.shell_MeV[k]) << k;
    }
    for (unsigned threads : {2u, 3u}) {
        const SphereRun run = sphere_run(50, kAm241, 20001, seeded(5, threads));
        EXPECT_EQ(run.shell_MeV, one.shell_MeV) << threads;
        EXPECT_EQ(run.tally.escapes, one.tally.escapes);
        EXPECT_EQ(run.tally.exit_MeV, one.tally.exit_MeV);
    }
    for (simd::Level level : testing::supported_levels()) {
        EXPECT_EQ(sphere_run(50, kAm241, 20001, testing::at_level(seeded(5, 2), level)).shell_MeV,
                  one.shell_MeV)
            << simd::name(level);
    }
}

}  // namespace
}  // namespace kelvarin::reference
