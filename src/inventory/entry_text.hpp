// Entries as text, as the command line and the Python module take them: "NUCLIDE:VALUE:UNIT" or
// "E=MeV:VALUE:UNIT", checked and converted by the same catalogue look-ups as a Log in the
// desktop.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/entry.hpp"

namespace kelvarin {

/// An entry, or the one-line reason it was refused.
struct EntryParse {
    std::optional<Entry> entry;
    std::string error;  ///< empty when `entry` holds a value
};

/// The three fields of an entry text "A:B:C", each trimmed of blanks; nothing unless the text has
/// exactly two colons.
std::optional<std::array<std::string_view, 3>> entry_fields(std::string_view text);

/// Reads one "--entry" text: "NUCLIDE:VALUE:UNIT" (nuclide as in the catalogue without its
/// blanks, any case) or "E=MEV:VALUE:UNIT". VALUE is a number (a leading '+' allowed), UNIT one
/// of the command-line unit names of catalogue_unit_text; blanks around each field are ignored
/// (trimmed). The entry then passes the checks every entry passes (check_entry: an energy of
/// 0.01 to 10 MeV, an activity from kMinActivity_Bq_per_g to kMaxActivity_Bq_per_g). The error
/// names the entry with its control characters escaped.
EntryParse parse_entry(std::string_view text);

/// parse_entry of an entry given as its three fields (as Python's ("Am-241", 500, "MBq/g")):
/// the same checks and the same error, which names the entry as `shown` ("Am-241:500:MBq/g").
EntryParse parse_entry_fields(std::string_view shown, std::string_view source,
                              std::string_view value_text, std::string_view unit);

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

}  // namespace kelvarin
