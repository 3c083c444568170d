// Vector kernels of the transport model, one copy per instruction set, picked at run time.
#include "model/kernels.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/elementary.hpp"
#include "model/fit_coefficients.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// The kernels are GCC vector extensions and plain loops: each lane does the scalar operations
// in the scalar order, and the build's -ffp-contract=off keeps every multiply and add separately
// rounded in every copy, so no lane can differ from the scalar result.
#if defined(__x86_64__) || defined(__i386__)
#define KELVARIN_X86 1
#define KELVARIN_TARGET(isa) __attribute__((target(isa)))
#else
#define KELVARIN_X86 0
#define KELVARIN_TARGET(isa)
#endif

namespace kelvarin::simd {
namespace {

using fits::kBragg;

typedef double V2 __attribute__((vector_size(2 * sizeof(double))));
typedef double V4 __attribute__((vector_size(4 * sizeof(double))));
typedef double V8 __attribute__((vector_size(8 * sizeof(double))));

template <int L>
struct LaneType;
template <>
struct LaneType<2> {
    using V = V2;
};
template <>
struct LaneType<4> {
    using V = V4;
};
template <>
struct LaneType<8> {
    using V = V8;
};
// Two AVX-512 registers' worth of lanes for the track set-up: one track's set-up is a long
// chain of dependent steps, and two independent vectors side by side hide its latency.
typedef double V16 __attribute__((vector_size(16 * sizeof(double))));
template <>
struct LaneType<16> {
    using V = V16;
};

template <class V>
[[gnu::always_inline]] inline void load(const double* from, V& v) {
    std::memcpy(&v, from, sizeof v);
}
template <class V>
[[gnu::always_inline]] inline void store(double* to, const V& v) {
    std::memcpy(to, &v, sizeof v);
}

// The helpers below that take wide vectors by value are compiled for their instruction set, or
// inlined into kernels compiled for it: the compiler's note that passing such vectors changes
// the calling convention never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

// The square root of every lane, correctly rounded like std::sqrt.
#if KELVARIN_X86
KELVARIN_TARGET("avx512f,avx512dq") inline V8 sqrt_lanes(V8 v) {
    return reinterpret_cast<V8>(
        _mm512_mask_sqrt_pd(reinterpret_cast<__m512d>(v), 0xFF, reinterpret_cast<__m512d>(v)));
}
KELVARIN_TARGET("avx") inline V4 sqrt_lanes(V4 v) {
    return reinterpret_cast<V4>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(v)));
}
inline V2 sqrt_lanes(V2 v) {
    return reinterpret_cast<V2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(v)));
}
KELVARIN_TARGET("avx512f,avx512dq") inline V16 sqrt_lanes(V16 v) {
    V8 half[2];
    std::memcpy(half, &v, sizeof v);
    half[0] = sqrt_lanes(half[0]);
    half[1] = sqrt_lanes(half[1]);
    std::memcpy(&v, half, sizeof v);
    return v;
}
#else
template <class V>
inline V sqrt_lanes(V v) {
    for (std::size_t l = 0; l < sizeof(V) / sizeof(double); ++l) v[l] = std::sqrt(v[l]);
    return v;
}
#endif

