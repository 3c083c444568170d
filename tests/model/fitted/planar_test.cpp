// Tests of the shared fits, the inclusive stepping and the planar-surface model.
#include "model/fitted/planar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "model/planar_grid.hpp"
#include "model/run/random.hpp"
#include "model/seeded_runs.hpp"
#include "model/simd/elementary.hpp"
#include "model/vector_levels.hpp"

namespace kelvarin {
namespace {

using testing::at_level;
using testing::expect_same_up_to_order;
using testing::kAm241;
using testing::seeded;

constexpr double kAm241Delta = 12.97431966200348;

std::vector<double> stepped(double start, double stop, double step) {
    std::vector<double> values;
    range_float(start, stop, step, [&](double y) { values.push_back(y); });
    return values;
}

// ---- inclusive stepping ----

struct WholeSteppingCase {
    double start, stop;
    std::vector<double> expected;
};

TEST(RangeFloat, WholeNumberStepsIncludeAnExactStop) {
    const std::vector<WholeSteppingCase> cases = {
        {0, 3, {0, 1, 2, 3}},
        {0, 0, {0}},
        {0, -1, {}},
        {5, 4, {}},
        {0, 6.0, {0, 1, 2, 3, 4, 5, 6}},
        {0, 0.3 / 0.1 + 1, {0, 1, 2, 3}},  // the stop is 3.9999999999999996
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stepped(c.start, c.stop, 1), c.expected) << c.start << " to " << c.stop;
    }
}

TEST(RangeFloat, TenthStepsCarryTheirRounding) {
    const auto to_one = stepped(0, 1, 0.1);
    ASSERT_EQ(to_one.size(), 11u);
    EXPECT_EQ(to_one[3], 0.30000000000000004);
    EXPECT_EQ(to_one.back(), 0.9999999999999999);

    EXPECT_EQ(stepped(0, 0.3, 0.1), (std::vector<double>{0, 0.1, 0.2}));

    const auto to_2_5 = stepped(0, 2.5, 0.1);
    ASSERT_EQ(to_2_5.size(), 25u);
    EXPECT_EQ(to_2_5.back(), 2.400000000000001);
}

TEST(RangeFloat, StepOfZeroOrBelowHandsOutNothing) {
    EXPECT_TRUE(stepped(0, 3, 0).empty());
    EXPECT_TRUE(stepped(0, 3, -1).empty());
    EXPECT_TRUE(stepped(0, 0, 0).empty());
}

// ---- fits ----

TEST(Fits, ExactValuesAtTheirOrigins) {
    EXPECT_EQ(UO2_range(0), 0.15924410713457773);
    EXPECT_EQ(H2O_range(0), 0.4910892067117468);
    EXPECT_EQ(Bragg(75), 0.054554233561908985);  // x' = 0: the constant term
    EXPECT_EQ(UO2_range(kAm241), kAm241Delta);
    for (double E : {0.01, 2.1496, kAm241, 8.7849, 10.0}) {
        EXPECT_EQ(exit_E(E, 0), E + 0.0748023532999904) << E;
    }
}

struct FitCase {
    const char* name;
    double value;
    double expected;
    double tolerance;  // absolute
};

TEST(Fits, MatchTheFittedCurves) {
    const double delta = UO2_range(kAm241);
    const std::vector<FitCase> cases = {
        {"UO2_range(Am-241)", UO2_range(kAm241), 12.974320, 5e-7},
        {"UO2_range(10)", UO2_range(10), 31.411708, 5e-7},
        {"exit_E over the full range", exit_E(kAm241, delta), -0.0228, 5e-5},
        {"H2O_range(-0.0846)", H2O_range(-0.0846), -0.00004, 5e-6},
        {"H2O_range(5)", H2O_range(5), 36.3199, 5e-5},
        {"Bragg, x' = 75", Bragg(0), 0.0017888, 5e-8},
        {"Bragg, x' = 75.1", Bragg(-0.1), 0.0030947, 5e-8},
        {"Bragg peak, x' = 70.5", Bragg(4.5), 0.2139, 5e-5},
        {"Bragg, x' = 30", Bragg(45), 0.0703, 5e-5},
        {"Bragg, x' = 50", Bragg(25), 0.0924, 5e-5},
        {"Bragg, x' = 60", Bragg(15), 0.1197, 5e-5},
        {"Bragg, x' = 73", Bragg(2), 0.1059, 5e-5},
        {"Bragg, x' = 74", Bragg(1), 0.0263, 5e-5},
        {"Bragg, x' = -10", Bragg(85), 0.13311, 5e-6},
        {"Bragg, x' = -20", Bragg(95), 8.0164, 5e-5},
        {"Bragg, x' = -35.4", Bragg(110.4), 268, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
    EXPECT_LT(exit_E(kAm241, delta), 0.0);  // not limited below
    EXPECT_LT(H2O_range(-0.0846), 0.0);
}

TEST(Fits, BraggPeaksNearTheEndAndBottomsOutAfter) {
    double peak_x = 0;
    double peak = 0;
    double low_x = 0;
    double low = 1;
    for (double xp = 60; xp <= 75.1; xp += 0.01) {
        const double b = Bragg(75 - xp);
        if (b > peak) peak = b, peak_x = xp;
        if (xp > 72 && b < low) low = b, low_x = xp;
    }
    EXPECT_NEAR(peak_x, 70.5, 0.1);
    EXPECT_NEAR(peak, 0.2139, 1e-4);
    EXPECT_NEAR(low_x, 74.8, 0.05);
    EXPECT_NEAR(low, 0.00056, 1e-5);
}

// ---- one track through the fuel ----

TEST(FuelPath, DeepestStartRunsAlongTheNormal) {
    const double delta = UO2_range(kAm241);
    const fitted::FuelPath p = fitted::fuel_path(kAm241, delta, 0.0, 0.73, fitted::dR);
    EXPECT_EQ(p.x_1, -delta);
    EXPECT_EQ(p.theta_lim, 0.0);
    EXPECT_EQ(p.theta, 0.0);
    EXPECT_EQ(p.C_y, 0.0);
    EXPECT_EQ(p.d, delta);
    EXPECT_EQ(p.Ex_E, exit_E(kAm241, delta));
    EXPECT_NEAR(p.Ex_E, -0.0228, 5e-5);
    EXPECT_EQ(p.x3, H2O_range(p.Ex_E));
}

TEST(FuelPath, NormalTrackCrossesAtTheFoot) {
    for (double E : {2.1496, kAm241, 10.0}) {
        const double delta = UO2_range(E);
        for (double r1 : {0.001, 0.25, 0.5, 0.999999}) {
            const fitted::FuelPath p = fitted::fuel_path(E, delta, r1, 0.0, fitted::dR);
            EXPECT_EQ(p.C_y, 0.0) << E << ' ' << r1;
            EXPECT_EQ(p.d, -p.x_1) << E << ' ' << r1;
            EXPECT_EQ(p.dx_prime, fitted::dR);
        }
    }
}

TEST(FuelPath, ObliqueTrackMatchesItsGeometry) {
    for (double E : {0.01, 2.1496, kAm241, 8.7849, 10.0}) {
        const double delta = UO2_range(E);
        for (double r1 : {0.0, 0.1, 0.5, 0.9, 0.999999}) {
            for (double r2 : {0.2, 0.6, 0.999999}) {
                const fitted::FuelPath p = fitted::fuel_path(E, delta, r1, r2, fitted::dR);
                // The model's own cosine, which the end depth must use exactly.
                double sin_theta = 0.0;
                double cos_theta = 0.0;
                elementary::sin_cos(p.theta, sin_theta, cos_theta);
                EXPECT_NEAR(std::cos(p.theta_lim), -p.x_1 / delta, 1e-15);
                EXPECT_NEAR(p.C_y, -p.x_1 * std::tan(p.theta), 1e-14 * delta);
                EXPECT_NEAR(p.d, -p.x_1 / cos_theta, 1e-14 * delta);
                EXPECT_LE(p.d, delta * (1 + 1e-15));
                EXPECT_EQ(p.x3, H2O_range(exit_E(E, p.d)) * cos_theta);
                EXPECT_GT(p.x3, 0.0);
            }
        }
    }
}

// ---- deposits ----

TEST(PlanarDeposit, LayersUpToOneBeyondTheTrackEnd) {
    // x3 = 0.25: bound 3.5, slots 0 to 3 at positions 0.25, 0.15, 0.05 and just below -0.05.
    std::vector<double> f(8, 0.0);
    fitted::deposit(0.25, 0.2, f);  // cos θ = 0.5 doubles every deposit
    const double positions[] = {0.25, 0.15, 0.05, -0.050000000000000044};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], 2 * Bragg(positions[i]), 1e-12) << i;
    for (int i = 4; i < 8; ++i) EXPECT_EQ(f[i], 0.0) << i;

    // x3 = 0.3: the bound is 3.9999999999999996, so slot 4 stays empty and the last position
    // is a tiny negative value.
    std::vector<double> g(8, 0.0);
    fitted::deposit(0.3, fitted::dR, g);
    EXPECT_NEAR(g[3], Bragg(-5.6e-17), 1e-15);
    EXPECT_EQ(g[4], 0.0);
}

TEST(PlanarDeposit, ShortOrNegativeEndDepths) {
    std::vector<double> f(4, 0.0);
    fitted::deposit(-0.05, fitted::dR, f);  // -0.1 ≤ x3 < 0: slot 0 only
    EXPECT_EQ(f[0], Bragg(-0.05));
    EXPECT_EQ(f[1], 0.0);
    std::vector<double> g(4, 0.0);
    fitted::deposit(-0.15, fitted::dR, g);
    EXPECT_EQ(g, std::vector<double>(4, 0.0));
}

TEST(PlanarTrack, DeepestStartDepositsInTheFirstLayersOnly) {
    const double delta = UO2_range(kAm241);
    std::vector<double> f(1000, 0.0);
    fitted::track(kAm241, delta, 0.0, 0.4, f);
    const double W = H2O_range(exit_E(kAm241, delta));
    const auto last = static_cast<std::size_t>(std::floor(W / fitted::dR + 1));
    EXPECT_LT(last, 6u);
    EXPECT_EQ(f[0], Bragg(W));
    for (std::size_t i = 0; i <= last; ++i) EXPECT_GT(f[i], 0.0) << i;
    for (std::size_t i = last + 1; i < f.size(); ++i) ASSERT_EQ(f[i], 0.0) << i;
}

TEST(PlanarTrack, ShortProfileKeepsItsFirstLayers) {
    // A start next to the surface along the normal reaches far; 11 layers take only the first.
    for (double E : {kAm241, 10.0}) {
        const double delta = UO2_range(E);
        std::vector<double> longer(1000, 0.0);
        std::vector<double> shorter(11, 0.0);
        fitted::track(E, delta, 0.999999, 0.0, longer);
        fitted::track(E, delta, 0.999999, 0.0, shorter);
        for (std::size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(shorter[i], longer[i]) << i;
            EXPECT_GT(shorter[i], 0.0) << i;
        }
    }
    // Above about 9.43 MeV the track ends beyond the profile; its first layers read the curve
    // far before the fitted track, at x' near -35.
    const double delta = UO2_range(10.0);
    std::vector<double> f(1000, 0.0);
    fitted::track(10.0, delta, 0.999999, 0.0, f);
    EXPECT_GT(f[999], 0.0);
    EXPECT_GT(f[0], 100.0);
}

// ---- the planar model ----

// The unnormalised sums that a seeded run adds up: chunk c draws r1, r2 per track from its
// own stream and chunk sums are added in chunk order.
std::vector<double> chunked_sums(double E, std::int64_t decays, std::size_t layers,
                                 std::uint64_t seed) {
    const double delta = UO2_range(E);
    std::vector<double> sums(layers, 0.0);
    const std::int64_t chunks = chunk_count(decays);
    for (std::int64_t c = 0; c < chunks; ++c) {
        Uniform uniform(seed, static_cast<std::uint64_t>(c));
        std::vector<double> chunk(layers, 0.0);
        for (auto t = chunk_begin(decays, chunks, c); t < chunk_begin(decays, chunks, c + 1); ++t) {
            const double r1 = uniform();
            const double r2 = uniform();
            fitted::track(E, delta, r1, r2, chunk);
        }
        for (std::size_t i = 0; i < layers; ++i) sums[i] += chunk[i];
    }
    return sums;
}

TEST(PlanarDose, WritesDeltaToTheTrace) {
    std::ostringstream trace;
    RunOptions options = seeded(1, 1);
    options.trace = &trace;
    fitted::planar_dose(kAm241, 5e8, 10, 20, options);
    EXPECT_EQ(trace.str(), "Delta= 12.97431966200348\n");
}

TEST(PlanarDose, NormalisesTheChunkSumsToGrayPerHour) {
    // Am-241 at 5e8 Bq/g, 1000 decays: every unit of a slot's sum is about 10.3757 Gy/h.
    const auto f = fitted::planar_dose(kAm241, 5e8, 1000, 1000, seeded(2024, 1));
    const auto sums = chunked_sums(kAm241, 1000, 1000, 2024);
    ASSERT_EQ(f.size(), 1000u);
    ASSERT_GT(sums[0], 0.0);
    const double factor = f[0] / sums[0];
    EXPECT_NEAR(factor, 10.3757, 5e-5);
    std::size_t reached = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (sums[i] == 0.0) {
            EXPECT_EQ(f[i], 0.0) << i;
        } else {
            ++reached;
            EXPECT_NEAR(f[i] / sums[i], factor, 1e-13 * factor) << i;
        }
    }
    EXPECT_GT(reached, 300u);
    EXPECT_LT(reached, 1000u);  // no Am-241 track reaches 100 μm
}

