// The summary of a command-line run: every value the report window shows, as aligned text for a
// reader or as JSON for a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "inventory/entry_text.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_numbers.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin::cli {

/// What a run adds to its report: how it was made and where it went.
struct RunInfo {
    std::uint64_t seed = 0;          ///< base seed of the report; repeating it repeats the run
    std::vector<Entry> entries;      ///< the entries, in log order
    std::vector<std::string> files;  ///< CSV files written, in writing order; empty without --out
};

/// Readable summary of a planar or crack report: model, seed, entries, properties, dosimetry
/// results and radiolysis rates with their units, one value per line, values in one column; the
/// files written with their control characters escaped (shown_text). Dose rates, activities and
/// rates in the window's scientific text ("5.000 x10⁸"); each dose rate followed by its relative
/// statistical error, and the total by a line on the decays that would bring that error below 1 %
/// when it is above.
std::string planar_summary(const PlanarReport& report, const RunInfo& run);

/// The run as the report's numbers list it (planar_numbers_json, spherical_numbers_json).
NumbersRun numbers_run(const RunInfo& run);

/// Readable summary of a spherical report, laid out as planar_summary.
std::string spherical_summary(const SphericalReport& report, const RunInfo& run);

/// The catalogue as a table: each nuclide's command-line name and mean alpha energy in MeV
/// (plain number text, every digit the catalogue holds).
std::string isotopes_table();

/// The catalogue as a JSON array of {"name", "energy_MeV"} objects, in catalogue order.
nlohmann::ordered_json isotopes_json();

}  // namespace kelvarin::cli