// Lane masks: ordered comparisons (false where a lane is NaN, as the scalar `if`s read them),
// their conjunction and a select. The 8-lane forms use mask registers: the compiler would
// otherwise take a vector comparison of eight doubles apart lane by lane.
typedef long M2 __attribute__((vector_size(2 * sizeof(long))));
typedef long M4 __attribute__((vector_size(4 * sizeof(long))));
inline M2 less(V2 a, V2 b) {
    return a < b;
}
inline M2 greater(V2 a, V2 b) {
    return a > b;
}
inline M2 both(M2 a, M2 b) {
    return a & b;
}
inline M2 less_eq(V2 a, V2 b) {
    return a <= b;
}
inline M2 equal(V2 a, V2 b) {
    return a == b;
}
inline M2 negate(M2 a) {
    return ~a;
}
inline V2 pick(M2 mask, V2 if_set, V2 otherwise) {
    return mask ? if_set : otherwise;
}
KELVARIN_TARGET("avx") inline M4 less(V4 a, V4 b) {
    return a < b;
}
KELVARIN_TARGET("avx") inline M4 greater(V4 a, V4 b) {
    return a > b;
}
KELVARIN_TARGET("avx") inline M4 both(M4 a, M4 b) {
    return a & b;
}
KELVARIN_TARGET("avx") inline M4 less_eq(V4 a, V4 b) {
    return a <= b;
}
KELVARIN_TARGET("avx") inline M4 equal(V4 a, V4 b) {
    return a == b;
}
KELVARIN_TARGET("avx") inline M4 negate(M4 a) {
    return ~a;
}
KELVARIN_TARGET("avx") inline V4 pick(M4 mask, V4 if_set, V4 otherwise) {
    return mask ? if_set : otherwise;
}
#if KELVARIN_X86
KELVARIN_TARGET("avx512f,avx512dq") inline __mmask8 less(V8 a, V8 b) {
    return _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                              _CMP_LT_OQ);
}
KELVARIN_TARGET("avx512f,avx512dq") inline __mmask8 greater(V8 a, V8 b) {
    return _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                              _CMP_GT_OQ);
}
KELVARIN_TARGET("avx512f,avx512dq") inline __mmask8 less_eq(V8 a, V8 b) {
    return _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                              _CMP_LE_OQ);
}
KELVARIN_TARGET("avx512f,avx512dq") inline __mmask8 equal(V8 a, V8 b) {
    return _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                              _CMP_EQ_OQ);
}
inline __mmask8 both(__mmask8 a, __mmask8 b) {
    return static_cast<__mmask8>(a & b);
}
inline __mmask8 negate(__mmask8 a) {
    return static_cast<__mmask8>(~a);
}
KELVARIN_TARGET("avx512f,avx512dq") inline V8 pick(__mmask8 mask, V8 if_set, V8 otherwise) {
    return reinterpret_cast<V8>(_mm512_mask_blend_pd(mask, reinterpret_cast<__m512d>(otherwise),
                                                     reinterpret_cast<__m512d>(if_set)));
}
// Sixteen lanes as two halves of eight, each with its mask register.
struct M16 {
    __mmask8 half[2];
};
[[gnu::always_inline]] inline void split(V16 v, V8 (&half)[2]) {
    std::memcpy(half, &v, sizeof v);
}
KELVARIN_TARGET("avx512f,avx512dq") inline M16 less(V16 a, V16 b) {
    V8 x[2], y[2];
    split(a, x);
    split(b, y);
    return {{less(x[0], y[0]), less(x[1], y[1])}};
}
KELVARIN_TARGET("avx512f,avx512dq") inline M16 greater(V16 a, V16 b) {
    return less(b, a);
}
KELVARIN_TARGET("avx512f,avx512dq") inline M16 less_eq(V16 a, V16 b) {
    V8 x[2], y[2];
    split(a, x);
    split(b, y);
    return {{less_eq(x[0], y[0]), less_eq(x[1], y[1])}};
}
KELVARIN_TARGET("avx512f,avx512dq") inline M16 equal(V16 a, V16 b) {
    V8 x[2], y[2];
    split(a, x);
    split(b, y);
    return {{equal(x[0], y[0]), equal(x[1], y[1])}};
}
inline M16 both(M16 a, M16 b) {
    return {{both(a.half[0], b.half[0]), both(a.half[1], b.half[1])}};
}
inline M16 negate(M16 a) {
    return {{negate(a.half[0]), negate(a.half[1])}};
}
KELVARIN_TARGET("avx512f,avx512dq") inline V16 pick(M16 mask, V16 if_set, V16 otherwise) {
    V8 x[2], y[2];
    split(if_set, x);
    split(otherwise, y);
    x[0] = pick(mask.half[0], x[0], y[0]);
    x[1] = pick(mask.half[1], x[1], y[1]);
    std::memcpy(&if_set, x, sizeof if_set);
    return if_set;
}
#endif

// The lane operations that the shared inverse and direct trigonometric functions need.
struct LaneOps {
    template <class V>
    [[gnu::always_inline]] static V sqrt(V v) {
        return sqrt_lanes(v);
    }
    template <class V>
    [[gnu::always_inline]] static auto less(V a, V b) {
        return simd::less(a, b);
    }
    template <class M, class V>
    [[gnu::always_inline]] static V pick(M mask, V if_set, V otherwise) {
        return simd::pick(mask, if_set, otherwise);
    }
};

