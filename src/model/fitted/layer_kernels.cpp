// Vector kernels of the fitted planar and crack models, one copy per instruction set, picked at
// run time.
#include "model/fitted/layer_kernels.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "model/fitted/fit_lanes.hpp"
#include "model/simd/elementary.hpp"
#include "model/simd/lanes.hpp"

namespace kelvarin::simd {
namespace {

using namespace lanes;

// ---- the Bragg curve in lanes ----

// x[k] ← Bragg(x[k]) for L × U values.
template <int L, int U>
[[gnu::always_inline]] inline void bragg_block(double* x) {
    using V = typename LaneType<L>::V;
    V xp[U];
    V sum[U];
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) {
        V v;
        load(x + u * L, v);
        xp[u] = 75.0 - v;
    }
    horner(xp, sum);
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) store(x + u * L, sum[u]);
}

template <int L, int U>
[[gnu::always_inline]] inline void bragg_lanes(double* x, std::size_t n) {
    constexpr std::size_t kBlock = static_cast<std::size_t>(L) * U;
    std::size_t k = 0;
    for (; k + kBlock <= n; k += kBlock) bragg_block<L, U>(x + k);
    if (k < n) {
        // The last partial block runs on a padded copy; padding lanes are thrown away.
        double tail[kBlock] = {};
        std::memcpy(tail, x + k, (n - k) * sizeof(double));
        bragg_block<L, U>(tail);
        std::memcpy(x + k, tail, (n - k) * sizeof(double));
    }
}

// ---- layer deposits of the planar and crack models ----

// Lane masks from the bits of an integer, bit l for lane l.
#if KELVARIN_X86
inline __mmask8 lanes_of(V8, unsigned bits) {
    return static_cast<__mmask8>(bits);
}
#endif
KELVARIN_TARGET("avx") inline M4 lanes_of(V4, unsigned bits) {
    const M4 bit = {1, 2, 4, 8};
    return (bit & static_cast<long>(bits)) != 0;
}
inline M2 lanes_of(V2, unsigned bits) {
    const M2 bit = {1, 2};
    return (bit & static_cast<long>(bits)) != 0;
}

// Groups of eight tracks side by side: a vector holds L lanes of one layer of a group, and lane j
// of that layer's row of the lane-wise sums receives the group's lane j. Blocks of U vectors run
// the Horner steps together. Most blocks are K consecutive layers of one group in which every
// lane deposits, and take a short path; the others (a group's last layers and the next group's
// first, or layers past a group's shortest track) pick their layers one by one, with lane masks.
// Counted in instructions, the short path is close to bragg_block's: on a core that the Horner
// steps already keep near its issue width, every instruction beside them costs time.
template <int L, int U>
[[gnu::always_inline]] inline void group_lanes(const LayerGroup* groups, std::size_t n,
                                               const double* depth, double* rows) {
    using V = typename LaneType<L>::V;
    constexpr int kLanes = LayerGroup::kLanes;
    constexpr int P = kLanes / L;  // vectors per layer of a group
    constexpr int K = U / P;       // layers per block
    static_assert(U % P == 0);
    static const LayerGroup kNone{};  // every lane masked
    const LayerGroup* group = groups;
    const LayerGroup* const end = groups + n;
    std::uint32_t at = 0;  // next layer of *group
    while (group != end) {
        V x[U];
        V sum[U];
        if (at + K <= group->full) {
            const LayerGroup& g = *group;
            const double* const layer_depth = depth + at;
            double* const row = rows + static_cast<std::size_t>(at) * kLanes;
#pragma GCC unroll 16
            for (int u = 0; u < U; ++u) {
                V minus_x3;
                load(g.x3 + (u % P) * L, minus_x3);
                minus_x3 = -minus_x3;
                // 75 − (x3 − depth) as (depth + (−x3)) + 75: the same two roundings.
                x[u] = (layer_depth[u / P] + minus_x3) + 75.0;
            }
            horner(x, sum);
#pragma GCC unroll 16
            for (int u = 0; u < U; ++u) {
                double* const lanes = row + (u / P) * kLanes + (u % P) * L;
                V scale, lane_sum;
                load(g.scale + (u % P) * L, scale);
                load(lanes, lane_sum);
                store(lanes, lane_sum + sum[u] * scale);
            }
            at += K;
            if (at >= g.length) {
                ++group;
                at = 0;
            }
            continue;
        }
        const LayerGroup* of[K];
        std::uint32_t layer[K];
        unsigned live[K];
        alignas(64) double xp[U * L];
        // Not unrolled: the compiler would otherwise copy the rest of the loop for every layer
        // at which a group can end.
#pragma GCC unroll 1
        for (int k = 0; k < K; ++k) {
            const LayerGroup* g = &kNone;
            std::uint32_t i = 0;
            unsigned bits = 0;
            if (group != end) {
                g = group;
                i = at;
                bits = (1u << kLanes) - 1;
                if (i >= g->full) {
                    // Past the group's shortest track: the lanes whose tracks reach layer i.
                    bits = 0;
                    for (int j = 0; j < kLanes; ++j) bits |= (i < g->count[j] ? 1u : 0u) << j;
                }
                if (++at >= g->length) {
                    ++group;
                    at = 0;
                }
            }
            of[k] = g;
            layer[k] = i;
            live[k] = bits;
            const double layer_depth = depth[i];
#pragma GCC unroll 8
            for (int p = 0; p < P; ++p) {
                V x3;
                load(g->x3 + p * L, x3);
                store(xp + (k * P + p) * L, 75.0 - (x3 - layer_depth));
            }
        }
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) load(xp + u * L, x[u]);
        horner(x, sum);
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) {
            const int k = u / P;
            const int p = u % P;
            double* const lanes = rows + static_cast<std::size_t>(layer[k]) * kLanes + p * L;
            V scale, lane_sum;
            load(of[k]->scale + p * L, scale);
            load(lanes, lane_sum);
            const auto mask = lanes_of(V{}, (live[k] >> (p * L)) & ((1u << L) - 1));
            store(lanes, pick(mask, lane_sum + sum[u] * scale, lane_sum));
        }
    }
}