TEST(PlanarDose, ProportionalToActivity) {
    const auto one = fitted::planar_dose(kAm241, 1e6, 500, 300, seeded(5, 2));
    const auto three = fitted::planar_dose(kAm241, 3e6, 500, 300, seeded(5, 2));
    for (std::size_t i = 0; i < one.size(); ++i)
        EXPECT_NEAR(three[i], 3 * one[i], 1e-14 * three[i]);
}

TEST(PlanarDose, SameSeedSameProfileForAnyThreadCount) {
    const auto reference = fitted::planar_dose(kAm241, 5e8, 3001, 1000, seeded(99, 1));
    for (unsigned threads : {2u, 4u, 0u}) {
        EXPECT_EQ(fitted::planar_dose(kAm241, 5e8, 3001, 1000, seeded(99, threads)), reference) << threads;
    }
    EXPECT_NE(fitted::planar_dose(kAm241, 5e8, 3001, 1000, seeded(100, 1)), reference);
    // Fewer tracks than chunks: one track per chunk.
    EXPECT_EQ(fitted::planar_dose(kAm241, 5e8, 7, 100, seeded(3, 4)),
              fitted::planar_dose(kAm241, 5e8, 7, 100, seeded(3, 1)));
}

TEST(PlanarDose, ReportsProgressAndStopsWhenCancelled) {
    for (unsigned threads : {1u, 3u}) {
        std::vector<std::int64_t> done;
        RunOptions options = seeded(8, threads);
        options.progress = [&](std::int64_t d, std::int64_t total) {
            EXPECT_EQ(total, 2000);
            done.push_back(d);
        };
        fitted::planar_dose(kAm241, 5e8, 2000, 100, options);
        ASSERT_EQ(done.size(), static_cast<std::size_t>(kChunks));
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_EQ(done.back(), 2000);

        std::atomic<bool> cancel{false};
        std::int64_t calls = 0;
        options.cancel = &cancel;
        options.progress = [&](std::int64_t, std::int64_t) {
            ++calls;
            cancel = true;
        };
        fitted::planar_dose(kAm241, 5e8, 2000, 100, options);
        EXPECT_GE(calls, 1);
        EXPECT_LT(calls, kChunks);
    }
}

