// The fitted curves in vector lanes: the Bragg curve's Horner steps and the power sums of the
// range and energy-loss fits, each lane doing the scalar operations in the scalar order.
#pragma once

#include <array>
#include <cstddef>

#include "model/fitted/fit_coefficients.hpp"
#include "model/simd/lanes.hpp"

namespace kelvarin::simd::lanes {

// The Horner steps of U independent vectors side by side: the chain of one vector is 40
// dependent multiply-add pairs, so one vector alone would leave the floating-point units idle
// most of the time.
template <class V, int U>
[[gnu::always_inline]] inline void horner(const V (&xp)[U], V (&sum)[U]) {
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) sum[u] = V{} + fits::kBragg[40];
    for (int k = 39; k >= 0; --k) {
        const double c = fits::kBragg[static_cast<std::size_t>(k)];
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) sum[u] = sum[u] * xp[u] + c;
    }
}

// Σ c_k v^k in increasing powers, each power by repeated multiplication, as the scalar fits sum
// them.
template <class V, std::size_t N>
[[gnu::always_inline]] inline void power_sum(const std::array<double, N>& c, const V& v, V& sum) {
    sum = V{};
    V power = V{} + 1.0;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
        sum += c[k] * power;
        power *= v;
    }
}

}  // namespace kelvarin::simd::lanes
