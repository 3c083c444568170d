// Tests of the batch records of a run and the batch-means standard errors drawn from them, on
// small hand-made batch sets.
#include "model/run/batches.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kelvarin {
namespace {

// The records of batches with track counts n and raw sums a (and, for a ratio, deposit counts
// j and weight sums w), as a run adds them.
RunBatches record(std::size_t layers, const std::vector<std::int64_t>& n,
                  const std::vector<std::vector<double>>& a, const std::vector<double>& j = {},
                  const std::vector<double>& w = {}, std::vector<double> weights = {},
                  std::optional<std::size_t> mirror = std::nullopt) {
    RunBatches b;
    if (!weights.empty()) b.weights = {std::move(weights)};
    b.begin(layers, mirror);
    for (std::size_t c = 0; c < n.size(); ++c) {
        if (j.empty()) {
            b.add(n[c], a[c]);
        } else {
            b.add(n[c], a[c], j[c], w[c]);
        }
    }
    return b;
}

// Three batches of 2, 2 and 4 tracks over two layers: A = (8, 4), N = 8.
RunBatches plain_batches(std::vector<double> weights = {}) {
    return record(2, {2, 2, 4}, {{1, 0}, {3, 1}, {4, 3}}, {}, {}, std::move(weights));
}

TEST(BatchMeans, PlainVariancesByHand) {
    // Layer 0: deviations 1 − 2, 3 − 2, 4 − 4 → squares 2, × 3/2 = 3. Layer 1 likewise 3.
    // Total: 1 − 3, 4 − 3, 7 − 6 → 6, × 3/2 = 9: more than 3 + 3, since the layers of a batch
    // rise and fall together.
    const RunBatches b = plain_batches({1, 0});
    const std::vector<double> layers = layer_standard_errors(b);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_DOUBLE_EQ(layers[0], std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(layers[1], std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(total_standard_error(b), 3.0);
    EXPECT_DOUBLE_EQ(weighted_standard_error(b), std::sqrt(3.0));
}

TEST(BatchMeans, PlainErrorsScaleWithTheNormalisation) {
    RunBatches b = plain_batches();
    b.scale = 2.0;
    EXPECT_DOUBLE_EQ(total_standard_error(b), 6.0);
    const std::vector<double> layers = layer_standard_errors(b);
    EXPECT_DOUBLE_EQ(layers[0], 2.0 * std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(layers[1], 2.0 * std::sqrt(3.0));
}

TEST(BatchMeans, RatioVarianceByHand) {
    // Two batches of one sample each, one layer: A = 8, J = 4, W = 4, so the value is
    // A·J/W = 8. d_0 = (2 − 4)/8 + (1 − 2)/4 − (1 − 2)/4 = −0.25, d_1 = +0.25; 2 × 0.125 = 0.25.
    const RunBatches b = record(1, {1, 1}, {{2}, {6}}, {1, 3}, {1, 3}, {1});
    EXPECT_DOUBLE_EQ(weighted_standard_error(b), 8.0 * 0.5);
    EXPECT_DOUBLE_EQ(total_standard_error(b), 8.0 * 0.5);
    EXPECT_DOUBLE_EQ(layer_standard_errors(b).at(0), 4.0);

    // Equal weights: d = ∓0.5, relative variance 1; with scale J/W = 2 the value is 16.
    RunBatches even = record(1, {1, 1}, {{2}, {6}}, {1, 3}, {1, 1}, {1});
    even.scale = 2.0;
    EXPECT_DOUBLE_EQ(weighted_standard_error(even), 16.0);
    EXPECT_DOUBLE_EQ(layer_standard_errors(even).at(0), 16.0);
}

// The per-layer errors come from running sums, the totals' errors from each batch's own total:
// for a unit weight on one layer the two must agree, for both kinds of result.
TEST(BatchMeans, LayerErrorsFromRunningSumsMatchTheBatchesOwnTotals) {
    const std::vector<std::int64_t> n = {3, 5, 4};
    const std::vector<std::vector<double>> a = {{1.5, 0.0, 2.0}, {2.5, 1.0, 0.5}, {0.25, 3.0, 1.0}};
    for (const bool ratio : {false, true}) {
        std::vector<double> layers;
        for (std::size_t i = 0; i < 3; ++i) {
            std::vector<double> g(3, 0.0);
            g[i] = 1.0;
            RunBatches b =
                ratio ? record(3, n, a, {4, 7, 5}, {2.0, 4.5, 3.0}, g) : record(3, n, a, {}, {}, g);
            b.scale = ratio ? 16.0 / 9.5 : 3.0;
            if (layers.empty()) layers = layer_standard_errors(b);
            ASSERT_EQ(layers.size(), 3u);
            EXPECT_NEAR(layers[i], weighted_standard_error(b), 1e-13 * layers[i])
                << ratio << ' ' << i;
        }
    }
}

TEST(BatchMeans, ShortBatchesAreZeroBeyondTheirEndAndReversedOnesMapBack) {
    // A batch ends where its deepest track did; the layers after it are 0.
    const RunBatches short_ = record(4, {2, 2, 4}, {{1}, {3, 1}, {4, 3, 2}});
    const RunBatches padded = record(4, {2, 2, 4}, {{1, 0, 0, 0}, {3, 1, 0, 0}, {4, 3, 2, 0}});
    EXPECT_EQ(layer_standard_errors(short_), layer_standard_errors(padded));
    EXPECT_EQ(total_standard_error(short_), total_standard_error(padded));
    EXPECT_LT(short_.sum.size(), padded.sum.size());

    // Layer index k of a mirrored record is profile slot mirror − k, weights included.
    const RunBatches reversed =
        record(4, {2, 2, 4}, {{1}, {3, 1}, {4, 3, 2}}, {}, {}, {0, 0, 0, 1}, 3);
    std::vector<double> mirrored = layer_standard_errors(padded);
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(layer_standard_errors(reversed), mirrored);
    EXPECT_DOUBLE_EQ(weighted_standard_error(reversed), layer_standard_errors(padded)[0]);
}

TEST(BatchMeans, EmptyResultsHaveNoErrorAndOneBatchHasNone) {
    // A sphere without any deposit: everything 0, and no division by 0.
    const RunBatches nothing = record(2, {5, 5}, {{0, 0}, {0, 0}}, {0, 0}, {0, 0}, {1, 1});
    EXPECT_EQ(weighted_standard_error(nothing), 0.0);
    EXPECT_EQ(total_standard_error(nothing), 0.0);
    EXPECT_EQ(layer_standard_errors(nothing), (std::vector<double>{0, 0}));

    // A layer that no track reached, beside one that was reached.
    const RunBatches sphere = record(2, {1, 1}, {{2, 0}, {6, 0}}, {1, 3}, {1, 3});
    EXPECT_EQ(layer_standard_errors(sphere).at(1), 0.0);

    const RunBatches one = record(2, {1000}, {{1, 2}}, {}, {}, {1, 1});
    EXPECT_TRUE(std::isnan(total_standard_error(one)));
    EXPECT_TRUE(std::isnan(weighted_standard_error(one)));
    for (const double e : layer_standard_errors(one)) EXPECT_TRUE(std::isnan(e));
    EXPECT_TRUE(std::isnan(total_standard_error(record(2, {1000}, {{1, 2}}, {3}, {1.5}))));
    EXPECT_TRUE(layer_standard_errors(RunBatches{}).empty());
}

}  // namespace
}  // namespace kelvarin
