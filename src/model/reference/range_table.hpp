// Range-energy tables of the reference model: CSDA range R(E) and its inverse E(R) in μm,
// piecewise linear between the same nodes, for the fast evaluation of every layer of a track.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/reference/stopping.hpp"

namespace kelvarin::reference {

/// Highest alpha energy the model's tables cover, MeV: the energies the program offers
/// (nuclides and the mean-energy slider) run from 0 to 10 MeV.
inline constexpr double kMaxEnergy_MeV = 10.0;

/// Spacing of the nodes in range, μm (2^-7, so that k × spacing and R / spacing are exact).
/// Linear interpolation between nodes this close misses the exact inverse of the range integral
/// by at most 5.5e-6 MeV in water and 2e-5 MeV in UO2 (measured 5.1e-6 and 1.9e-5, both within
/// the last 0.01 μm of a track, where E ∝ R^(1/q)); a 0.1 μm layer takes 1e-3 to 2.3e-2 MeV.
/// The water table of 10 MeV has 14 469 nodes (113 kB), the UO2 table 4 114.
inline constexpr double kNodeSpacing_um = 0.0078125;

/// The nodes E_k of a RangeTable as node_energy() reads them.
struct NodeView {
    const double* E;    ///< E_k at R_k = k × kNodeSpacing_um, MeV, ascending from E_0 = 0
    std::int32_t last;  ///< index of the last interval: the number of nodes − 2
    double per_step;    ///< 1 / kNodeSpacing_um
};

/// Energy in MeV at residual range R μm, linear between the nodes; 0 for R ≤ 0. The one
/// definition of the look-up: the scalar table and the vector layer kernels inline it, so each
/// lane gives the scalar value bit for bit. The index is a conversion, not a search; the last
/// interval serves a range at the very end of the table.
[[gnu::always_inline]] inline double node_energy(const NodeView& nodes, double R) {
    const double x = std::max(R, 0.0) * nodes.per_step;
    const std::int32_t k = std::min(static_cast<std::int32_t>(x), nodes.last);
    const double f = x - static_cast<double>(k);
    return nodes.E[k] + f * (nodes.E[k + 1] - nodes.E[k]);
}

/// CSDA range and energy of alpha particles in one material at one density, tabulated at nodes
/// (E_k, R_k) uniform in range, R_k = k × kNodeSpacing_um, E_k = the energy whose CSDA range at
/// this density is R_k (the closed-form inverse mass_range_energy; E_0 = 0). energy() and range()
/// are both linear between the same nodes, so each is the other's inverse up to rounding:
/// energy(range(E)) = E, and a track's energies at successive points are differences that
/// telescope. Built once; read-only afterwards, so any number of threads may read one table.
class RangeTable {
  public:
    /// The table of `material` at `density` g/cm³, with nodes up to the first one at or past the
    /// range of max_E MeV (at most 1000 MeV).
    RangeTable(Material material, double density, double max_E = kMaxEnergy_MeV);

    /// Energy in MeV of an alpha with residual range R μm; 0 for R ≤ 0. R at most
    /// range(max_energy()).
    double energy(double R) const { return node_energy(nodes(), R); }

    /// CSDA range in μm of an alpha of E MeV, 0 ≤ E ≤ max_energy(): linear between the nodes.
    double range(double E) const;

    /// The highest energy the table covers, MeV (its last node, at least max_E).
    double max_energy() const { return E_.back(); }

    /// Number of nodes.
    std::size_t size() const { return E_.size(); }

    /// The nodes, for node_energy().
    NodeView nodes() const { return {E_.data(), last_, per_step_}; }

  private:
    double per_step_;                   // 1 / kNodeSpacing_um
    std::int32_t last_;                 // index of the last node's interval: size − 2
    std::vector<double> E_;             // E_k, ascending
    std::vector<std::uint32_t> guide_;  // guide_[j]: the last node with E_k ≤ j × kGuideStep
};

/// Water at its density (units::water_density), up to kMaxEnergy_MeV; built on first use
/// (thread-safe).
const RangeTable& water_table();

/// UO2 at the fuel density units::fuel_density (10.97 g/cm³), up to kMaxEnergy_MeV; built on first
/// use (thread-safe).
const RangeTable& fuel_table();

}  // namespace kelvarin::reference
