// Far-wall model across a water-filled crack.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/run/run_options.hpp"

namespace kelvarin::fitted {

/// Adds the deposits of a far-wall track ending x3 μm from the far wall, with dx_prime μm of path
/// per layer of layer_dR μm, to `f` (slots 0 to K = f.size() − 1, slot K at the far wall): layer
/// i from the far wall goes to slot K − i, for i up to x3 / layer_dR + 1; layers beyond the near
/// wall receive nothing.
void crack_deposit(double x3, double dx_prime, double layer_dR, std::span<double> f);

/// One far-wall track with draws r1, r2: adds its unnormalised deposits to `f`, which has
/// 10 × crackw + 1 slots ordered from the near wall (slot 0) to the far wall (slot 10 × crackw).
void crack_track(double E, double delta, std::int64_t crackw, double r1, double r2,
                 std::span<double> f);

/// Far wall's share of the dose rate across a crack of crackw μm (at least 1), Gy/h,
/// 10 × crackw + 1 slots, slot 0 at the near wall. No console output.
std::vector<double> crack_dose(double E, double Activity, std::int64_t decays,
                               std::int64_t crackw, const RunOptions& options = {});

}  // namespace kelvarin::fitted
