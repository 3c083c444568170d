// The reference model across a water-filled crack: alphas from both fuel walls into the water
// slab between them.
#pragma once

#include <cstdint>
#include <span>

#include "model/reference/tracks.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::reference {

/// The two fuel walls of a crack, named from where its profile starts.
enum class Wall { near, far };

/// Layers of 0.1 μm across a crack of crackw μm: the slots of its profile, one per layer of water.
inline std::int64_t crack_layers(std::int64_t crackw) {
    return 10 * crackw;
}

/// One birth in `wall` of a crack of crackw μm (at least 1) with draws r1 (depth) and r2
/// (direction), both in [0, 1) (see flat_exit): when it escapes, adds the CSDA energy lost in
/// each layer it crosses to f, which has crack_layers(crackw) slots ordered from the near
/// wall (slot k = layer [k × 0.1, (k + 1) × 0.1] μm). A track stops at the opposite wall: the
/// energy it still carries there is returned as beyond_MeV.
TrackExit crack_track(const Emitter& source, std::int64_t crackw, Wall wall, double r1, double r2,
                      std::span<double> f);

/// Crack model on the reference stopping data: the dose rate in Gy/h that the births of one wall
/// give across a water slab of crackw μm (at least 1) between two UO2 walls, on
/// crack_layers(crackw) slots ordered from the near wall, for an emitter of E MeV (0 to 10)
/// at Activity Bq/g and `decays` births in that wall. The two walls' shares add up to the
/// crack's dose rate. No console output.
ProfileRun crack_dose(double E, double Activity, std::int64_t decays, std::int64_t crackw,
                      Wall wall, const RunOptions& options = {});

}  // namespace kelvarin::reference
