// The energy left after a water path by the exits above a residual range: the part of the
// exact method that a sphere's short chords need, evaluated for many queries in one sweep down
// the exit density's breakpoints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/reference/exact_tables.hpp"

namespace kelvarin::reference::detail {

/// One value wanted of B(σ, w) = ∫_w^Umax q(u) E_w(u − σ) du (MeV), the mean energy left after
/// a water path σ summed over the exits whose residual range u exceeds w, for w ≥ σ: the
/// energy that alphas with fuel paths shorter than the fuel path of w still carry after σ.
struct PathQuery {
    double sigma = 0.0;        ///< water path σ, μm, 0 ≤ σ ≤ w
    double w = 0.0;            ///< lowest residual range counted, μm, 0 ≤ w ≤ Umax
    double weight = 0.0;       ///< what the value is multiplied by
    std::uint32_t target = 0;  ///< index of the sum it is added to
    std::uint8_t level = 0;    ///< rows of this level serve it (at most the sweep's level)
};

/// Adds weight × B(σ, w) of every query to targets[target]. B is exact in w: one sweep from the
/// top breakpoint down keeps, on every row σ_n = n h / 2^level that some query needs, the sum
/// Σ_(u_b > w) dq_b P(u_b − σ_n), so that B(σ_n, w) = that sum − q(w) P(w − σ_n); between rows
/// the cubic through the query level's four nearest rows. P is continued below 0 by the first
/// water cell's line, so that B(σ, w) is as smooth across σ = w as on either side. Queries
/// with w ≥ Umax (B = 0) are dropped from `queries`.
void sweep_queries(const ExitDensity& density, int level, std::vector<PathQuery>& queries,
                   std::span<double> targets);

}  // namespace kelvarin::reference::detail
