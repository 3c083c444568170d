// The discrete alpha lines of the decay data's nuclides (ENDF/B-VIII.0), compiled in from
// data/decay/alpha_lines.csv: the energies and shares of each nuclide's alphas, for the models
// that follow every line rather than the mean energy.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/alpha_line.hpp"

namespace kelvarin {

/// The alpha lines of the nuclide named `name` as in the decay data ("Am-241", "Am-242m";
/// blanks around it allowed, so a catalogue text serves too), highest energy first: energy in
/// MeV, weight its intensity over the sum of the nuclide's intensities, so that the weights add
/// up to 1 alpha per alpha decay (the evaluations' intensities need not add up to the alpha
/// branching, see alpha_lines.md). A catalogue nuclide without lines in the data keeps its
/// catalogue mean energy as one line of weight 1 (catalogue_nuclides_without_lines). Empty for
/// any other name.
std::vector<AlphaLine> alpha_lines(std::string_view name);

/// The catalogue nuclides whose evaluations give no alpha lines (no alpha spectrum): Cf-254,
/// Cm-250, Es-254m, Es-255, Fm-256 and Os-186, in the catalogue's order.
std::span<const std::string_view> catalogue_nuclides_without_lines();

}  // namespace kelvarin
