// Tests of the batch-means standard errors on small hand-made batch sets.
#include "model/run/batches.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kelvarin {
namespace {

// Three batches of 2, 2 and 4 tracks over two layers: A = (8, 4), N = 8.
RunBatches plain_batches() {
    RunBatches b;
    b.tracks = {2, 2, 4};
    b.sums = {{1, 0}, {3, 1}, {4, 3}};
    return b;
}

TEST(BatchMeans, PlainSumVarianceByHand) {
    const RunBatches b = plain_batches();
    // Layer 0: deviations 1 − 2, 3 − 2, 4 − 4 → squares 2, × 3/2 = 3. Layer 1 likewise 3.
    // Total: 1 − 3, 4 − 3, 7 − 6 → 6, × 3/2 = 9: more than 3 + 3, since the layers of a batch
    // rise and fall together.
    const std::vector<double> layer0 = {1, 0};
    const std::vector<double> layer1 = {0, 1};
    const std::vector<double> total = {1, 1};
    EXPECT_DOUBLE_EQ(sum_variance(b, layer0), 3.0);
    EXPECT_DOUBLE_EQ(sum_variance(b, layer1), 3.0);
    EXPECT_DOUBLE_EQ(sum_variance(b, total), 9.0);
}

TEST(BatchMeans, PlainErrorsScaleWithTheNormalisation) {
    RunBatches b = plain_batches();
    b.scale = 2.0;
    const std::vector<double> total = {1, 1};
    EXPECT_DOUBLE_EQ(standard_error(b, total), 6.0);
    const std::vector<double> layers = layer_standard_errors(b);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_DOUBLE_EQ(layers[0], 2.0 * std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(layers[1], 2.0 * std::sqrt(3.0));
}

// Two batches of one sample each, one layer: A = 8, J = 4, W = 4, so the value is A·J/W = 8.
RunBatches ratio_batches() {
    RunBatches b;
    b.tracks = {1, 1};
    b.sums = {{2}, {6}};
    b.deposits = {1, 3};
    b.weight_sums = {1, 3};
    b.scale = 1.0;  // J / W
    return b;
}

TEST(BatchMeans, RatioVarianceByHand) {
    const RunBatches b = ratio_batches();
    // d_0 = (2 − 4)/8 + (1 − 2)/4 − (1 − 2)/4 = −0.25, d_1 = +0.25; 2 × 0.125 = 0.25.
    const std::vector<double> g = {1};
    EXPECT_DOUBLE_EQ(ratio_relative_variance(b, g), 0.25);
    EXPECT_DOUBLE_EQ(standard_error(b, g), 8.0 * 0.5);
    EXPECT_DOUBLE_EQ(layer_standard_errors(b).at(0), 4.0);

    // Equal weights: d = ∓0.5, relative variance 1; with scale J/W = 2 the value is 16.
    RunBatches even = b;
    even.weight_sums = {1, 1};
    even.scale = 2.0;
    EXPECT_DOUBLE_EQ(ratio_relative_variance(even, g), 1.0);
    EXPECT_DOUBLE_EQ(standard_error(even, g), 16.0);
}

TEST(BatchMeans, LayerErrorsMatchUnitWeightsForBothKinds) {
    RunBatches ratio;
    ratio.tracks = {3, 5, 4};
    ratio.sums = {{1.5, 0.0, 2.0}, {2.5, 1.0, 0.5}, {0.25, 3.0, 1.0}};
    ratio.deposits = {4, 7, 5};
    ratio.weight_sums = {2.0, 4.5, 3.0};
    ratio.scale = 16.0 / 9.5;
    RunBatches plain = ratio;
    plain.deposits.clear();
    plain.weight_sums.clear();
    plain.scale = 3.0;
    for (const RunBatches* b : {&plain, &ratio}) {
        const std::vector<double> layers = layer_standard_errors(*b);
        ASSERT_EQ(layers.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            std::vector<double> g(3, 0.0);
            g[i] = 1.0;
            EXPECT_NEAR(layers[i], standard_error(*b, g), 1e-14) << b->ratio() << ' ' << i;
        }
    }
}

TEST(BatchMeans, EmptyResultsHaveNoErrorAndOneBatchHasNone) {
    // A sphere without any deposit: everything 0, and no division by 0.
    RunBatches nothing;
    nothing.tracks = {5, 5};
    nothing.sums = {{0, 0}, {0, 0}};
    nothing.deposits = {0, 0};
    nothing.weight_sums = {0, 0};
    const std::vector<double> total = {1, 1};
    EXPECT_EQ(ratio_relative_variance(nothing, total), 0.0);
    EXPECT_EQ(standard_error(nothing, total), 0.0);
    EXPECT_EQ(layer_standard_errors(nothing), (std::vector<double>{0, 0}));

    // A layer that no track reached, beside one that was reached.
    RunBatches sphere = ratio_batches();
    sphere.sums = {{2, 0}, {6, 0}};
    EXPECT_EQ(layer_standard_errors(sphere).at(1), 0.0);
    EXPECT_EQ(sum_variance(plain_batches(), std::vector<double>{0, 0}), 0.0);

    RunBatches one;
    one.tracks = {1000};
    one.sums = {{1, 2}};
    EXPECT_TRUE(std::isnan(sum_variance(one, total)));
    EXPECT_TRUE(std::isnan(standard_error(one, total)));
    for (const double e : layer_standard_errors(one)) EXPECT_TRUE(std::isnan(e));
    one.deposits = {3};
    one.weight_sums = {1.5};
    EXPECT_TRUE(std::isnan(standard_error(one, total)));
}

}  // namespace
}  // namespace kelvarin
