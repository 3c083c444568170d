// Vector lanes for the kernels: GCC vector types of 2 to 16 doubles, loads and stores, square
// roots, lane masks and selects, compiled for the instruction set of the kernel that uses them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#include "model/simd/target.hpp"

#if KELVARIN_X86
#include <immintrin.h>
#endif

// The kernels are GCC vector extensions and plain loops: each lane does the scalar operations
// in the scalar order, and the build's -ffp-contract=off keeps every multiply and add separately
// rounded in every copy, so no lane can differ from the scalar result.
// We keep GCC vector types rather than Highway: with Highway 1.0.3 the Bragg and layer-group
// kernels compiled to the same code at AVX2 and AVX-512, but it has no SSE2 target and under GCC
// before 12.3 falls back to one lane per vector, so the portable level ran 1.8 to 2 times slower.
// Its vectors also lack the mixed scalar-vector operators through which the elementary functions
// serve both paths, and on arm64 GCC vectors already become NEON.

namespace kelvarin::simd::lanes {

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
        return lanes::less(a, b);
    }
    template <class M, class V>
    [[gnu::always_inline]] static V pick(M mask, V if_set, V otherwise) {
        return lanes::pick(mask, if_set, otherwise);
    }
};

}  // namespace kelvarin::simd::lanes