// G independent groups of L lanes: one step of a lane is a chain of about forty cycles through a
// square root, so several groups run side by side.
template <int L, int G>
[[gnu::always_inline]] inline void shell_lanes(ShellLanes& q, ShellFrames& out) {
    constexpr int steps = ShellFrames::kSteps;
    using V = typename LaneType<L>::V;
    constexpr int S = L * G;
    V Px[G], Py[G], Vwx[G], Vwy[G], half_inv_aw[G], aw4[G], h2o[G], rho[G], s[G], wr[G],
        left[G], deposits[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        load(q.Px + g * L, Px[g]);
        load(q.Py + g * L, Py[g]);
        load(q.Vwx + g * L, Vwx[g]);
        load(q.Vwy + g * L, Vwy[g]);
        V aw;
        load(q.aw + g * L, aw);
        // 4 × aw is exact; 0.5 / aw is the reciprocal that the scalar rule forms once per track.
        half_inv_aw[g] = 0.5 / aw;
        aw4[g] = 4.0 * aw;
        load(q.h2o + g * L, h2o[g]);
        load(q.rho + g * L, rho[g]);
        load(q.s + g * L, s[g]);
        load(q.water_range + g * L, wr[g]);
        V i, count;
        load(q.i + g * L, i);
        load(q.count + g * L, count);
        // A lane is live at step k while k < count − i: its shells i, i + 1, … stay below count.
        left[g] = count - i;
        const V after = i + double{steps};
        store(q.i + g * L, pick(less(after, count), after, count));
        load(q.deposits + g * L, deposits[g]);
    }
    const V zero = V{};
    const V one = zero + 1.0;

    V step = zero;
    for (int k = 0; k < steps; ++k, step = step + 1.0) {
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const auto live = less(step, left[g]);
            rho[g] = rho[g] + 0.1;
            const V bw = 2.0 * (Vwx[g] * Px[g] + Vwy[g] * Py[g]);
            const V cw = (Px[g] * Px[g] + Py[g] * Py[g]) - rho[g] * rho[g];
            const V disc = bw * bw - aw4[g] * cw;
            const V t = (-bw + sqrt_lanes(disc)) * half_inv_aw[g];
            const auto hit = both(both(live, greater(disc, zero)), less(t, one));
            const V piece = t * h2o[g];
            s[g] = pick(hit, s[g] + piece, s[g]);
            Px[g] = pick(hit, Px[g] + t * Vwx[g], Px[g]);
            Py[g] = pick(hit, Py[g] + t * Vwy[g], Py[g]);
            deposits[g] = pick(hit, deposits[g] + 1.0, deposits[g]);
            // A step without deposit reads Bragg(0) × 0 = +0.0, which leaves a shell unchanged.
            const int at = k * S + g * L;
            store(out.position + at, pick(hit, wr[g] - s[g], zero));
            store(out.share + at, pick(hit, piece * 10.0, zero));
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        store(q.Px + g * L, Px[g]);
        store(q.Py + g * L, Py[g]);
        store(q.rho + g * L, rho[g]);
        store(q.s + g * L, s[g]);
        store(q.deposits + g * L, deposits[g]);
    }
}

// ---- the Bragg curve in lanes ----

// The Horner steps of U independent vectors side by side: the chain of one vector is 40
// dependent multiply-add pairs, so one vector alone would leave the floating-point units idle
// most of the time.
template <class V, int U>
[[gnu::always_inline]] inline void horner(const V (&xp)[U], V (&sum)[U]) {
#pragma GCC unroll 16
    for (int u = 0; u < U; ++u) sum[u] = V{} + kBragg[40];
    for (int k = 39; k >= 0; --k) {
        const double c = kBragg[static_cast<std::size_t>(k)];
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) sum[u] = sum[u] * xp[u] + c;
    }
}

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

// Σ c_k v^k in increasing powers, each power by repeated multiplication, as power_sum in main.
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

