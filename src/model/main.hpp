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