// ---- fuel paths of the planar and crack models ----

template <int L>
[[gnu::always_inline]] inline void fuel_exit_lanes(double E, double delta, double layer_dR,
                                                   double limit, const double* r1_in,
                                                   const double* r2_in, double* x3_out,
                                                   double* stop_out, double* scale_out) {
    using V = typename LaneType<L>::V;
    V r1, r2;
    load(r1_in, r1);
    load(r2_in, r2);
    // fitted::fuel_angle.
    const V x_1 = -delta + delta * r1;
    const V theta_lim = elementary::acos<V, LaneOps>(-x_1 / delta);
    const V theta = theta_lim * r2;
    V sin_theta, cos_theta;
    elementary::sin_cos<V, LaneOps>(theta, sin_theta, cos_theta);
    // fitted::fuel_exit.
    const V P2x = x_1 + delta * cos_theta;
    const V P2y = 0.0 + delta * sin_theta;
    const V a0 = P2x - x_1;
    const V a1 = P2y - 0.0;
    const double b1 = -delta - delta;
    const V rhs0 = 0.0 - x_1;
    const double rhs1 = -delta - 0.0;
    const V det = a0 * b1 - 0.0 * a1;
    const V s1 = (a0 * rhs1 - rhs0 * a1) / det;
    const V C_y = (1 - s1) * (-delta) + s1 * delta;
    const V dx = x_1 - 0.0;
    const V dy = 0.0 - C_y;
    const V d = sqrt_lanes(dx * dx + dy * dy);
    V loss;
    power_sum(fits::kUO2Loss, d, loss);
    const V Ex_E = E - loss;
    V water_range;
    power_sum(fits::kH2ORange, Ex_E, water_range);
    const V x3 = water_range * cos_theta;
    const V dx_prime = layer_dR / cos_theta;
    const V bound = x3 / layer_dR + 1;
    const V lim = V{} + limit;
    store(x3_out, x3);
    store(stop_out, pick(less(lim, bound), lim, bound));  // std::min(bound, limit)
    store(scale_out, dx_prime / layer_dR);
}