template <int L>
[[gnu::always_inline]] inline void fuel_exit_lanes(double E, double delta, double layer_dR,
                                                   double limit, const double* r1_in,
                                                   const double* r2_in, double* x3_out,
                                                   double* stop_out, double* scale_out) {
    using V = typename LaneType<L>::V;
    V r1, r2;
    load(r1_in, r1);
    load(r2_in, r2);
    // main::fuel_angle.
    const V x_1 = -delta + delta * r1;
    const V theta_lim = elementary::acos<V, LaneOps>(-x_1 / delta);
    const V theta = theta_lim * r2;
    V sin_theta, cos_theta;
    elementary::sin_cos<V, LaneOps>(theta, sin_theta, cos_theta);
    // main::fuel_exit.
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

// ---- set-up of the spherical model's samples ----

// Round to nearest, halves to even, as std::nearbyint does in the default rounding mode:
// adding and subtracting 2^52 rounds a magnitude below 2^52 to a whole number; larger ones are
// whole already.
template <class V>
[[gnu::always_inline]] inline void nearest_whole(const V& v, V& out) {
    const V zero = V{};
    const V big = zero + 0x1p52;
    const V magnitude = pick(less(v, zero), zero - v, v);
    const V rounded = (magnitude + big) - big;
    const V whole = pick(less(v, zero), zero - rounded, rounded);
    out = pick(less(magnitude, big), whole, v);
}

template <int L>
[[gnu::always_inline]] inline void sphere_walk_lanes(double R, double E, double delta,
                                                     double layers, const double* r1_in,
                                                     const double* r2_in, SphereWalks& out,
                                                     std::size_t at) {
    using V = typename LaneType<L>::V;
    constexpr double pi = std::numbers::pi;
    const V zero = V{};
    const V one = zero + 1.0;
    const V radius = zero + R;
    V r1, r2;
    load(r1_in, r1);
    load(r2_in, r2);
    // Steps 5 to 7: the start radius x1 and the angle inside the escape cone, as
    // mainsphere::escape_cone, whose early returns become selects.
    const double lo = R > delta ? R - delta : 0.0;
    const V x1 = lo + (R - lo) * r1;
    const V d1 = (x1 * x1 - delta * delta + R * R) / (2.0 * x1);
    const V d2 = d1 - x1;
    const V q = R * R - d1 * d1;
    const V ratio = sqrt_lanes(q) / delta;
    const V cone = elementary::asin<V, LaneOps>(pick(less(ratio, one), ratio, one));
    const V folded = pick(less_eq(d2, zero), pi - cone, cone);
    const auto full = both(negate(equal(x1, zero)), negate(less_eq(q, zero)));
    const V theta_lim = pick(full, folded, zero + pi);
    const V theta = -theta_lim + (theta_lim - -theta_lim) * r2;
    V s, c;
    elementary::sin_cos<V, LaneOps>(theta, s, c);
    // Step 8: the full-range end point P2 outside the particle.
    const V P2x = x1 + delta * c;
    const V P2y = delta * s;
    const auto escaped = negate(less_eq(sqrt_lanes(P2x * P2x + P2y * P2y), radius));
    // Step 9: the larger root of |S + tV|² = R², S = (x1, 0).
    const V Vx = P2x - x1;
    const V Vy = P2y - 0.0;
    const V a = Vx * Vx + Vy * Vy;
    const V b = 2.0 * (Vx * x1 + Vy * 0.0);
    const V cc = (x1 * x1 + 0.0 * 0.0) - R * R;
    const V disc = b * b - 4.0 * a * cc;
    const V t1 = (-b + sqrt_lanes(disc)) / (2.0 * a);
    const V dx_uo2 = t1 * delta;
    const V magnitude = pick(less(dx_uo2, zero), zero - dx_uo2, dx_uo2);
    const auto enters = both(both(negate(less_eq(disc, zero)), greater(t1, zero)),
                             less_eq(magnitude, zero + delta));
    const V Pex = x1 + t1 * Vx;
    const V Pey = 0.0 + t1 * Vy;
    // Step 10: exit energy and range in water.
    V loss;
    power_sum(fits::kUO2Loss, dx_uo2, loss);
    const V Ex_E = E - loss;
    V water_range;
    power_sum(fits::kH2ORange, Ex_E, water_range);
    // Step 11: the track end P3.
    const V m = dx_uo2 + water_range;
    const V P3x = x1 + m * c;
    const V P3y = 0.0 + m * s;
    // Step 12: r_pos, the distance from S to the line O P3, by the two lines of `line` and
    // `intersection`: through S ± N, N = (−P3y, P3x), and through −P3 and P3.
    const V p1x = x1 + -P3y;
    const V p1y = 0.0 + P3x;
    const V p2x = x1 - -P3y;
    const V p2y = 0.0 - P3x;
    const V A1 = p1y - p2y;
    const V B1 = p2x - p1x;
    const V C1 = p2x * p1y - p1x * p2y;
    const V q1x = -P3x;
    const V q1y = -P3y;
    const V A2 = q1y - P3y;
    const V B2 = P3x - q1x;
    const V C2 = P3x * q1y - q1x * P3y;
    const V D = A1 * B2 - B1 * A2;
    const V Dx = C1 * B2 - B1 * C2;
    const V Dy = A1 * C2 - C1 * A2;
    const auto meets = negate(equal(D, zero));
    const V Fx = Dx / D;
    const V Fy = Dy / D;
    const V Sx = x1 - Fx;
    const V Sy = 0.0 - Fy;
    const V r_pos = sqrt_lanes(Sx * Sx + Sy * Sy);
    // Step 13's set-up: V_w, h2o and the last shell, min(round(h2o / 0.1) − 1, layers − 1).
    const V h2o = sqrt_lanes(P3x * P3x + P3y * P3y) - R;
    V steps;
    nearest_whole(h2o / 0.1, steps);
    const V bound = steps - 1;
    const V top = zero + (layers - 1);
    store(out.escaped + at, pick(escaped, one, zero));
    store(out.valid + at, pick(both(both(escaped, enters), meets), one, zero));
    store(out.Px + at, Pex);
    store(out.Py + at, Pey);
    store(out.Vwx + at, P3x - Pex);
    store(out.Vwy + at, P3y - Pey);
    store(out.h2o + at, h2o);
    store(out.water_range + at, water_range);
    store(out.r_pos + at, r_pos);
    store(out.last + at, pick(less(top, bound), top, bound));  // std::min(bound, top)
}

template <int L>
[[gnu::always_inline]] inline void sphere_walks_lanes(double R, double E, double delta,
                                                      double layers, std::size_t n,
                                                      const double* r1, const double* r2,
                                                      SphereWalks& out) {
    std::size_t k = 0;
    for (; k + L <= n; k += L) sphere_walk_lanes<L>(R, E, delta, layers, r1 + k, r2 + k, out, k);
    if (k < n) {
        // The last lanes run on padded copies; the padding lanes' results are never read.
        double in[2][L] = {};
        std::copy(r1 + k, r1 + n, in[0]);
        std::copy(r2 + k, r2 + n, in[1]);
        sphere_walk_lanes<L>(R, E, delta, layers, in[0], in[1], out, k);
    }
}

// shell_lanes for q.lanes / L groups, 1 to G: while a chunk's last walks finish, the run moves
// them to the first lanes and steps only the groups that hold them.
template <int L, int G>
[[gnu::always_inline]] inline void shell_groups(ShellLanes& q, ShellFrames& out) {
    if (q.lanes == L * G) return shell_lanes<L, G>(q, out);
    if constexpr (G > 1) shell_groups<L, G - 1>(q, out);
}

// ---- deposits of the spherical model's shell steps ----

typedef long M8 __attribute__((vector_size(8 * sizeof(long))));

// rows[k] holds step k of eight lanes; afterwards rows[j] holds the eight steps of lane j.
inline void transpose8(V8 (&rows)[8]) {
    const M8 lo = {0, 8, 2, 10, 4, 12, 6, 14};
    const M8 hi = {1, 9, 3, 11, 5, 13, 7, 15};
    const M8 pairs_lo = {0, 1, 8, 9, 4, 5, 12, 13};
    const M8 pairs_hi = {2, 3, 10, 11, 6, 7, 14, 15};
    const M8 quads_lo = {0, 1, 2, 3, 8, 9, 10, 11};
    const M8 quads_hi = {4, 5, 6, 7, 12, 13, 14, 15};
    V8 t[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = __builtin_shuffle(rows[k], rows[k + 1], lo);
        t[k + 1] = __builtin_shuffle(rows[k], rows[k + 1], hi);
    }
    V8 u[8];
    for (int h = 0; h < 8; h += 4) {
        u[h] = __builtin_shuffle(t[h], t[h + 2], pairs_lo);
        u[h + 1] = __builtin_shuffle(t[h + 1], t[h + 3], pairs_lo);
        u[h + 2] = __builtin_shuffle(t[h], t[h + 2], pairs_hi);
        u[h + 3] = __builtin_shuffle(t[h + 1], t[h + 3], pairs_hi);
    }
    for (int j = 0; j < 4; ++j) {
        rows[j] = __builtin_shuffle(u[j], u[j + 4], quads_lo);
        rows[j + 4] = __builtin_shuffle(u[j], u[j + 4], quads_hi);
    }
}

// U vectors per Horner block: U / 8 tiles of 8 steps × L lanes. A tile's values are turned
// lane-major (eight consecutive shells of a lane side by side) and added at once, lane after lane:
// the adds of one block run in lane order, tile by tile, between the Horner steps of the next.
template <int L, int U>
[[gnu::always_inline]] inline void shell_deposit_lanes(const ShellFrames& in, int n,
                                                       const double* weight, const int* first,
                                                       double* tx) {
    using V = typename LaneType<L>::V;
    constexpr int kSteps = ShellFrames::kSteps;
    static_assert(kSteps % 8 == 0 && U % 8 == 0);
    constexpr int kHalves = kSteps / 8;  // tiles of 8 steps per group
    constexpr int kTiles = U / 8;
    static_assert(kHalves % kTiles == 0);  // a Horner block holds tiles of whole groups only
    for (int t0 = 0; t0 < (n / L) * kHalves; t0 += kTiles) {
        V xp[U];
        V sum[U];
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) {
            const int tile = t0 + u / 8;
            const int at = ((tile % kHalves) * 8 + u % 8) * n + (tile / kHalves) * L;
            V v;
            load(in.position + at, v);
            xp[u] = 75.0 - v;
        }
        horner(xp, sum);
#pragma GCC unroll 16
        for (int u = 0; u < U; ++u) {
            const int tile = t0 + u / 8;
            const int group = tile / kHalves;
            V a;
            load(in.share + ((tile % kHalves) * 8 + u % 8) * n + group * L, a);
            sum[u] = sum[u] * a;
            if (weight != nullptr) {
                V w;
                load(weight + group * L, w);
                sum[u] = sum[u] * w;
            }
        }
        for (int tt = 0; tt < kTiles; ++tt) {
            const int tile = t0 + tt;
            const int group = tile / kHalves;
            const int half = tile % kHalves;
            if constexpr (L == 8) {
                V8 rows[8];
                for (int k = 0; k < 8; ++k) rows[k] = sum[tt * 8 + k];
                transpose8(rows);
                for (int j = 0; j < 8; ++j) {
                    double* shell = tx + first[group * L + j] + half * 8;
                    V8 a;
                    load(shell, a);
                    store(shell, a + rows[j]);
                }
            } else {
                for (int j = 0; j < L; ++j) {
                    double* shell = tx + first[group * L + j] + half * 8;
                    for (int k = 0; k < 8; ++k) shell[k] = shell[k] + sum[tt * 8 + k][j];
                }
            }
        }
    }
}

