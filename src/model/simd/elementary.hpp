// Inverse sine and cosine, sine and cosine, written once for a double and for vector lanes: the
// track set-up of the models runs on both, and every lane must reproduce the scalar value bit for
// bit, because the Bragg fit amplifies a change in the last bit of a track's depth into a
// visible change of its deposits.
//
// We keep our own functions rather than SLEEF's deterministic ones (Sleef_cinz_*, no fused
// multiply-add), which are as bit-identical across instruction sets and more accurate (0.9 ulp at
// most against our 2.1): as calls into a shared library they cost the models 0.3 to 1.7 % more
// instructions, and their accuracy moves no profile layer above 1 % of its peak by more than
// 5e-13 relative. They would also tie seeded results to the installed library's version, and
// their vector forms are x86-only entry points that kernels compiled per function must declare
// by hand.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace kelvarin::elementary {

// The vector forms are inlined into kernels compiled for their instruction set, so the compiler's
// note that returning wide vectors changes the calling convention never applies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Each function takes the value type V (double, or a GCC vector of doubles) and a policy Ops with
// static members sqrt(V), less(V, V) → mask and pick(mask, V if_set, V otherwise). Only
// correctly rounded operations are used (+ − × ÷ and the square root, with no contraction into
// fused multiply-adds), so a lane and a double that start from the same value end on the same
// value. The results are within 2.5 ulp of the true ones (see the tests).

/// Ops for a plain double.
struct ScalarOps {
    static double sqrt(double v) { return std::sqrt(v); }
    static bool less(double a, double b) { return a < b; }
    static double pick(bool mask, double if_set, double otherwise) {
        return mask ? if_set : otherwise;
    }
};

namespace detail {

// π/2 in two parts, hi + lo; lo is the double nearest π/2 − hi.
inline constexpr double kPio2Hi = 1.5707963267948966;
inline constexpr double kPio2Lo = 6.123233995736766e-17;

// π/2 in three parts for the argument reduction x − k π/2: the first two have 33 significant
// bits, so that k × part is exact for |k| < 2^20.
inline constexpr double kPio2Part1 = 1.5707963267341256;
inline constexpr double kPio2Part2 = 6.077100506303966e-11;
inline constexpr double kPio2Part3 = 2.0222662487959506e-21;
inline constexpr double kTwoOverPi = 0.6366197723675814;

// Adding and subtracting 1.5 × 2^52 rounds a magnitude below 2^51 to the nearest whole number,
// halves to even.
inline constexpr double kRoundMagic = 0x1.8p52;

// asin t = t + t z P(z), z = t², for |t| ≤ 1/2: the Taylor coefficients of t^(2n+1), n = 1 …;
// the first term left out is below 2^-60 of t.
inline constexpr std::array<double, 26> kAsin = {0.16666666666666666,   0.075,
                                                 0.044642857142857144,  0.030381944444444444,
                                                 0.022372159090909092,  0.017352764423076924,
                                                 0.01396484375,         0.011551800896139705,
                                                 0.009761609529194078,  0.008390335809616815,
                                                 0.0073125258735988454, 0.006447210311889649,
                                                 0.005740037670841924,  0.005153309682319905,
                                                 0.004660143486915096,  0.004240907093679363,
                                                 0.003880964558837669,  0.0035692053938259347,
                                                 0.003297059503473485,  0.0030578216492580306,
                                                 0.002846178401108942,  0.00265787063820729,
                                                 0.0024894486782468836, 0.002338091892111975,
                                                 0.0022014739737101384, 0.0020776610325181676};

// sin r = r + r z S(z) and cos r = 1 − z/2 + z² C(z), z = r², for |r| ≤ π/4: Taylor coefficients
// of r^(2n+1), n = 1 …, and of r^(2n), n = 2 ….
inline constexpr std::array<double, 10> kSin = {
    -0.16666666666666666,   0.008333333333333333,   -0.0001984126984126984, 2.7557319223985893e-06,
    -2.505210838544172e-08, 1.6059043836821613e-10, -7.647163731819816e-13, 2.8114572543455206e-15,
    -8.22063524662433e-18,  1.9572941063391263e-20};
inline constexpr std::array<double, 10> kCos = {
    0.041666666666666664,  -0.001388888888888889,   2.48015873015873e-05,  -2.755731922398589e-07,
    2.08767569878681e-09,  -1.1470745597729725e-11, 4.779477332387385e-14, -1.5619206968586225e-16,
    4.110317623312165e-19, -8.896791392450574e-22};

template <class V>
[[gnu::always_inline]] inline V splat(double c) {
    return V{} + c;
}

// Σ c_k z^k as Σ_j z^j Q_j(z^S), j < S, each Q_j by Horner's rule: S independent chains of
// multiply-adds, each S times shorter than one over all terms.
template <std::size_t S, class V, std::size_t N>
[[gnu::always_inline]] inline V polynomial(const std::array<double, N>& c, V z) {
    static_assert(S == 2 || S == 4);
    const V z2 = z * z;
    const V step = S == 2 ? z2 : z2 * z2;
    V q[S];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < S; ++j) {
        std::size_t k = j + (N - 1 - j) / S * S;  // the highest term of chain j
        q[j] = splat<V>(c[k]);
#pragma GCC unroll 16
        while (k >= S) {
            k -= S;
            q[j] = q[j] * step + c[k];
        }
    }
    V sum = q[S - 1];
#pragma GCC unroll 4
    for (std::size_t j = S - 1; j > 0; --j) sum = sum * z + q[j - 1];
    return sum;
}

