// Tests of the spherical-particle model: geometry helpers, single samples and the run's trace.
#include "model/fitted/sphere.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "model/fitted/planar.hpp"
#include "model/run/random.hpp"
#include "model/seeded_runs.hpp"
#include "model/vector_levels.hpp"

namespace kelvarin {
namespace {

using testing::at_level;
using testing::kAm241;
using testing::seeded;

using fitted::Point;

// ---- lines ----

TEST(Lines, LineThroughTwoPointsAndCramerIntersection) {
    const fitted::Line l = fitted::line({1, 2}, {4, 6});
    EXPECT_EQ(l.A, -4);
    EXPECT_EQ(l.B, 3);
    EXPECT_EQ(l.C, 4 * 2 - 1 * 6);

    const auto p = fitted::intersection(fitted::line({0, 1}, {2, 1}),
                                            fitted::line({3, -5}, {3, 7}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 1);

    EXPECT_FALSE(fitted::intersection(fitted::line({0, 0}, {1, 1}),
                                          fitted::line({0, 1}, {1, 2})));
}

TEST(Lines, FootOfThePerpendicularGivesTheWeight) {
    // r_pos, the distance from S to the line through O and P3, is |x1·y3| / |P3|.
    const Point cases[][2] = {{{45, 0}, {60, 12}}, {{3.5, 0}, {-4, 20}}, {{50, 0}, {49, -30}}};
    for (const auto& c : cases) {
        const Point S = c[0];
        const Point P3 = c[1];
        const Point N{-P3.y, P3.x};
        const auto F = fitted::intersection(
            fitted::line({S.x + N.x, S.y + N.y}, {S.x - N.x, S.y - N.y}),
            fitted::line({-P3.x, -P3.y}, P3));
        ASSERT_TRUE(F.has_value());
        const double r_pos = std::hypot(S.x - F->x, S.y - F->y);
        EXPECT_NEAR(r_pos, std::abs(S.x * P3.y) / std::hypot(P3.x, P3.y), 1e-12);
    }
}

// ---- escape cone and shells ----

TEST(EscapeCone, WholeCircleWhereTheRangeCircleMissesTheSurface) {
    const double delta = UO2_range(kAm241);
    EXPECT_EQ(fitted::escape_cone(0.0, 5, delta), std::numbers::pi);  // at the centre
    EXPECT_EQ(fitted::escape_cone(0.0, delta, delta), std::numbers::pi);
    EXPECT_EQ(fitted::escape_cone(2.0, 5, delta), std::numbers::pi);  // encloses the particle
    // Internally tangent at the deepest start: d1 = R exactly for these radii.
    for (std::int64_t R : {20, 50}) {
        EXPECT_EQ(fitted::escape_cone(R - delta, static_cast<double>(R), delta),
                  std::numbers::pi)
            << R;
    }
}

TEST(EscapeCone, EdgeDirectionsEndOnTheSurface) {
    const double delta = UO2_range(kAm241);
    // Radii where the range circle can cross the surface: δ / 2 < R.
    for (double R : {7.0, 10.0, 13.0, 50.0, 10000.0}) {
        const double lo = R > delta ? R - delta : delta - R;
        for (double share : {0.05, 0.3, 0.6, 0.95}) {
            const double x1 = lo + (R - lo) * share;
            const double theta_lim = fitted::escape_cone(x1, R, delta);
            ASSERT_GT(theta_lim, 0.0);
            ASSERT_LT(theta_lim, std::numbers::pi);
            const double end =
                std::hypot(x1 + delta * std::cos(theta_lim), delta * std::sin(theta_lim));
            EXPECT_NEAR(end, R, 1e-9 * R) << R << ' ' << x1;
        }
    }
}

TEST(ShellSteps, RoundsHalvesToEven) {
    EXPECT_EQ(fitted::shell_steps(0.56), 6);
    EXPECT_EQ(fitted::shell_steps(0.25), 2);  // 2.5
    EXPECT_EQ(fitted::shell_steps(0.55), 6);  // 5.5
    EXPECT_EQ(fitted::shell_steps(0.04), 0);
    EXPECT_EQ(fitted::shell_steps(-0.3), -3);
}

// ---- single samples ----

struct Sample {
    std::vector<double> tx = std::vector<double>(fitted::kLayers, 0.0);
    fitted::SampleTally tally;
};

Sample run_sample(std::int64_t R, double E, double r1, double r2) {
    Sample s;
    fitted::sample(R, E, UO2_range(E), r1, r2, s.tx, s.tally);
    return s;
}

TEST(SphereSample, SmallParticleLetsEveryDirectionOut) {
    // R = 5 < δ: starts within δ − R of the centre see the whole particle inside the range.
    const double delta = UO2_range(kAm241);
    for (double r1 : {0.0, 0.2, 0.5, 0.99999}) {
        ASSERT_LE(5 * r1, delta - 5);
        for (double r2 : {0.0, 0.1, 0.37, 0.5, 0.81, 0.999999}) {
            const Sample s = run_sample(5, kAm241, r1, r2);
            EXPECT_EQ(s.tally.escapes, 1) << r1 << ' ' << r2;
            EXPECT_GT(s.tally.deposits, 0) << r1 << ' ' << r2;
        }
    }
}

TEST(SphereSample, DeepestStartNeverEscapes) {
    // A start exactly δ deep touches the surface at one point only, whatever the rounding
    // makes of θ_lim.
    for (std::int64_t R : {20, 26, 40, 50, 100}) {
        for (double r2 : {0.0, 0.001, 0.25, 0.5, 0.75, 0.999999}) {
            const Sample s = run_sample(R, kAm241, 0.0, r2);
            EXPECT_EQ(s.tally.escapes, 0) << R << ' ' << r2;
            EXPECT_EQ(s.tally.deposits, 0) << R << ' ' << r2;
        }
    }
}

TEST(SphereSample, RadialTrackDepositsAlongTheBraggCurve) {
    // θ = 0 (r2 = 0.5): the track runs out along the radius, each shell piece is 0.1 μm long,
    // and r_pos = 0.
    for (double r1 : {0.2, 0.7}) {
        const double delta = UO2_range(kAm241);
        const Sample s = run_sample(100, kAm241, r1, 0.5);
        const double x1 = (100 - delta) + delta * r1;
        const double W = H2O_range(exit_E(kAm241, 100 - x1));
        const auto shells = static_cast<std::size_t>(std::nearbyint(W / 0.1));
        EXPECT_EQ(s.tally.escapes, 1);
        EXPECT_EQ(s.tally.deposits, static_cast<std::int64_t>(shells));
        EXPECT_LT(s.tally.weight_sum / static_cast<double>(shells), 1e-12);  // rounding only
        for (std::size_t i = 0; i < shells; ++i) {
            EXPECT_NEAR(s.tx[i], Bragg(W - 0.1 * static_cast<double>(i + 1)), 1e-9) << i;
        }
        for (std::size_t i = shells; i < s.tx.size(); ++i) ASSERT_EQ(s.tx[i], 0.0) << i;

        // Up to 50 μm every deposit is weighted by r_pos, here 0 up to rounding.
        const Sample weighted = run_sample(50, kAm241, r1, 0.5);
        EXPECT_GT(weighted.tally.deposits, 0);
        for (double v : weighted.tx) ASSERT_LT(std::abs(v), 1e-12);
    }
}

TEST(SphereSample, WeightIsTheSameForEveryPieceOfATrack) {
    const Sample s = run_sample(30, kAm241, 0.6, 0.8);
    ASSERT_GT(s.tally.deposits, 10);
    const double r_pos = s.tally.weight_sum / static_cast<double>(s.tally.deposits);
    EXPECT_GT(r_pos, 0.0);
    EXPECT_LT(r_pos, 30.0);
}

TEST(SphereSample, TracksBeyondTheLastShellStopThere) {
    // Above about 9.43 MeV a radial track ends more than 100 μm outside the surface.
    const Sample s = run_sample(100, 10.0, 0.999999, 0.5);
    EXPECT_EQ(s.tally.deposits, fitted::kLayers);
    EXPECT_GT(s.tx[999], 0.0);
}

// ---- the spherical run ----

std::string progress_text(int k) {
    std::string bar = k < 10 ? "Loading  " + std::string(k, '|') + std::string(10 - k, '.')
                             : "Complete ||||||||||";
    return "\n\n\n\n\n\n\n" + bar + "\n\n\n\n\n";
}

// Splits a trace into the inputs line, the body up to "Time elapsed:", and the three last lines.
struct Trace {
    std::string inputs, body, elapsed, analytical, simulated;
};

Trace split(const std::string& text) {
    Trace t;
    const auto first = text.find('\n');
    t.inputs = text.substr(0, first + 1);
    const auto time = text.find("Time elapsed:");
    t.body = text.substr(first + 1, time - first - 1);
    std::istringstream tail(text.substr(time));
    std::getline(tail, t.elapsed);
    std::getline(tail, t.analytical);
    std::getline(tail, t.simulated);
    return t;
}

TEST(SphericalDose, TraceOfASmallParticle) {
    std::ostringstream trace;
    const auto tx = fitted::spherical_dose(5, 1000, kAm241, seeded(1, 1, &trace));
    ASSERT_EQ(tx.size(), static_cast<std::size_t>(fitted::kLayers));
    const Trace t = split(trace.str());
    EXPECT_EQ(t.inputs, "5 1000 5.47905653355526\n");
    std::string bar;
    for (int k = 1; k <= 10; ++k) bar += progress_text(k);
    EXPECT_EQ(t.body, bar);
    ASSERT_EQ(t.elapsed.rfind("Time elapsed:  ", 0), 0u) << t.elapsed;
    const std::string seconds = t.elapsed.substr(15);
    EXPECT_NE(seconds.find_first_of(".e"), std::string::npos);
    EXPECT_GE(std::stod(seconds), 0.0);
    EXPECT_EQ(t.analytical, "Analytical escape probabaility =  1");
    EXPECT_EQ(t.simulated, "Simulated escape probability =  1.0");
}

TEST(SphericalDose, ProgressTextsFollowTheSampleCount) {
    // Text k belongs to sample k × decays / 10 where that is a whole number; each appears once
    // the samples before it are done and before the run reports that sample as done.
    struct Case {
        std::int64_t decays;
        std::vector<int> tenths;
    };
    const std::vector<Case> cases = {
        {1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {11000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {5, {2, 4, 6, 8, 10}},
        {7, {10}},
    };
    for (const auto& c : cases) {
        for (unsigned threads : {1u, 4u}) {
            std::ostringstream trace;
            RunOptions options = seeded(3, threads, &trace);
            options.progress = [&](std::int64_t done, std::int64_t) {
                trace << "[" << done << "]";
            };
            fitted::spherical_dose(20, c.decays, kAm241, options);
            const std::string text = trace.str();
            std::size_t from = 0;
            for (int k : c.tenths) {
                const std::int64_t n = k * c.decays / 10;
                const auto at = text.find(progress_text(k), from);
                ASSERT_NE(at, std::string::npos) << c.decays << ' ' << k;
                // The last progress mark before the text is below n, the next one at least n.
                const auto before = text.rfind('[', at);
                const auto after = text.find('[', at);
                ASSERT_NE(after, std::string::npos);
                if (before != std::string::npos) {
                    EXPECT_LT(std::stoll(text.substr(before + 1)), n) << c.decays << ' ' << k;
                }
                EXPECT_GE(std::stoll(text.substr(after + 1)), n) << c.decays << ' ' << k;
                from = at + 1;
            }
            EXPECT_EQ(std::count(text.begin(), text.end(), '|'),
                      std::accumulate(c.tenths.begin(), c.tenths.end(), 0))
                << c.decays << ' ' << threads;
        }
    }
}

TEST(SphericalDose, AnalyticalValueOfALargerParticleIsADouble) {
    std::ostringstream trace;
    fitted::spherical_dose(50, 1000, kAm241, seeded(4, 2, &trace));
    const Trace t = split(trace.str());
    EXPECT_EQ(t.inputs, "50 1000 5.47905653355526\n");
    EXPECT_EQ(t.analytical, "Analytical escape probabaility =  0.2983606984678839");
    ASSERT_EQ(t.simulated.rfind("Simulated escape probability =  ", 0), 0u) << t.simulated;
    const double simulated = std::stod(t.simulated.substr(32));
    EXPECT_GT(simulated, 0.9);  // directions are drawn inside the escape cone
    EXPECT_LE(simulated, 1.0);
}

TEST(SphericalDose, SameSeedSameProfileAndTraceForAnyThreadCount) {
    for (std::int64_t R : {10, 100}) {
        std::ostringstream one_trace;
        const auto reference =
            fitted::spherical_dose(R, 2000, kAm241, seeded(77, 1, &one_trace));
        for (unsigned threads : {2u, 4u}) {
            std::ostringstream trace;
            EXPECT_EQ(fitted::spherical_dose(R, 2000, kAm241, seeded(77, threads, &trace)),
                      reference)
                << R << ' ' << threads;
            const Trace a = split(one_trace.str());
            const Trace b = split(trace.str());
            EXPECT_EQ(a.inputs + a.body + a.analytical + a.simulated,
                      b.inputs + b.body + b.analytical + b.simulated);
        }
        EXPECT_NE(fitted::spherical_dose(R, 2000, kAm241, seeded(78, 2)), reference);
    }
}

TEST(SphericalDose, MeanProfileIsDividedByTheMeanWeight) {
    // Recomputes a seeded run of R = 100 (unweighted deposits) from its samples.
    const std::int64_t decays = 300;
    const std::uint64_t seed = 5;
    const double delta = UO2_range(kAm241);
    std::vector<double> tx(fitted::kLayers, 0.0);
    fitted::SampleTally tally;
    const std::int64_t chunks = chunk_count(decays);
    for (std::int64_t c = 0; c < chunks; ++c) {
        Uniform uniform(seed, static_cast<std::uint64_t>(c));
        std::vector<double> part(fitted::kLayers, 0.0);
        fitted::SampleTally part_tally;
        for (auto t = chunk_begin(decays, chunks, c); t < chunk_begin(decays, chunks, c + 1); ++t) {
            const double r1 = uniform();
            const double r2 = uniform();
            fitted::sample(100, kAm241, delta, r1, r2, part, part_tally);
        }
        for (std::size_t i = 0; i < tx.size(); ++i) tx[i] += part[i];
        tally.weight_sum += part_tally.weight_sum;
        tally.deposits += part_tally.deposits;
    }
    const double mean_weight = tally.weight_sum / static_cast<double>(tally.deposits);
    const auto profile = fitted::spherical_dose(100, decays, kAm241, seeded(seed, 3));
    for (std::size_t i = 0; i < tx.size(); ++i) EXPECT_EQ(profile[i], tx[i] / mean_weight) << i;
}

// The vector path (samples set up in lanes, walks stepping through the shells side by side, a
// block's Bragg values read together) against the scalar reference on the same draws, bit for
// bit: each lane does the scalar operations in their order, every shell receives its deposits in
// sample order, and the weight sum is the sum of the same terms in the same order.
TEST(SphericalDose, VectorPathEqualsTheScalarReference) {
    struct Case {
        std::int64_t R;
        double E;
    };
    const std::vector<Case> cases = {
        {5, kAm241},      // every direction leads out
        {50, kAm241},     // deposits weighted by r_pos
        {100, kAm241},    // not weighted
        {10000, 8.7849},  // a nearly flat surface, long tracks
        {100, 10.0},      // tracks beyond the last shell
        {1000, 0.01},     // tracks that barely leave
    };
    for (const auto& c : cases) {
        std::ostringstream scalar_trace;
        RunOptions scalar = seeded(23, 1, &scalar_trace);
        scalar.scalar_reference = true;
        const auto reference = fitted::spherical_dose(c.R, 3000, c.E, scalar);
        const Trace want = split(scalar_trace.str());
        for (auto level : testing::supported_levels()) {
            for (unsigned threads : {1u, 2u}) {
                std::ostringstream trace;
                EXPECT_EQ(fitted::spherical_dose(c.R, 3000, c.E,
                                                     at_level(seeded(23, threads, &trace), level)),
                          reference)
                    << simd::name(level) << ", R " << c.R << ", E " << c.E << ", " << threads
                    << " threads";
                const Trace got = split(trace.str());
                EXPECT_EQ(got.inputs + got.body + got.analytical + got.simulated,
                          want.inputs + want.body + want.analytical + want.simulated);
            }
        }
    }
}

TEST(SphericalDose, RunWithoutDepositGivesZeros) {
    // One sample whose alpha cannot leave: a cancelled run, and a tiny energy whose tracks stop
    // short of the first shell.
    std::atomic<bool> cancel{true};
    RunOptions options = seeded(6, 1);
    options.cancel = &cancel;
    const auto cancelled = fitted::spherical_dose(50, 1000, kAm241, options);
    EXPECT_EQ(cancelled, std::vector<double>(fitted::kLayers, 0.0));

    // Find a seed whose single sample deposits nothing, checked sample by sample.
    const double E = 0.01;
    const double delta = UO2_range(E);
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        Uniform uniform(seed, 0);
        const double r1 = uniform();
        const double r2 = uniform();
        Sample s;
        fitted::sample(1000, E, delta, r1, r2, s.tx, s.tally);
        if (s.tally.deposits != 0) continue;
        const auto tx = fitted::spherical_dose(1000, 1, E, seeded(seed, 1));
        for (double v : tx) ASSERT_EQ(v, 0.0);
        return;
    }
    FAIL() << "no sample without deposit found";
}

}  // namespace
}  // namespace kelvarin