// ---- instruction sets ----

// Groups of lanes in the shell steps. More groups hide more of a step's latency, but every lane
// of a chunk's last blocks and every step past a walk's end within its last block is stepped for
// nothing, and six or more groups no longer fit the registers: five was fastest (one thread,
// R = 50 μm: 5 % faster than four, 2 % faster than six).
constexpr int kShellGroups = 5;

struct Kernels {
    void (*bragg)(double*, std::size_t);
    void (*groups)(const LayerGroup*, std::size_t, const double*, double*);
    void (*shells)(ShellLanes&, ShellFrames&);
    void (*deposits)(const ShellFrames&, int, const double*, const int*, double*);
    void (*exits)(double, double, double, double, std::size_t, const double*, const double*,
                  double*, double*, double*);
    void (*walks)(double, double, double, double, std::size_t, const double*, const double*,
                  SphereWalks&);
    int shell_lanes;
};

void bragg_portable(double* x, std::size_t n) {
    bragg_lanes<2, 6>(x, n);
}
void groups_portable(const LayerGroup* g, std::size_t n, const double* depth, double* rows) {
    group_lanes<2, 8>(g, n, depth, rows);
}
void shells_portable(ShellLanes& q, ShellFrames& out) {
    shell_groups<2, kShellGroups>(q, out);
}
void deposits_portable(const ShellFrames& in, int n, const double* weight, const int* first,
                       double* tx) {
    shell_deposit_lanes<2, 8>(in, n, weight, first, tx);
}
void walks_portable(double R, double E, double delta, double layers, std::size_t n,
                    const double* r1, const double* r2, SphereWalks& out) {
    sphere_walks_lanes<2>(R, E, delta, layers, n, r1, r2, out);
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
KELVARIN_TARGET("avx2") void shells_avx2(ShellLanes& q, ShellFrames& out) {
    shell_groups<4, kShellGroups>(q, out);
}
KELVARIN_TARGET("avx2")
void deposits_avx2(const ShellFrames& in, int n, const double* weight, const int* first,
                       double* tx) {
    shell_deposit_lanes<4, 8>(in, n, weight, first, tx);
}
KELVARIN_TARGET("avx2")
void walks_avx2(double R, double E, double delta, double layers, std::size_t n, const double* r1,
                const double* r2, SphereWalks& out) {
    sphere_walks_lanes<4>(R, E, delta, layers, n, r1, r2, out);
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
void shells_avx512(ShellLanes& q, ShellFrames& out) {
    shell_groups<8, kShellGroups>(q, out);
}
KELVARIN_TARGET("avx512f,avx512dq")
void deposits_avx512(const ShellFrames& in, int n, const double* weight, const int* first,
                       double* tx) {
    shell_deposit_lanes<8, 16>(in, n, weight, first, tx);
}
KELVARIN_TARGET("avx512f,avx512dq")
void walks_avx512(double R, double E, double delta, double layers, std::size_t n, const double* r1,
                  const double* r2, SphereWalks& out) {
    sphere_walks_lanes<16>(R, E, delta, layers, n, r1, r2, out);
}
KELVARIN_TARGET("avx512f,avx512dq")
void exits_avx512(double E, double delta, double dR, double limit, std::size_t n, const double* r1,
                  const double* r2, double* x3, double* stop, double* scale) {
    fuel_exits_lanes<16>(E, delta, dR, limit, n, r1, r2, x3, stop, scale);
}
#endif

Kernels kernels_for(Level level) {
    assert(supported(level));
    switch (level) {
#if KELVARIN_X86
        case Level::avx512:
            return {bragg_avx512, groups_avx512, shells_avx512,   deposits_avx512,
                    exits_avx512, walks_avx512, 8 * kShellGroups};
        case Level::avx2:
            return {bragg_avx2, groups_avx2, shells_avx2,     deposits_avx2,
                    exits_avx2, walks_avx2, 4 * kShellGroups};
#endif
        default:
            return {bragg_portable, groups_portable, shells_portable, deposits_portable,
                    exits_portable, walks_portable, 2 * kShellGroups};
    }
}

const Kernels& best_kernels() {
    static const Kernels kernels = kernels_for(best_level());
    return kernels;
}

}  // namespace

bool supported(Level level) {
#if KELVARIN_X86
    __builtin_cpu_init();
    switch (level) {
        case Level::portable:
            return true;
        case Level::avx2:
            return __builtin_cpu_supports("avx2");
        case Level::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    }
    return false;
#else
    return level == Level::portable;
#endif
}

Level best_level() {
    static const Level level = supported(Level::avx512) ? Level::avx512
                               : supported(Level::avx2) ? Level::avx2
                                                        : Level::portable;
    return level;
}

namespace {
std::atomic<int> chosen_level{-1};  // −1: best_level()
}  // namespace

Level active_level() {
    const int chosen = chosen_level.load(std::memory_order_relaxed);
    return chosen < 0 ? best_level() : static_cast<Level>(chosen);
}

void set_active_level(Level level) {
    assert(supported(level));
    chosen_level.store(static_cast<int>(level), std::memory_order_relaxed);
}

const char* name(Level level) {
    switch (level) {
        case Level::avx512:
            return "avx512";
        case Level::avx2:
            return "avx2";
        case Level::portable:
            break;
    }
    return "portable";
}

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

void sphere_walks(double R, double E, double delta, double layers, std::size_t n, const double* r1,
                  const double* r2, SphereWalks& out, Level level) {
    assert(n <= SphereWalks::kMax);
    kernels_for(level).walks(R, E, delta, layers, n, r1, r2, out);
}

int shell_lane_count(Level level) {
    return kernels_for(level).shell_lanes;
}

int shell_group_width(Level level) {
    return shell_lane_count(level) / kShellGroups;
}

void shell_steps(ShellLanes& lanes, ShellFrames& frames, Level level) {
    assert(lanes.lanes > 0 && lanes.lanes <= shell_lane_count(level) &&
           lanes.lanes % shell_group_width(level) == 0);
    kernels_for(level).shells(lanes, frames);
}

void shell_deposits(const ShellFrames& frames, int lanes, const double* weight, const int* first,
                    double* tx, Level level) {
    assert(lanes > 0 && lanes <= shell_lane_count(level) && lanes % shell_group_width(level) == 0);
    kernels_for(level).deposits(frames, lanes, weight, first, tx);
}

}  // namespace kelvarin::simd
