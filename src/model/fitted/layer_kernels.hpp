// Vector kernels of the fitted planar and crack models: the Bragg curve over many values at
// once, the fuel exits of many tracks and the layer deposits of groups of eight tracks, compiled
// for plain x86-64, AVX2 and AVX-512 and picked at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/simd/level.hpp"

namespace kelvarin::simd {

/// Replaces every x[k], a distance still to travel in μm, with Bragg(x[k]). Each lane runs the
/// scalar Horner steps in their order, so every value equals the scalar `Bragg` bit for bit.
/// `level` must be supported.
void bragg(std::span<double> x, Level level);

/// bragg(x, best_level()); the benchmark's floor runs it.
void bragg(std::span<double> x);

/// Eight tracks of the planar or crack model side by side. Lane j's track adds
/// Bragg(x3[j] − depth[i]) × scale[j] to lane j of row i of lane-wise sums for i < count[j].
struct LayerGroup {
    static constexpr int kLanes = 8;
    alignas(64) double x3[kLanes] = {};  ///< end depth of the track, μm
    double scale[kLanes] = {};           ///< dx′ / dR of the track
    std::uint32_t count[kLanes] = {};    ///< layers that receive a deposit
    std::uint32_t full = 0;              ///< the smallest count: layers where every lane deposits
    std::uint32_t length = 0;            ///< the largest count, at least 1
};

/// Adds the deposits of `groups`, in their order, to the lane-wise sums `rows` (row i holds the
/// LayerGroup::kLanes lanes of layer i; depth and rows reach the largest length). Each deposit
/// and each addition is the scalar one, and a lane of a row receives its deposits in the order of
/// the groups, the same at every level. `level` must be supported.
void layer_groups(std::span<const LayerGroup> groups, const double* depth, double* rows,
                  Level level);

/// The straight paths of n planar (or crack) tracks with draws r1[k], r2[k]: the end depth x3[k]
/// in the water, the layer-loop bound stop[k] = min(x3 / layer_dR + 1, limit) and the deposit
/// scale dx′ / layer_dR. Every lane does the operations of fitted::fuel_path and of the scalar
/// layer loop in their order, so each value is the scalar one. Lengths in μm, E in MeV,
/// delta = UO2_range(E).
void fuel_exits(double E, double delta, double layer_dR, double limit, std::size_t n,
                const double* r1, const double* r2, double* x3, double* stop, double* scale,
                Level level);

}  // namespace kelvarin::simd
