// The alpha-line table, compiled in from data/decay/alpha_lines.csv and checked while compiling,
// and each nuclide's lines normalised to one alpha per alpha decay.
#include "inventory/alpha_lines.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

struct NuclideRow {
    std::string_view name;
    double half_life_s;
};

// One line: energy and intensity (alphas per 100 decays) with their uncertainties.
struct LineRow {
    std::string_view nuclide;
    double energy_keV;
    double intensity;
    double energy_unc_keV;
    double intensity_unc;
};

constexpr NuclideRow kNuclideRows[] = {
#include "decay_nuclides.inc"
};

constexpr LineRow kLineRows[] = {
#include "decay_alpha_lines.inc"
};

constexpr std::size_t index_of(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNuclideRows); ++i)
        if (kNuclideRows[i].name == name) return i;
    return std::size(kNuclideRows);
}

// A faulty CSV stops the build here: lines name known nuclides, are grouped by nuclide in the
// order of nuclides.csv, run from the highest energy down within a nuclide, and have positive
// energies and intensities.
constexpr bool lines_are_well_formed() {
    std::size_t previous = 0;
    for (std::size_t i = 0; i < std::size(kLineRows); ++i) {
        const LineRow& row = kLineRows[i];
        const std::size_t n = index_of(row.nuclide);
        if (n == std::size(kNuclideRows) || n < previous) return false;
        if (!(row.energy_keV > 0 && row.intensity > 0)) return false;
        if (i > 0 && n == previous && !(row.energy_keV < kLineRows[i - 1].energy_keV)) return false;
        previous = n;
    }
    return true;
}

static_assert(std::size(kLineRows) == 1098, "data/decay/alpha_lines.csv: 1098 lines expected");
static_assert(lines_are_well_formed(), "data/decay/alpha_lines.csv: a malformed line");

constexpr std::array<std::string_view, 6> kWithoutLines = {"Cf-254", "Cm-250", "Es-254m",
                                                           "Es-255", "Fm-256", "Os-186"};

constexpr bool has_lines(std::string_view name) {
    for (const LineRow& row : kLineRows)
        if (row.nuclide == name) return true;
    return false;
}

static_assert(std::none_of(kWithoutLines.begin(), kWithoutLines.end(), has_lines),
              "a catalogue nuclide listed without lines has lines");

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<AlphaLine> alpha_lines(std::string_view name) {
    name = trimmed(name);
    const auto first = std::find_if(std::begin(kLineRows), std::end(kLineRows),
                                    [&](const LineRow& row) { return row.nuclide == name; });
    const auto last = std::find_if(first, std::end(kLineRows),
                                   [&](const LineRow& row) { return row.nuclide != name; });
    std::vector<AlphaLine> lines;
    if (first == last) {
        // No alpha spectrum in the evaluation: a catalogue nuclide keeps its mean energy.
        const std::optional<std::string_view> text = isotope_text_of(name);
        if (!text ||
            std::find(kWithoutLines.begin(), kWithoutLines.end(), name) == kWithoutLines.end())
            return lines;
        lines.push_back({isotope_energy(*text, 0).value(), 1.0});
        return lines;
    }
    double sum = 0.0;
    for (auto row = first; row != last; ++row) sum += row->intensity;
    for (auto row = first; row != last; ++row)
        lines.push_back({row->energy_keV / 1000, row->intensity / sum});
    return lines;
}

std::span<const std::string_view> catalogue_nuclides_without_lines() {
    return kWithoutLines;
}

}  // namespace kelvarin
