// The per-layer loops of the reference model, compiled for plain x86-64 and AVX2 and picked at
// run time: the energies at a track's layer boundaries and the deposits between them.
#pragma once

#include <cstdint>

#include "model/geometry/planar.hpp"
#include "model/geometry/sphere.hpp"
#include "model/reference/range_table.hpp"
#include "model/simd/level.hpp"

namespace kelvarin::reference {

/// Thickness of a water layer (planar, crack) or shell (sphere), μm.
inline constexpr double kLayer_um = planar::dR;
static_assert(planar::dR == sphere::shell_thickness);

namespace detail {

/// The layers of a straight track through flat water: boundary i + 1 of layer i lies at path
/// length (i + 1) × step, μm. Adds E_(i) − E_(i+1) to slot i (slot −i when `reversed`, counted
/// from `slots`) for i < count, where E_(0) = E1 and E_(i) = node_energy(water, R1 − i × step);
/// returns E_(count). Every lane does the scalar operations in their order and each slot gets its
/// additions in layer order, so the result is the same at every level, bit for bit.
double flat_layers(const NodeView& water, double E1, double R1, double step, std::int32_t count,
                   double* slots, bool reversed, simd::Level level);

/// The shells of a track leaving a sphere of radius R μm at cos θ = s / R with E1 MeV and
/// residual range R1 μm: boundary i + 1 of shell i lies at radius R + t, t = (i + 1) × kLayer_um,
/// reached after the path g / (√(g + s²) + s), g = t (2R + t). Adds the energy lost
/// in shell i to shells[i] for i < count as flat_layers does, and returns the energy left.
double sphere_shells(const NodeView& water, double E1, double R1, double R, double s,
                     std::int32_t count, double* shells, simd::Level level);

}  // namespace detail
}  // namespace kelvarin::reference
