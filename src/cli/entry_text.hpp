// The source entries of a command-line run: "NUCLIDE:VALUE:UNIT" or "E=MeV:VALUE:UNIT", checked
// and converted by the same catalogue look-ups as a Log in the desktop.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/entry_log.hpp"

namespace kelvarin::cli {

/// Lowest mean decay energy an "E=" entry accepts, MeV (one step of the desktop's energy slider).
inline constexpr double kMinEntryEnergy_MeV = 0.01;
/// Highest mean decay energy an "E=" entry accepts, MeV (the end of the energy slider).
inline constexpr double kMaxEntryEnergy_MeV = 10.0;

/// Lowest specific activity an entry accepts, Bq/g. Far below any measurable activity, and far
/// enough above the subnormal doubles that the mean energy, the profiles and the squares of
/// their standard errors keep their full precision.
inline constexpr double kMinActivity_Bq_per_g = 1e-30;
/// Highest specific activity an entry accepts, Bq/g: above any nuclide of the catalogue in pure
/// form (Po-212, the shortest-lived, has about 7·10^27), and low enough that the sum of 100
/// entries, the profiles and the squares of their standard errors stay finite.
inline constexpr double kMaxActivity_Bq_per_g = 1e30;

/// One checked entry of a run.
struct CliEntry {
    std::string name;         ///< nuclide name without blanks ("Am-241"), or "E=5.2" for an energy
    std::string option_text;  ///< the isotope menu text it stands for (" Am-241  ", " Avg E ")
    double E_MeV = 0.0;       ///< mean alpha energy, MeV
    double value = 0.0;       ///< activity as given, in `unit_text`; positive
    std::string unit_text;    ///< the catalogue's activity unit text ("MBqg⁻¹")
    double activity = 0.0;    ///< specific activity, Bq per gram of fuel
};

/// An entry, or the one-line reason it was refused.
struct EntryParse {
    std::optional<CliEntry> entry;
    std::string error;  ///< empty when `entry` holds a value
};

/// The three fields of an entry text "A:B:C", each trimmed of blanks; nothing unless the text has
/// exactly two colons.
std::optional<std::array<std::string_view, 3>> entry_fields(std::string_view text);

/// Reads one "--entry" text: "NUCLIDE:VALUE:UNIT" (nuclide as in the catalogue without its
/// blanks, any case) or "E=MEV:VALUE:UNIT" (0.01 to 10 MeV). VALUE is a positive number (a
/// leading '+' allowed) whose activity lies from kMinActivity_Bq_per_g to kMaxActivity_Bq_per_g;
/// UNIT one of the command-line unit names of catalogue_unit_text. Blanks around each field are
/// ignored (trimmed). The error names the entry with its control characters escaped.
EntryParse parse_entry(std::string_view text);

/// The catalogue's activity unit text for a command-line unit name: "GBq/g", "MBq/g", "kBq/g",
/// "Bq/g", "Ci/g", "mCi/g", "uCi/g" (also with μ or the micro sign), "nCi/g"; compared exactly.
/// Nothing for any other name.
std::optional<std::string_view> catalogue_unit_text(std::string_view cli_unit);

/// The command-line unit names, as a help or error text lists them.
inline constexpr std::string_view kUnitNames = kPlainUnitList;

/// A nuclide's name as the command line writes it: the option text without its blanks.
std::string nuclide_name(std::string_view option_text);

/// Levenshtein distance between two texts, ignoring ASCII case: insertions, deletions and
/// substitutions of one byte each cost 1.
std::size_t edit_distance(std::string_view a, std::string_view b);

/// Up to `count` of `candidates` at the smallest edit distance from `name`, in their order; none
/// when even the closest differs in more than half of the longer text.
std::vector<std::string> nearest_names(std::string_view name,
                                       const std::vector<std::string>& candidates,
                                       std::size_t count = 3);

/// Up to `count` catalogue nuclide names nearest to `name`, as nearest_names ranks them.
std::vector<std::string> nearest_nuclides(std::string_view name, std::size_t count = 3);

/// "; did you mean A, B or C?" for `names`; empty without names.
std::string did_you_mean(const std::vector<std::string>& names);

/// The entry of a desktop session (already checked as Log checks it), refused only when its
/// activity lies outside the bounds of parse_entry.
EntryParse cli_entry_of(const LoggedEntry& logged);

/// The inventory that logging `entries` in order gives: slot k holds entry k. The caller keeps
/// to at most kInventorySlots entries.
Inventory inventory_of(const std::vector<CliEntry>& entries);

}  // namespace kelvarin::cli