template <class V>
[[gnu::always_inline]] inline V nearest_whole(V v) {
    return (v + kRoundMagic) - kRoundMagic;
}

template <class V, class Ops>
[[gnu::always_inline]] inline V magnitude(V x) {
    return Ops::pick(Ops::less(x, V{}), -x, x);
}

}  // namespace detail

/// The arc sine of x in radians, for −1 ≤ x ≤ 1 (NaN outside).
template <class V, class Ops = ScalarOps>
[[gnu::always_inline]] inline V asin(V x) {
    using namespace detail;
    const V a = magnitude<V, Ops>(x);
    // Near ±1 the series runs on s = √((1 − |x|) / 2), with asin |x| = π/2 − 2 asin s.
    const auto near_one = Ops::less(splat<V>(0.5), a);
    const V z = Ops::pick(near_one, (1.0 - a) * 0.5, a * a);
    const V t = Ops::pick(near_one, Ops::sqrt(z), a);
    const V series = t + t * (z * polynomial<4>(kAsin, z));
    const V folded = kPio2Hi - (2.0 * series - kPio2Lo);
    const V result = Ops::pick(near_one, folded, series);
    return Ops::pick(Ops::less(x, V{}), -result, result);
}

/// The arc cosine of x in radians, in [0, π], for −1 ≤ x ≤ 1 (NaN outside).
template <class V, class Ops = ScalarOps>
[[gnu::always_inline]] inline V acos(V x) {
    using namespace detail;
    const V a = magnitude<V, Ops>(x);
    // acos x = π/2 − asin x for |x| ≤ 1/2; beyond, acos x = 2 asin s for x > 0 and
    // π − 2 asin s for x < 0, with s = √((1 − |x|) / 2).
    const auto far = Ops::less(splat<V>(0.5), a);
    const V z = Ops::pick(far, (1.0 - a) * 0.5, x * x);
    const V t = Ops::pick(far, Ops::sqrt(z), x);
    const V tail = t * (z * polynomial<4>(kAsin, z));
    const V middle = kPio2Hi - (x - (kPio2Lo - tail));
    const V asin_s = t + tail;
    const V right = 2.0 * asin_s;
    const V left = 2.0 * (kPio2Hi - (asin_s - kPio2Lo));
    return Ops::pick(far, Ops::pick(Ops::less(x, V{}), left, right), middle);
}

/// The sine and cosine of x radians, for |x| ≤ 10^5.
template <class V, class Ops = ScalarOps>
[[gnu::always_inline]] inline void sin_cos(V x, V& sine, V& cosine) {
    using namespace detail;
    // x = k π/2 + r with |r| ≤ π/4; k taken modulo 4 picks the function of r and its sign.
    const V k = nearest_whole(x * kTwoOverPi);
    const V r = ((x - k * kPio2Part1) - k * kPio2Part2) - k * kPio2Part3;
    const V z = r * r;
    const V sin_r = r + (z * r) * polynomial<2>(kSin, z);
    const V hz = 0.5 * z;
    const V w = 1.0 - hz;
    const V cos_r = w + (((1.0 - w) - hz) + (z * z) * polynomial<2>(kCos, z));
    // The quadrant q = k mod 4 and its parity, each by rounding away a fraction that no tie can
    // reach: k/4 − 3/8 rounds to ⌊k/4⌋.
    const V q = k - 4.0 * nearest_whole(k * 0.25 - 0.375);
    const V odd = q - 2.0 * nearest_whole(q * 0.5 - 0.25);
    const auto swap = Ops::less(splat<V>(0.5), odd);
    const V s = Ops::pick(swap, cos_r, sin_r);
    const V c = Ops::pick(swap, sin_r, cos_r);
    // sin is negative in quadrants 2 and 3. Below 2^-27, sin x rounds to x; taking x there also
    // keeps the sign of −0.
    const V signed_sine = Ops::pick(Ops::less(splat<V>(1.5), q), -s, s);
    sine = Ops::pick(Ops::less(magnitude<V, Ops>(x), splat<V>(0x1p-27)), x, signed_sine);
    // cos is negative in quadrants 1 and 2, where (q − 3/2)² < 1.
    const V centred = q - 1.5;
    cosine = Ops::pick(Ops::less(centred * centred, splat<V>(1.0)), -c, c);
}

#pragma GCC diagnostic pop

}  // namespace kelvarin::elementary
