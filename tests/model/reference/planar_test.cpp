// Tests of the planar reference model: single births with chosen draws, and seeded runs against
// the escape fraction, the mean exit energy and the energy balance.
#include "model/reference/planar.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/run/batches.hpp"
#include "model/seeded_runs.hpp"
#include "model/vector_levels.hpp"
#include "reference_checks.hpp"

namespace kelvarin::reference {
namespace {

using testing::exact_fuel_energy;
using testing::exact_water_energy;
using testing::kAm241;
using testing::kZ;
using testing::seeded;

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// ---- one birth ----

struct Birth {
    double r1, r2;
    bool escapes;
};

// Depth δ r1 and direction cosine μ = 2 r2 − 1: a birth escapes when its path depth / μ to the
// surface is shorter than δ.
TEST(ReferencePlanarTrack, EscapesWhenThePathToTheSurfaceIsShorterThanTheRange) {
    const Emitter source = emitter(kAm241);
    const Birth births[] = {
        {0.25, 0.75, true},           // μ = 1/2, path δ/2
        {0.5, 0.75, false},           // path exactly δ: arrives with nothing
        {0.5 - 0x1p-40, 0.75, true},  // just short of δ
        {0.0, 0.5, false},            // along the surface
        {0.0, 0.5 + 0x1p-53, true},   // at the surface, nearly along it
        {0.9, 0.99, true},            // path 0.918 δ
        {0.3, 0.2, false},            // into the fuel
        {0.0, 0.0, false},            // straight into the fuel
    };
    for (const Birth& b : births) {
        std::vector<double> f(1000, 0.0);
        const TrackExit exit = planar_track(source, b.r1, b.r2, f);
        ASSERT_EQ(exit.escaped, b.escapes) << b.r1 << ", " << b.r2;
        if (!exit.escaped) {
            EXPECT_EQ(sum_of(f), 0.0);
            EXPECT_EQ(exit.E1, 0.0);
            continue;
        }
        const double mu = 2 * b.r2 - 1;
        const double path = source.delta * b.r1 / mu;
        EXPECT_NEAR(exit.E1, exact_fuel_energy(source.delta - path), testing::kFuelTable);
        EXPECT_GT(exit.E1, 0.0);
        EXPECT_LE(exit.E1, kAm241);
    }
}

// Layer i takes the CSDA energy lost between path lengths i × 0.1/μ and (i + 1) × 0.1/μ: the
// closed-form energies at the two residual ranges, up to the table's allowance. The layers the
// track reaches are those with i × 0.1/μ below its range, and the deposits sum to E1.
TEST(ReferencePlanarTrack, LayersTakeTheEnergyLostBetweenTheirBoundaries) {
    const Emitter source = emitter(kAm241);
    for (const auto& [r1, r2] :
         {std::pair{0.25, 0.75}, {0.0, 0.999}, {0.1, 0.6}, {0.0, 0.5 + 1e-6}}) {
        std::vector<double> f(1000, 0.0);
        const TrackExit exit = planar_track(source, r1, r2, f);
        ASSERT_TRUE(exit.escaped);
        const double mu = 2 * r2 - 1;
        const double step = 0.1 / mu;
        const double R1 = water_table().range(exit.E1);
        const auto reached = static_cast<std::size_t>(std::ceil(R1 / step));
        for (std::size_t i = 0; i < f.size(); ++i) {
            const double want =
                exact_water_energy(R1 - i * step) - exact_water_energy(R1 - (i + 1) * step);
            ASSERT_NEAR(f[i], want, 2 * testing::kWaterTable) << "layer " << i;
            if (i < reached) {
                EXPECT_GT(f[i], 0.0) << "layer " << i;
            } else {
                EXPECT_EQ(f[i], 0.0) << "layer " << i;
            }
        }
        EXPECT_EQ(exit.beyond_MeV, 0.0);
        EXPECT_NEAR(sum_of(f), exit.E1, 1e-13 * exit.E1);
    }
}

TEST(ReferencePlanarTrack, EnergyPastTheLastLayerIsReturnedNotDropped) {
    const Emitter source = emitter(kAm241);
    std::vector<double> f(3, 0.0);
    const TrackExit exit = planar_track(source, 0.0, 0.75, f);  // μ = 1/2: 0.2 μm per layer
    ASSERT_TRUE(exit.escaped);
    const double R1 = water_table().range(exit.E1);
    EXPECT_NEAR(exit.beyond_MeV, exact_water_energy(R1 - 0.6), testing::kWaterTable);
    EXPECT_NEAR(sum_of(f) + exit.beyond_MeV, exit.E1, 1e-14 * exit.E1);
}

// ---- runs ----

// Σ (layer dose × layer mass) is the energy deposited per hour under 1 cm²: the births' ΣE₁
// (less what passed the last layer) at the birth rate ρ A δ of the fuel within δ of the
// surface, over decays / (ρ A δ) seconds. Computed here from the physical constants.
TEST(ReferencePlanarDose, DoseTimesMassIsTheEscapingEnergyPerHour) {
    for (const auto& [E, layers] : {std::pair{kAm241, std::int64_t{1000}},
                                    {testing::kPo212, std::int64_t{1000}},
                                    {kAm241, std::int64_t{100}}}) {
        const std::int64_t decays = 20000;
        const double activity = 5e8;
        const ProfileRun run = planar_dose(E, activity, decays, layers, seeded(3, 0));
        ASSERT_EQ(run.dose.size(), static_cast<std::size_t>(layers));
        const double delta_cm = fuel_table().range(E) * 1e-4;
        const double births_per_s = 10.97 * activity * delta_cm;
        const double layer_kg = 1.0 * 0.1e-4 * 1e-3;  // 0.1 μm of water under 1 cm²
        const double J_per_h = sum_of(run.dose) * layer_kg;
        const double want = (run.tally.exit_MeV - run.tally.beyond_MeV) * 1.602176634e-13 *
                            births_per_s / static_cast<double>(decays) * 3600;
        EXPECT_NEAR(J_per_h, want, 1e-12 * want) << E << " MeV, " << layers << " layers";
        EXPECT_EQ(run.decays, decays);
        EXPECT_NEAR(run.birth_rate, births_per_s, 1e-14 * births_per_s);
        // The thin profile stops 10 μm out: a good part of the energy passes it.
        EXPECT_EQ(run.tally.beyond_MeV > 0.1 * run.tally.exit_MeV, layers == 100);
    }
}

// Births are uniform within δ of the surface and isotropic: exactly a quarter of them reach the
// water on average, and given that, the path in the fuel is uniform on (0, δ), so
// E[E₁] = (1/δ) ∫₀^δ E_UO2(r) dr (Simpson here, on the closed form).
TEST(ReferencePlanarDose, EscapeFractionAndMeanExitEnergyMatchTheirExpectations) {
    for (double E : {kAm241, testing::kU238, testing::kPo212}) {
        const std::int64_t decays = 200000;
        const ProfileRun run = planar_dose(E, 5e8, decays, 10, seeded(11, 0));
        const double p = static_cast<double>(run.tally.escapes) / static_cast<double>(decays);
        EXPECT_NEAR(p, 0.25, kZ * testing::binomial_sd(0.25, decays)) << E;

        const double delta = fuel_table().range(E);
        const int n = 2000;
        double m1 = 0, m2 = 0;
        for (int k = 0; k <= n; ++k) {
            const double w = k == 0 || k == n ? 1 : (k % 2 == 1 ? 4 : 2);
            const double e = exact_fuel_energy(delta * k / n);
            m1 += w * e;
            m2 += w * e * e;
        }
        m1 /= 3 * n;
        m2 /= 3 * n;
        const double sd = std::sqrt(m2 - m1 * m1);
        const double mean = run.tally.exit_MeV / static_cast<double>(run.tally.escapes);
        EXPECT_NEAR(
            mean, m1,
            kZ * sd / std::sqrt(static_cast<double>(run.tally.escapes)) + testing::kFuelTable)
            << E;
    }
}

TEST(ReferencePlanarDose, SameSeedGivesTheSameRunForAnyThreadsAndInstructionSet) {
    const ProfileRun one = planar_dose(kAm241, 5e8, 30001, 1000, seeded(5, 1));
    for (unsigned threads : {2u, 3u, 0u}) {
        const ProfileRun run = planar_dose(kAm241, 5e8, 30001, 1000, seeded(5, threads));
        EXPECT_EQ(run.dose, one.dose) << threads << " threads";
        EXPECT_EQ(run.tally.escapes, one.tally.escapes);
        EXPECT_EQ(run.tally.exit_MeV, one.tally.exit_MeV);
    }
    for (simd::Level level : testing::supported_levels()) {
        EXPECT_EQ(
            planar_dose(kAm241, 5e8, 30001, 1000, testing::at_level(seeded(5, 2), level)).dose,
            one.dose)
            << simd::name(level);
    }
    EXPECT_NE(planar_dose(kAm241, 5e8, 30001, 1000, seeded(6, 1)).dose, one.dose);
}

TEST(ReferencePlanarDose, RecordsEachChunkForTheStandardErrors) {
    RunBatches batches;
    batches.tracks = {99};  // stale records are dropped
    RunOptions options = seeded(7, 2);
    options.batches = &batches;
    const std::int64_t decays = 4001;
    const ProfileRun run = planar_dose(kAm241, 5e8, decays, 500, options);
    ASSERT_EQ(batches.size(), static_cast<std::size_t>(kChunks));
    EXPECT_EQ(std::accumulate(batches.tracks.begin(), batches.tracks.end(), std::int64_t{0}),
              decays);
    EXPECT_EQ(batches.scale, run.Gy_h_per_MeV);
    ASSERT_LE(batches.sum.size(), run.dose.size());
    for (std::size_t i = 0; i < run.dose.size(); ++i) {
        const double raw = i < batches.sum.size() ? batches.sum[i] : 0.0;
        EXPECT_NEAR(raw * batches.scale, run.dose[i], 1e-13 * run.dose[i]) << i;
    }
    EXPECT_EQ(planar_dose(kAm241, 5e8, decays, 500, seeded(7, 1)).dose, run.dose);
}

TEST(ReferencePlanarDose, ReportsProgressAndStopsWhenCancelled) {
    std::int64_t last_done = 0;
    RunOptions options = seeded(8, 1);
    options.progress = [&](std::int64_t done, std::int64_t all) {
        EXPECT_EQ(all, 5000);
        last_done = done;
    };
    planar_dose(kAm241, 5e8, 5000, 100, options);
    EXPECT_EQ(last_done, 5000);

    const std::atomic<bool> cancel{true};
    RunOptions cancelled = seeded(8, 2);
    cancelled.cancel = &cancel;
    EXPECT_EQ(planar_dose(kAm241, 5e8, 5000, 100, cancelled).tally.escapes, 0);
}

TEST(ReferencePlanarDose, NoRangeOrNoDecaysGiveZeros) {
    for (const ProfileRun& run : {planar_dose(0.0, 5e8, 1000, 10, seeded(1, 1)),
                                  planar_dose(kAm241, 5e8, 0, 10, seeded(1, 1))}) {
        EXPECT_EQ(run.dose, std::vector<double>(10, 0.0));
        EXPECT_EQ(run.tally.escapes, 0);
    }
}

}  // namespace
}  // namespace kelvarin::reference