template <int L>
[[gnu::always_inline]] inline void fuel_exits_lanes(double E, double delta, double layer_dR,
                                                    double limit, std::size_t n, const double* r1,
                                                    const double* r2, double* x3, double* stop,
                                                    double* scale) {
    std::size_t k = 0;
    for (; k + L <= n; k += L) {
        fuel_exit_lanes<L>(E, delta, layer_dR, limit, r1 + k, r2 + k, x3 + k, stop + k, scale + k);
    }
    if (k < n) {
        double in[2][L] = {};
        double out[3][L] = {};
        const std::size_t m = n - k;
        std::copy(r1 + k, r1 + n, in[0]);
        std::copy(r2 + k, r2 + n, in[1]);
        fuel_exit_lanes<L>(E, delta, layer_dR, limit, in[0], in[1], out[0], out[1], out[2]);
        std::copy(out[0], out[0] + m, x3 + k);
        std::copy(out[1], out[1] + m, stop + k);
        std::copy(out[2], out[2] + m, scale + k);
    }
}

// ---- instruction sets ----

struct Kernels {
    void (*bragg)(double*, std::size_t);
    void (*groups)(const LayerGroup*, std::size_t, const double*, double*);
    void (*exits)(double, double, double, double, std::size_t, const double*, const double*,
                  double*, double*, double*);
};

void bragg_portable(double* x, std::size_t n) {
    bragg_lanes<2, 6>(x, n);
}
void groups_portable(const LayerGroup* g, std::size_t n, const double* depth, double* rows) {
    group_lanes<2, 8>(g, n, depth, rows);
}
void exits_portable(double E, double delta, double dR, double limit, std::size_t n,
                    const double* r1, const double* r2, double* x3, double* stop, double* scale) {
    fuel_exits_lanes<2>(E, delta, dR, limit, n, r1, r2, x3, stop, scale);
}

#if KELVARIN_X86
KELVARIN_TARGET("avx2") void bragg_avx2(double* x, std::size_t n) {
    bragg_lanes<4, 8>(x, n);
}
KELVARIN_TARGET("avx2")
void groups_avx2(const LayerGroup* g, std::size_t n, const double* depth, double* rows) {
    group_lanes<4, 8>(g, n, depth, rows);
}
KELVARIN_TARGET("avx2")
void exits_avx2(double E, double delta, double dR, double limit, std::size_t n, const double* r1,
                const double* r2, double* x3, double* stop, double* scale) {
    fuel_exits_lanes<4>(E, delta, dR, limit, n, r1, r2, x3, stop, scale);
}

KELVARIN_TARGET("avx512f,avx512dq") void bragg_avx512(double* x, std::size_t n) {
    bragg_lanes<8, 16>(x, n);
}
KELVARIN_TARGET("avx512f,avx512dq")
void groups_avx512(const LayerGroup* g, std::size_t n, const double* depth, double* rows) {
    group_lanes<8, 16>(g, n, depth, rows);
}
KELVARIN_TARGET("avx512f,avx512dq")
void exits_avx512(double E, double delta, double dR, double limit, std::size_t n, const double* r1,
                  const double* r2, double* x3, double* stop, double* scale) {
    fuel_exits_lanes<16>(E, delta, dR, limit, n, r1, r2, x3, stop, scale);
}
#endif

const Kernels kTables[] = {
    {bragg_portable, groups_portable, exits_portable},
#if KELVARIN_X86
    {bragg_avx2, groups_avx2, exits_avx2},
    {bragg_avx512, groups_avx512, exits_avx512},
#endif
};

const Kernels& kernels_for(Level level) {
    return pick(kTables, level);
}

const Kernels& best_kernels() {
    static const Kernels kernels = kernels_for(best_level());
    return kernels;
}

}  // namespace

void bragg(std::span<double> x, Level level) {
    kernels_for(level).bragg(x.data(), x.size());
}

void bragg(std::span<double> x) {
    best_kernels().bragg(x.data(), x.size());
}

void layer_groups(std::span<const LayerGroup> groups, const double* depth, double* rows,
                  Level level) {
    kernels_for(level).groups(groups.data(), groups.size(), depth, rows);
}

void fuel_exits(double E, double delta, double layer_dR, double limit, std::size_t n,
                const double* r1, const double* r2, double* x3, double* stop, double* scale,
                Level level) {
    kernels_for(level).exits(E, delta, layer_dR, limit, n, r1, r2, x3, stop, scale);
}

}  // namespace kelvarin::simd
