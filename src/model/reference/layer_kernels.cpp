// The reference model's layer loops, one copy for plain x86-64 and one for AVX2, vectorised by
// the compiler over the layers of one track and picked at run time.
#include "model/reference/layer_kernels.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "model/simd/target.hpp"

namespace kelvarin::reference::detail {
namespace {

// Layers whose boundary energies are formed at a time: small enough for the stack and the
// first-level cache, large enough that the vector loops run long.
constexpr std::int32_t kBlock = 256;

// Each body is a pair of plain loops over a block, inlined into copies compiled for each
// instruction set: the first forms the energies at the block's boundaries (a gather from the
// node table per lane), the second the deposits between them. With -ffp-contract=off every lane
// rounds as the scalar code does; square root and division are correctly rounded everywhere.

[[gnu::always_inline]] inline double flat_body(const NodeView& water, double E1, double R1,
                                               double step, std::int32_t count, double* slots,
                                               bool reversed) {
    double E[kBlock + 1];
    E[0] = E1;
    for (std::int32_t first = 0; first < count; first += kBlock) {
        const std::int32_t n = std::min(kBlock, count - first);
        for (std::int32_t i = 0; i < n; ++i) {
            E[i + 1] = node_energy(water, R1 - static_cast<double>(first + i + 1) * step);
        }
        if (reversed) {
            double* const slot = slots - first;
            for (std::int32_t i = 0; i < n; ++i) slot[-i] += E[i] - E[i + 1];
        } else {
            double* const slot = slots + first;
            for (std::int32_t i = 0; i < n; ++i) slot[i] += E[i] - E[i + 1];
        }
        E[0] = E[n];
    }
    return E[0];
}

[[gnu::always_inline]] inline double sphere_body(const NodeView& water, double E1, double R1,
                                                 double R, double s, std::int32_t count,
                                                 double* shells) {
    double E[kBlock + 1];
    E[0] = E1;
    const double two_R = 2 * R;
    const double s2 = s * s;
    for (std::int32_t first = 0; first < count; first += kBlock) {
        const std::int32_t n = std::min(kBlock, count - first);
        for (std::int32_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(first + i + 1) * kLayer_um;
            const double g = t * (two_R + t);
            const double path = g / (std::sqrt(g + s2) + s);
            E[i + 1] = node_energy(water, R1 - path);
        }
        double* const shell = shells + first;
        for (std::int32_t i = 0; i < n; ++i) shell[i] += E[i] - E[i + 1];
        E[0] = E[n];
    }
    return E[0];
}

using FlatFn = double (*)(const NodeView&, double, double, double, std::int32_t, double*, bool);
using SphereFn = double (*)(const NodeView&, double, double, double, double, std::int32_t, double*);

double flat_portable(const NodeView& w, double E1, double R1, double step, std::int32_t count,
                     double* slots, bool reversed) {
    return flat_body(w, E1, R1, step, count, slots, reversed);
}
double sphere_portable(const NodeView& w, double E1, double R1, double R, double s,
                       std::int32_t count, double* shells) {
    return sphere_body(w, E1, R1, R, s, count, shells);
}

#if KELVARIN_X86
KELVARIN_TARGET("avx2")
double flat_avx2(const NodeView& w, double E1, double R1, double step, std::int32_t count,
                 double* slots, bool reversed) {
    return flat_body(w, E1, R1, step, count, slots, reversed);
}
KELVARIN_TARGET("avx2")
double sphere_avx2(const NodeView& w, double E1, double R1, double R, double s, std::int32_t count,
                   double* shells) {
    return sphere_body(w, E1, R1, R, s, count, shells);
}
#endif

struct Kernels {
    FlatFn flat;
    SphereFn sphere;
};

// The node reads are gathers, which the vector copies do element by element (the processors'
// gather instructions measured slower still): 512-bit lanes ran the sphere ~10% slower than the
// AVX2 copy, and 256-bit AVX-512 no faster, so AVX-512 processors run the AVX2 copy.
const Kernels kTables[] = {
    {flat_portable, sphere_portable},
#if KELVARIN_X86
    {flat_avx2, sphere_avx2},
    {flat_avx2, sphere_avx2},
#endif
};

const Kernels& kernels_for(simd::Level level) {
    return simd::pick(kTables, level);
}

}  // namespace

double flat_layers(const NodeView& water, double E1, double R1, double step, std::int32_t count,
                   double* slots, bool reversed, simd::Level level) {
    assert(count >= 0);
    return kernels_for(level).flat(water, E1, R1, step, count, slots, reversed);
}

double sphere_shells(const NodeView& water, double E1, double R1, double R, double s,
                     std::int32_t count, double* shells, simd::Level level) {
    assert(count >= 0);
    return kernels_for(level).sphere(water, E1, R1, R, s, count, shells);
}

}  // namespace kelvarin::reference::detail
