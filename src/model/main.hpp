// The shared fits and inclusive stepping of the transport model, and the planar-surface model.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/run_options.hpp"

namespace kelvarin {

/// Inclusive stepping by repeated addition: hands start, start + step, (start + step) + step, …
/// to `f` while the value is at most `stop`. Each value is the previous one plus step, so
/// rounding carries on (0 to 1 by 0.1 gives eleven values, the last 0.9999999999999999).
/// Nothing when start > stop; nothing for a step of 0 or below. No list is built.
template <class F>
void range_float(double start, double stop, double step, F&& f) {
    if (!(step > 0.0)) return;
    for (double y = start; y <= stop; y = y + step) f(y);
}

/// Range of an alpha particle in UO2, μm, from its energy E in MeV (cubic fit).
double UO2_range(double E);

/// Energy in MeV left after a straight path of x μm through UO2 from energy E MeV:
/// E − L(x), with L the fitted energy loss (quintic). Not limited below.
double exit_E(double E, double x);

/// Range of an alpha particle in water, μm, from its energy on entering the water, MeV (quintic).
double H2O_range(double Ex_E);

/// Bragg curve of water: energy in MeV that one normal crossing of a 0.1 μm layer deposits
/// when the particle still has x_stop μm to travel. Degree-40 polynomial in x' = 75 − x_stop,
/// evaluated without clamping outside the fitted track.
double Bragg(double x_stop);

namespace main {

/// Fuel density, g/cm³.
inline constexpr double density = 10.97;
/// Layer thickness of the planar profile, μm.
inline constexpr double dR = 0.1;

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
std::vector<double> dose(double E, double Activity, std::int64_t decays, std::int64_t layers,
                         const RunOptions& options = {});

}  // namespace main
}  // namespace kelvarin
