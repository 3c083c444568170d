// Vector kernels of the fitted spherical model: the set-up of many samples at once, their walks
// through the water shells in lanes and the shells' deposits, compiled for plain x86-64, AVX2
// and AVX-512 and picked at run time.
#pragma once

#include <cstddef>

#include "model/simd/level.hpp"

namespace kelvarin::simd {

/// Steps 5 to 12 of spherical samples with draws r1[k], r2[k] and the set-up of their water
/// stepping: each lane does the operations of fitted::sample in their order, so each value is
/// the scalar one.
struct SphereWalks {
    /// Most samples per call.
    static constexpr std::size_t kMax = 64;
    alignas(64) double escaped[kMax] = {};  ///< 1 where the alpha reaches the particle surface
    alignas(64) double valid[kMax] = {};    ///< 1 where it also enters the water: fields below set
    alignas(64) double Px[kMax] = {};       ///< P_exit, μm
    alignas(64) double Py[kMax] = {};
    alignas(64) double Vwx[kMax] = {};  ///< P3 − P_exit, μm
    alignas(64) double Vwy[kMax] = {};
    alignas(64) double h2o[kMax] = {};          ///< |P3| − R, μm
    alignas(64) double water_range[kMax] = {};  ///< μm
    alignas(64) double r_pos[kMax] = {};        ///< weight of the sample's deposits, μm
    alignas(64) double last[kMax] = {};  ///< last shell stepped, min(steps − 1, layers − 1)
};

/// Fills `out` for n ≤ SphereWalks::kMax samples of a particle of radius R μm, alpha energy E
/// MeV, delta = UO2_range(E), with `layers` shells.
void sphere_walks(double R, double E, double delta, double layers, std::size_t n, const double* r1,
                  const double* r2, SphereWalks& out, Level level);

/// Tracks of the spherical model stepping through their water shells side by side, one per lane.
/// Lane l follows the rule of one track: before shell i the shell radius is rho, the current point
/// P = (Px, Py), the distance travelled s; each step adds 0.1 to rho, solves
/// |P + t·Vw|² = rho² and, when the discriminant is positive and t < 1, deposits in shell i and
/// moves P to the crossing. A lane is live while i < count. Lengths in μm.
struct ShellLanes {
    /// Most lanes that any level uses.
    static constexpr int kMax = 40;
    int lanes = 0;  ///< lanes in use: whole groups, at most shell_lane_count(level)
    alignas(64) double Px[kMax] = {};
    alignas(64) double Py[kMax] = {};
    alignas(64) double Vwx[kMax] = {};  ///< V_w = P3 − P_exit, fixed for the track
    alignas(64) double Vwy[kMax] = {};
    alignas(64) double aw[kMax] = {};           ///< V_w · V_w
    alignas(64) double h2o[kMax] = {};          ///< |P3| − R
    alignas(64) double rho[kMax] = {};          ///< radius of the last shell stepped, R at first
    alignas(64) double s[kMax] = {};            ///< path deposited so far
    alignas(64) double water_range[kMax] = {};  ///< range in water at the exit
    alignas(64) double i[kMax] = {};            ///< next shell (whole number)
    alignas(64) double count[kMax] = {};        ///< shells to step (whole number)
    alignas(64) double deposits[kMax] = {};     ///< shells deposited in so far (whole number)
};

/// What a block of steps deposits, step by step: entry k × lanes + l is lane l at its k-th step,
/// which is shell i + k of the lane's track when the block began at shell i. A step without
/// deposit (also every step after the last shell) has position 0 and share 0.
struct ShellFrames {
    /// Steps per block.
    static constexpr int kSteps = 16;
    static constexpr int kMax = kSteps * ShellLanes::kMax;
    /// water_range − s after the piece: where the Bragg curve is read, μm.
    alignas(64) double position[kMax] = {};
    /// piece × 10 (piece / 0.1 μm): the share of a normal layer crossing.
    alignas(64) double share[kMax] = {};
};

/// Most lanes that shell_steps() runs at `level`.
int shell_lane_count(Level level);

/// The lanes of one vector group at `level`: shell_steps() and shell_deposits() run any whole
/// number of groups up to shell_lane_count(level).
int shell_group_width(Level level);

/// Runs ShellFrames::kSteps steps of lanes 0 to lanes.lanes − 1 and writes the pieces to
/// `frames`. Every lane does the scalar operations in their order: each value is the scalar one.
/// `level` must be supported.
void shell_steps(ShellLanes& lanes, ShellFrames& frames, Level level);

/// Adds a block's deposits to the shells: the piece of lane l at step k adds
/// (Bragg(position) × share) [× weight[l] when weight is given] to tx[first[l] + k], for every
/// lane; a shell receives the additions of its lanes in the order of l. A step without deposit
/// (also each step of a lane without a track) adds +0.0, which changes no shell; tx needs
/// ShellFrames::kSteps spare slots past any first[l]. Each deposit and each addition is the
/// scalar one.
void shell_deposits(const ShellFrames& frames, int lanes, const double* weight, const int* first,
                    double* tx, Level level);

}  // namespace kelvarin::simd
