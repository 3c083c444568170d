// Tests of the vector kernels: every instruction set against the scalar operations.
#include "model/fitted/layer_kernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "model/fitted/planar.hpp"
#include "model/vector_levels.hpp"

namespace kelvarin {
namespace {

using testing::supported_levels;

// Equal bit for bit: every lane does the scalar operations in the scalar order.
void expect_same_bits(const std::vector<double>& got, const std::vector<double>& want,
                      simd::Level level) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(want[k]))
            << simd::name(level) << " at " << k << ": " << got[k] << " vs " << want[k];
    }
}

TEST(Kernels, BraggLanesEqualTheScalarCurve) {
    // The whole domain the models feed, the cancellation near the minimum at x' ≈ 74.8 (terms of
    // 5e5 cancel to 6e-4, where any fused or reordered step would show), the far extrapolation
    // and a length that leaves a partial last block.
    std::vector<double> x;
    for (double v = -0.15; v <= 110.5; v += 0.0137) x.push_back(v);
    for (double v = 0.0; v <= 0.5; v += 0.001) x.push_back(v);
    x.push_back(75);
    x.push_back(0);
    x.push_back(-1e-17);
    std::vector<double> want;
    for (double v : x) want.push_back(Bragg(v));
    for (auto level : supported_levels()) {
        std::vector<double> got = x;
        simd::bragg(got, level);
        expect_same_bits(got, want, level);
    }
}

// Groups as the planar and crack models form them (eight tracks of nearly one length) and as
// they may come (lanes of any length, spare lanes without layers, single layers, lengths that end
// anywhere within a block), over slot depths that rise or fall: lane j of row i must receive
// Bragg(x3[j] − depth[i]) × scale[j] from every group that reaches it, in the order of the groups.
TEST(Kernels, LayerGroupsEqualTheScalarLaneSums) {
    constexpr int kLanes = simd::LayerGroup::kLanes;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    constexpr std::size_t kSlots = 300;
    for (bool falling : {false, true}) {
        std::vector<double> depth(kSlots, 0.0);
        for (std::size_t s = 0; s < kSlots; ++s) {
            depth[s] = static_cast<double>(falling ? kSlots - 1 - s : s) * 0.1;
        }
        std::vector<simd::LayerGroup> groups;
        for (int g = 0; g < 120; ++g) {
            simd::LayerGroup group;
            const int kind = g % 4;
            const auto base = 1 + static_cast<std::uint32_t>(unit(random) * (kSlots - 10));
            for (int j = 0; j < kLanes; ++j) {
                std::uint32_t count = base;
                if (kind == 1) count = base + static_cast<std::uint32_t>(unit(random) * 4);
                if (kind == 2) count = 1 + static_cast<std::uint32_t>(unit(random) * 40);
                if (kind == 3 && j >= 5) count = 0;
                group.count[j] = count;
                group.x3[j] = 0.1 * base - 0.1 * unit(random);
                group.scale[j] = 1 + 3 * unit(random);
            }
            if (g == 7) std::fill(group.count, group.count + kLanes, 1u);
            group.full = *std::min_element(group.count, group.count + kLanes);
            group.length = *std::max_element(group.count, group.count + kLanes);
            groups.push_back(group);
        }
        std::vector<double> want(kSlots * kLanes, 0.0);
        for (const auto& group : groups) {
            for (int j = 0; j < kLanes; ++j) {
                for (std::uint32_t i = 0; i < group.count[j]; ++i) {
                    want[i * kLanes + j] += Bragg(group.x3[j] - depth[i]) * group.scale[j];
                }
            }
        }
        for (auto level : supported_levels()) {
            std::vector<double> got(kSlots * kLanes, 0.0);
            simd::layer_groups(groups, depth.data(), got.data(), level);
            expect_same_bits(got, want, level);
        }
    }
}

TEST(Kernels, FuelExitsEqualTheFuelPath) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double E : {0.01, 2.1496, 5.47905653355526, 8.7849, 10.0}) {
        const double delta = UO2_range(E);
        std::vector<double> r1, r2, want_x3, want_stop, want_scale;
        for (int k = 0; k < 61; ++k) {
            r1.push_back(k == 0 ? 0.0 : k == 1 ? 0.999999 : unit(random));
            r2.push_back(k == 2 ? 0.0 : unit(random));
            const fitted::FuelPath p = fitted::fuel_path(E, delta, r1.back(), r2.back(), fitted::dR);
            want_x3.push_back(p.x3);
            want_stop.push_back(std::min(p.x3 / fitted::dR + 1, 999.0));
            want_scale.push_back(p.dx_prime / fitted::dR);
        }
        for (auto level : supported_levels()) {
            std::vector<double> x3(r1.size()), stop(r1.size()), scale(r1.size());
            simd::fuel_exits(E, delta, fitted::dR, 999.0, r1.size(), r1.data(), r2.data(), x3.data(),
                             stop.data(), scale.data(), level);
            expect_same_bits(x3, want_x3, level);
            expect_same_bits(stop, want_stop, level);
            expect_same_bits(scale, want_scale, level);
        }
    }
}

}  // namespace
}  // namespace kelvarin