// The vector path (tracks in batches, layers read on the Bragg curve eight tracks at a time)
// against the scalar reference on one thread, on the same draws. Every instruction set and
// thread count gives the same profile bit for bit; it agrees with the reference to the roundoff
// of adding each layer's deposits in another order.
TEST(PlanarDose, VectorPathAgreesWithTheScalarReference) {
    struct Case {
        double E;
        std::int64_t decays, layers;
    };
    const std::vector<Case> cases = {
        {kAm241, 3001, 1000},  // the everyday run
        {10.0, 2000, 1000},    // tracks beyond the profile, Bragg at negative x'
        {8.7849, 500, 11},     // a short profile
        {kAm241, 300, 1},      // one layer
        {0.01, 400, 1000},     // tracks that end in the first layers
        {kAm241, 7, 100},      // fewer tracks than chunks
    };
    for (const auto& c : cases) {
        RunOptions scalar = seeded(31, 1);
        scalar.scalar_reference = true;
        const auto reference = fitted::planar_dose(c.E, 5e8, c.decays, c.layers, scalar);
        const auto vector = fitted::planar_dose(c.E, 5e8, c.decays, c.layers, seeded(31, 2));
        const std::string context =
            "E " + std::to_string(c.E) + ", " + std::to_string(c.layers) + " layers";
        expect_same_up_to_order(vector, reference, c.decays, context);
        for (auto level : testing::supported_levels()) {
            for (unsigned threads : {1u, 3u}) {
                EXPECT_EQ(
                    fitted::planar_dose(c.E, 5e8, c.decays, c.layers, at_level(seeded(31, threads), level)),
                    vector)
                    << simd::name(level) << ", " << context << ", " << threads << " threads";
            }
        }
    }
}

// Independent estimate of the planar total: the mean per-track total over (r1, r2) by the
// midpoint rule on a fine grid, with its spread for the standard error of a run.
TEST(PlanarDose, TotalAgreesWithGridIntegralOfTrackDeposits) {
    const double E = kAm241;
    const double activity = 5e8;
    const std::int64_t decays = 100000;

    const testing::TrackTotal track = testing::planar_track_total(E, 320);
    const double unit = testing::planar_unit(E, activity, double(decays));
    const double expected = unit * decays * track.mean;
    const double standard_error = unit * track.sd * std::sqrt(double(decays));

    const auto profile = fitted::planar_dose(E, activity, decays, 1000, seeded(20240611, 0));
    const double total = std::accumulate(profile.begin(), profile.end(), 0.0);
    EXPECT_NEAR(total, expected, 4 * standard_error);
    EXPECT_LT(standard_error, 0.01 * expected);  // the check has teeth
}

}  // namespace
}  // namespace kelvarin
