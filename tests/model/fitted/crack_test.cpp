// Tests of the far-wall model across a crack.
#include "model/fitted/crack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/fitted/planar.hpp"
#include "model/seeded_runs.hpp"
#include "model/vector_levels.hpp"

namespace kelvarin {
namespace {

using testing::at_level;
using testing::expect_same_up_to_order;
using testing::kAm241;
using testing::seeded;

TEST(CrackDeposit, FillsFromTheFarWallTowardsTheNearWall) {
    // Width 1: 11 slots; x3 = 0.25 reaches slots 10, 9, 8 and 7.
    std::vector<double> f(11, 0.0);
    fitted::crack_deposit(0.25, 0.1, 0.1, f);
    std::vector<double> planar(11, 0.0);
    fitted::deposit(0.25, 0.1, planar);
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(f[10 - i], planar[i]) << i;
    for (std::size_t k = 7; k <= 10; ++k) EXPECT_GT(f[k], 0.0) << k;
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(f[k], 0.0) << k;

    // A track reaching 1 μm or more fills every slot down to the near wall and no further.
    std::vector<double> g(11, 0.0);
    fitted::crack_deposit(1.0, 0.1, 0.1, g);
    for (double v : g) EXPECT_GT(v, 0.0);
    std::vector<double> h(11, 0.0);
    fitted::crack_deposit(30.0, 0.1, 0.1, h);
    for (double v : h) EXPECT_GT(v, 0.0);
}

TEST(CrackTrack, MirrorsThePlanarTrackForEveryWidth) {
    // Bit-for-bit mirror images only if every width gives the layer thickness 0.1 exactly.
    const double delta = UO2_range(kAm241);
    const double draws[][2] = {{0.0, 0.3}, {0.5, 0.5}, {0.97, 0.1}, {0.999999, 0.0}};
    for (std::int64_t w = 1; w <= 100; ++w) {
        const auto size = static_cast<std::size_t>(10 * w + 1);
        for (const auto& r : draws) {
            std::vector<double> crack(size, 0.0);
            std::vector<double> planar(size, 0.0);
            fitted::crack_track(kAm241, delta, w, r[0], r[1], crack);
            fitted::track(kAm241, delta, r[0], r[1], planar);
            ASSERT_TRUE(std::equal(crack.begin(), crack.end(), planar.rbegin())) << "width " << w;
        }
    }
}

TEST(CrackDose, IsTheMirroredPlanarDoseOfTheSameDraws) {
    for (std::int64_t w : {1, 5, 30}) {
        const auto crack = fitted::crack_dose(kAm241, 5e8, 2000, w, seeded(11, 1));
        const auto planar = fitted::planar_dose(kAm241, 5e8, 2000, 10 * w + 1, seeded(11, 1));
        ASSERT_EQ(crack.size(), static_cast<std::size_t>(10 * w + 1));
        for (std::size_t k = 0; k < crack.size(); ++k) {
            // The two normalisations group dR × 1e-06 differently: equal to rounding.
            EXPECT_NEAR(crack[k], planar[planar.size() - 1 - k], 1e-14 * crack[k]) << k;
        }
    }
}

TEST(CrackDose, WideCrackLeavesTheNearSideEmpty) {
    // No Am-241 track reaches beyond 42.76 μm from the far wall.
    const auto f = fitted::crack_dose(kAm241, 5e8, 20000, 100, seeded(12, 0));
    ASSERT_EQ(f.size(), 1001u);
    for (std::size_t k = 0; k <= 571; ++k) ASSERT_EQ(f[k], 0.0) << k;
    EXPECT_GT(f[1000], 0.0);
    EXPECT_GT(f[700], 0.0);
}

TEST(CrackDose, SameSeedSameProfileForAnyThreadCount) {
    const auto reference = fitted::crack_dose(kAm241, 5e8, 2500, 20, seeded(42, 1));
    for (unsigned threads : {2u, 4u}) {
        EXPECT_EQ(fitted::crack_dose(kAm241, 5e8, 2500, 20, seeded(42, threads)), reference);
    }
    EXPECT_NE(fitted::crack_dose(kAm241, 5e8, 2500, 20, seeded(43, 2)), reference);
}

// The vector path against the scalar reference on the same draws (see the planar test): layer i
// of a track goes to slot K − i in both.
TEST(CrackDose, VectorPathAgreesWithTheScalarReference) {
    for (std::int64_t w : {1, 5, 100}) {
        for (double E : {kAm241, 10.0}) {
            RunOptions scalar = seeded(17, 1);
            scalar.scalar_reference = true;
            const auto reference = fitted::crack_dose(E, 5e8, 2000, w, scalar);
            const auto vector = fitted::crack_dose(E, 5e8, 2000, w, seeded(17, 2));
            const std::string context = "width " + std::to_string(w) + ", E " + std::to_string(E);
            expect_same_up_to_order(vector, reference, 2000, context);
            for (auto level : testing::supported_levels()) {
                EXPECT_EQ(fitted::crack_dose(E, 5e8, 2000, w, at_level(seeded(17, 1), level)), vector)
                    << simd::name(level) << ", " << context;
            }
        }
    }
}

}  // namespace
}  // namespace kelvarin
