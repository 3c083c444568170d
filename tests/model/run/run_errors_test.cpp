// The chunk records of the model drivers, and whether the standard errors drawn from them are
// honest: stated errors against the spread of many seeded runs and against independent values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/fitted/crack.hpp"
#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/planar_grid.hpp"
#include "model/run/batches.hpp"
#include "model/seeded_runs.hpp"

namespace kelvarin {
namespace {

using testing::kAm241;

RunOptions recorded(std::uint64_t seed, unsigned threads, RunBatches* batches) {
    RunOptions options;
    options.seed = seed;
    options.threads = threads;
    options.trace = nullptr;
    options.batches = batches;
    return options;
}

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

bool same_batches(const RunBatches& a, const RunBatches& b) {
    return a.tracks == b.tracks && a.totals == b.totals && a.sum == b.sum && a.sum_sq == b.sum_sq &&
           a.sum_n == b.sum_n && a.sum_j == b.sum_j && a.sum_w == b.sum_w &&
           a.deposits == b.deposits && a.weight_sums == b.weight_sums && a.scale == b.scale &&
           a.mirror == b.mirror;
}

// ---- what the drivers record ----

// The records add up to the run: chunk counts, track counts, and the running sums times the
// scale give the result. Recording changes nothing in the result, and the thread count changes
// nothing at all.
TEST(RunBatches, DriversRecordTheirChunksWhateverTheThreads) {
    struct Case {
        const char* model;
        std::int64_t decays;
    };
    for (const Case c : {Case{"planar", 3001}, Case{"crack", 2500}, Case{"sphere", 2000},
                         Case{"planar", 7}, Case{"sphere", 13}}) {
        const std::string model = c.model;
        const auto run = [&](RunBatches* batches, unsigned threads) {
            const RunOptions options = recorded(17, threads, batches);
            if (model == "planar") return fitted::planar_dose(kAm241, 5e8, c.decays, 1000, options);
            if (model == "crack") return fitted::crack_dose(kAm241, 5e8, c.decays, 5, options);
            return fitted::spherical_dose(20, c.decays, kAm241, options);
        };
        RunBatches b1;
        b1.scale = 123.0;  // stale contents are cleared by the run
        b1.tracks = {99};
        b1.sum = {1, 2, 3};
        const auto result = run(&b1, 1);
        EXPECT_EQ(run(nullptr, 1), result) << model;

        const auto B = static_cast<std::size_t>(chunk_count(c.decays));
        ASSERT_EQ(b1.size(), B) << model;
        ASSERT_EQ(b1.totals.size(), B) << model;
        EXPECT_EQ(b1.layers, result.size()) << model;
        EXPECT_EQ(b1.mirror.has_value(), model == "crack");
        EXPECT_EQ(std::accumulate(b1.tracks.begin(), b1.tracks.end(), std::int64_t{0}), c.decays);
        EXPECT_EQ(b1.ratio(), model == "sphere");
        if (b1.ratio()) {
            EXPECT_EQ(b1.deposits.size(), B);
            EXPECT_EQ(b1.weight_sums.size(), B);
            EXPECT_NEAR(b1.scale, sum_of(b1.deposits) / sum_of(b1.weight_sums), 1e-12 * b1.scale);
        }
        ASSERT_LE(b1.sum.size(), result.size()) << model;
        EXPECT_NEAR(sum_of(b1.totals), sum_of(b1.sum), 1e-12 * sum_of(b1.sum)) << model;
        for (std::size_t i = 0; i < result.size(); ++i) {
            const std::size_t k = b1.mirror ? *b1.mirror - i : i;
            const double A = k < b1.sum.size() ? b1.sum[k] : 0.0;
            ASSERT_NEAR(A * b1.scale, result[i], 1e-12 * std::abs(result[i])) << model << i;
        }

        for (unsigned threads : {2u, 4u}) {
            RunBatches bt;
            EXPECT_EQ(run(&bt, threads), result) << model << threads;
            EXPECT_TRUE(same_batches(bt, b1)) << model << threads;
        }
    }
}

// ---- honesty of the stated errors ----

struct Spread {
    double rms_stated = 0.0;   // root mean square of the stated errors
    double sd_observed = 0.0;  // standard deviation of the values
    double covered = 0.0;      // share of runs within ±2 stated σ of the true value
};

Spread spread_of(const std::vector<double>& values, const std::vector<double>& stated,
                 double truth) {
    const auto n = static_cast<double>(values.size());
    const double mean = sum_of(values) / n;
    Spread s;
    double sq = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        sq += (values[k] - mean) * (values[k] - mean);
        s.rms_stated += stated[k] * stated[k];
        if (std::abs(values[k] - truth) <= 2 * stated[k]) s.covered += 1;
    }
    s.sd_observed = std::sqrt(sq / (n - 1));
    s.rms_stated = std::sqrt(s.rms_stated / n);
    s.covered /= n;
    return s;
}

// With 200 runs the observed standard deviation is itself uncertain by about 1/√(2 · 199), 5 %;
// the tolerance is three times that. About 95 % of the runs should lie within ±2 stated σ (a
// little less with 40 batches); the bounds lie some three binomial deviations (1.5 %) about it.
void expect_honest(const Spread& s) {
    EXPECT_NEAR(s.rms_stated / s.sd_observed, 1.0, 0.15)
        << s.rms_stated << " stated, " << s.sd_observed << " observed";
    EXPECT_GE(s.covered, 0.90);
    EXPECT_LE(s.covered, 0.99);
}

TEST(RunErrors, PlanarTotalErrorMatchesTheSpreadOfRuns) {
    const int runs = 200;
    const std::int64_t decays = 2000;
    const double activity = 5e8;

    std::vector<double> totals, stated;
    RunBatches batches;
    for (int k = 0; k < runs; ++k) {
        const auto f = fitted::planar_dose(kAm241, activity, decays, 1000,
                                  recorded(1000 + static_cast<std::uint64_t>(k), 2, &batches));
        totals.push_back(sum_of(f));
        stated.push_back(total_standard_error(batches));
    }
    const testing::TrackTotal track = testing::planar_track_total(kAm241, 320);
    const double truth =
        testing::planar_unit(kAm241, activity, double(decays)) * double(decays) * track.mean;

    const Spread s = spread_of(totals, stated, truth);
    expect_honest(s);
}

TEST(RunErrors, SphericalTotalErrorMatchesTheSpreadOfRuns) {
    const std::int64_t R = 50;
    const int runs = 200;
    const std::int64_t decays = 2000;
    // The report's totals weigh shell i by the inverse square of its radius.
    std::vector<double> g(fitted::kLayers);
    for (std::size_t i = 0; i < g.size(); ++i) {
        const double r = R + static_cast<double>(i) * 0.1;
        g[i] = (R * R) / (r * r);
    }
    const auto weighted = [&](const std::vector<double>& f) {
        double sum = 0.0;
        for (std::size_t i = 0; i < f.size(); ++i) sum += g[i] * f[i];
        return sum;
    };

    std::vector<double> values, stated;
    RunBatches batches;
    batches.weights = {g};
    for (int k = 0; k < runs; ++k) {
        const auto f = fitted::spherical_dose(
            R, decays, kAm241, recorded(5000 + static_cast<std::uint64_t>(k), 2, &batches));
        values.push_back(weighted(f));
        stated.push_back(weighted_standard_error(batches));
    }
    // The true value from one long run, whose own error is far below a single run's. The
    // model sums its samples, so the long run is scaled to the decays of the short ones.
    const std::int64_t long_decays = 400000;
    const auto f = fitted::spherical_dose(R, long_decays, kAm241, recorded(77, 2, &batches));
    const double per_run = double(decays) / double(long_decays);
    const double truth = weighted(f) * per_run;
    const double truth_err = weighted_standard_error(batches) * per_run;
    const Spread s = spread_of(values, stated, truth);
    ASSERT_LT(truth_err, s.rms_stated / 5);

    expect_honest(s);
}

}  // namespace
}  // namespace kelvarin
