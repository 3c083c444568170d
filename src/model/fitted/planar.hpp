// The planar-surface model of the fitted model: one straight track from the fuel into the
// water, its layer deposits read on the Bragg curve, and the run that scales them to a dose rate.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/fitted/fits.hpp"
#include "model/geometry/planar.hpp"
#include "model/geometry/stepping.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::fitted {

/// Layer thickness of the planar profile, μm.
using planar::dR;

/// The straight path of one alpha from its start point in the fuel to the fuel surface and the
/// depth it reaches in the water; shared by the planar and the crack model. Lengths in μm,
/// angles in radians from the surface normal, energies in MeV.
struct FuelPath {
    double x_1 = 0.0;          ///< start depth, −delta ≤ x_1 < 0 (fuel at x < 0)
    double theta_lim = 0.0;    ///< widest angle that still reaches the surface, [0, π/2)
    double theta = 0.0;        ///< angle of the track, [0, theta_lim]
    double C_y = 0.0;          ///< where the track crosses the surface (x = 0)
    double d = 0.0;            ///< path length in the fuel, at most delta
    double Ex_E = 0.0;         ///< energy on leaving the fuel, may be slightly negative
    double water_range = 0.0;  ///< range in water from Ex_E
    double x3 = 0.0;           ///< depth below the surface at which the track ends
    double dx_prime = 0.0;     ///< path length within one layer, layer_dR / cos θ
};

/// Follows one track through the fuel: r1 in [0, 1) sets the start depth, r2 in [0, 1) the
/// angle (uniform in θ over the directions that reach the surface). delta = UO2_range(E);
/// layer_dR is the layer thickness in μm used for dx_prime.
FuelPath fuel_path(double E, double delta, double r1, double r2, double layer_dR);

/// Adds the deposits of a track ending at depth x3 μm, with dx_prime μm of path per 0.1 μm
/// layer, to the planar slots of `f` (slot 0 at the surface): every layer up to x3 / 0.1 + 1,
/// read on the Bragg curve at the perpendicular distance x3 − i × 0.1 and scaled by
/// dx_prime / 0.1. Slots beyond f.size() receive nothing.
void deposit(double x3, double dx_prime, std::span<double> f);

/// One planar track with draws r1 (start depth) and r2 (angle), both in [0, 1): adds its
/// unnormalised deposits (MeV per normal layer crossing, scaled by 1/cos θ) to `f`.
/// `delta` is UO2_range(E). Deposits beyond f.size() are dropped.
void track(double E, double delta, double r1, double r2, std::span<double> f);

/// Planar model: dose-rate profile in Gy/h in front of a flat UO2 surface for one emitter of mean
/// energy E (MeV) and specific activity Activity (Bq/g), from `decays` tracks, `layers` layers of
/// 0.1 μm, slot 0 at the surface. Writes "Delta= δ" to the trace first.
std::vector<double> planar_dose(double E, double Activity, std::int64_t decays,
                                std::int64_t layers, const RunOptions& options = {});

}  // namespace kelvarin::fitted
