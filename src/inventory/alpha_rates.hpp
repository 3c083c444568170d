// Alpha-emission rates of an inventory's nuclides, split into those the isotope catalogue gives an
// alpha energy and those it does not.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "inventory/decay.hpp"

namespace kelvarin {

/// One nuclide's alpha-emission rate.
struct AlphaRate {
    std::size_t nuclide;  ///< index in decay_nuclides()
    /// Index in NUCLIDES (the catalogue) for a catalogue nuclide; nothing otherwise.
    std::optional<std::size_t> catalogue;
    /// Alphas emitted per second per gram of fuel: activity (Bq/g) × alpha ratio.
    double rate_per_s_g;
};

/// An inventory's alpha emitters at one time, in the order of decay_nuclides() (which is the
/// catalogue's order): those in the catalogue, whose energies a dose needs, and those with a
/// non-zero alpha ratio that the catalogue lacks, which a front end names in a warning with their
/// rates rather than leave out unseen. Only nuclides whose rate is above 0 are listed.
struct AlphaRates {
    std::vector<AlphaRate> catalogued;
    std::vector<AlphaRate> uncatalogued;
};

/// The alpha rates of nuclides whose activities are `activities_Bq_per_g` (one per nuclide of
/// decay_nuclides(), in that order, as DecayingInventory::activities gives them). Given integrated
/// activities (Bq·s/g) instead, the "rates" are the alphas emitted per gram over that time.
AlphaRates alpha_rates(std::span<const double> activities_Bq_per_g);

/// The alpha rates of `inventory` at `t_s` seconds after discharge (t_s ≥ 0, finite).
AlphaRates alpha_rates(const DecayingInventory& inventory, double t_s);

/// The catalogue entry (index in NUCLIDES) of a nuclide of decay_nuclides(), matched by name
/// with the catalogue text's blanks removed; nothing when the catalogue lacks it.
std::optional<std::size_t> catalogue_entry(std::size_t nuclide);

}  // namespace kelvarin
