// The reference model in front of a flat UO2 surface: alphas from the fuel half-space into
// water layers of 0.1 μm.
#pragma once

#include <cstdint>
#include <span>

#include "model/reference/tracks.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::reference {

/// One birth in the fuel half-space with draws r1 (depth) and r2 (direction), both in [0, 1)
/// (see flat_exit): when it escapes, adds to f[i] the CSDA energy lost in water layer i
/// (0.1 μm, slot 0 at the surface), MeV, for every layer it reaches within f; the energy it
/// carries past the last slot is returned as beyond_MeV.
TrackExit planar_track(const Emitter& source, double r1, double r2, std::span<double> f);

/// Planar model on the reference stopping data: dose rate in Gy/h in `layers` water layers of
/// 0.1 μm in front of UO2 (slot 0 at the surface) holding an emitter of E MeV (0 to 10) at a
/// specific activity of Activity Bq/g, from `decays` births uniform within the depth δ =
/// R_UO2(E) and emitted isotropically. An unbiased estimate of the dose rate: the births stand
/// for decays / (ρ A δ) seconds under 1 cm² of surface. No console output.
ProfileRun planar_dose(double E, double Activity, std::int64_t decays, std::int64_t layers,
                       const RunOptions& options = {});

}  // namespace kelvarin::reference
