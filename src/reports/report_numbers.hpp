// A report's numbers as JSON: every value of its dosimetry and radiolysis panels with units and
// standard errors, its entries, model and seed. The command line prints them; the desktop saves
// them beside the profiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inventory/entry.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {

/// One entry as the numbers list it.
struct NumbersEntry {
    std::string name;       ///< "Am-241", or "E=5.2" for an entry given by its mean energy
    double E_MeV = 0.0;     ///< mean alpha energy, MeV
    double value = 0.0;     ///< activity as logged, in `unit_text`
    std::string unit_text;  ///< the catalogue's unit text ("MBqg⁻¹")
    double activity_Bq_per_g = 0.0;
};

/// What a run adds to its report's numbers.
struct NumbersRun {
    std::uint64_t seed = 0;             ///< the report's base seed
    std::vector<NumbersEntry> entries;  ///< in log order
    std::vector<std::string> files;     ///< files written with the report, in writing order
};

/// An entry as the numbers list it: its name (entry_name), energy, value, unit and activity.
NumbersEntry numbers_entry(const Entry& entry);
/// The entries of a study as the numbers list them.
std::vector<NumbersEntry> numbers_entries(const std::vector<Entry>& entries);

/// The numbers of a planar or crack report as JSON text (indented by 2, a line break at the
/// end): "report" ("planar" or "crack"), "model" ("fitted" or "reference") and "model_label",
/// "method" ("mc" or "exact"), "seed" (a number; null for the exact method, which draws none)
/// and "seed_text" (its decimal digits, which a reader that holds numbers as doubles cannot
/// round), "decays", "unit", the crack width, "entries" (each with its alpha lines and its share
/// of the total dose rate, of a crack's its share of the crack's), "alpha_lines" (their number)
/// and "catalogue_energy_entries", the properties, each dose
/// rate with a sibling "…_stderr" (1σ in the same unit, the quadrature's bound for the exact
/// method; null where none is defined), the
/// radiolysis rates and their standard errors, the names of the profile files and "files".
/// Bytes of a file path that are not UTF-8 are written as U+FFFD, so that the JSON stays valid.
std::string planar_numbers_json(const PlanarReport& report, const NumbersRun& run);

/// The same for a spherical report: its radius, properties, the dose rates per gram, per
/// particle and over the diffusion layer, and the radiolysis rates of both columns.
std::string spherical_numbers_json(const SphericalReport& report, const NumbersRun& run);

}  // namespace kelvarin
