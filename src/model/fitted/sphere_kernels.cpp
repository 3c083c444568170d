// Vector kernels of the fitted spherical model, one copy per instruction set, picked at run
// time.
#include "model/fitted/sphere_kernels.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <numbers>

#include "model/fitted/fit_lanes.hpp"
#include "model/simd/elementary.hpp"
#include "model/simd/lanes.hpp"

namespace kelvarin::simd {
namespace {

using namespace lanes;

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
    // fitted::escape_cone, whose early returns become selects.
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
// ---- steps through the water shells ----

// G independent groups of L lanes: one step of a lane is a chain of about forty cycles through a
// square root, so several groups run side by side.
template <int L, int G>
[[gnu::always_inline]] inline void shell_lanes(ShellLanes& q, ShellFrames& out) {
    constexpr int steps = ShellFrames::kSteps;
    using V = typename LaneType<L>::V;
    constexpr int S = L * G;
    V Px[G], Py[G], Vwx[G], Vwy[G], half_inv_aw[G], aw4[G], h2o[G], rho[G], s[G], wr[G], left[G],
        deposits[G];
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
    void (*shells)(ShellLanes&, ShellFrames&);
    void (*deposits)(const ShellFrames&, int, const double*, const int*, double*);
    void (*walks)(double, double, double, double, std::size_t, const double*, const double*,
                  SphereWalks&);
    int shell_lanes;
};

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

#if KELVARIN_X86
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
#endif

const Kernels kTables[] = {
    {shells_portable, deposits_portable, walks_portable, 2 * kShellGroups},
#if KELVARIN_X86
    {shells_avx2, deposits_avx2, walks_avx2, 4 * kShellGroups},
    {shells_avx512, deposits_avx512, walks_avx512, 8 * kShellGroups},
#endif
};

const Kernels& kernels_for(Level level) {
    return pick(kTables, level);
}

}  // namespace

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
