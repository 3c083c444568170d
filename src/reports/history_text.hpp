// A history's texts, as the command line's history subcommand and Python's history() give them:
// its entries (any nuclide of the decay data), its summary for a reader and as JSON, and the
// names of its files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reports/history.hpp"

namespace kelvarin {

/// An entry of a history, or the one-line reason it was refused.
struct HistoryEntryParse {
    std::optional<HistoryEntry> entry;
    std::string error;  ///< empty when `entry` holds a value
};

/// Reads one "--entry" of a history: "NUCLIDE:VALUE:UNIT", the nuclide any radioactive one of the
/// decay data in any case ("Pu-241", "am-242m"), VALUE its total activity at discharge as
/// parse_entry reads it, UNIT one of the command-line unit names. The error names the entry and,
/// for an unknown nuclide, the nearest names.
HistoryEntryParse parse_history_entry(std::string_view text);

/// parse_history_entry of an entry given as its three fields (as Python's ("Pu-241", 3.5e10,
/// "Bq/g")): the same checks and the same error, which names the entry as `shown`.
HistoryEntryParse parse_history_entry_fields(std::string_view shown, std::string_view name,
                                             std::string_view value_text, std::string_view unit);

/// The plan of a history, or why its inventory is refused.
struct HistoryPlanRead {
    DoseHistory::Plan plan;
    std::string error;  ///< empty when the plan has emitters
};

/// The plan of a history of `entries` (DoseHistory::plan) or, when the inventory is refused (an
/// unknown or stable nuclide, no alpha emitter of the catalogue in its chains), the one-line
/// reason: what a front end checks before any model runs.
HistoryPlanRead history_plan(std::span<const HistoryEntry> entries, const HistorySetup& setup);

/// What a history run adds to its table.
struct HistoryRunInfo {
    std::uint64_t seed = 0;
    std::vector<HistoryEntry> entries;  ///< at discharge, as given
    std::vector<std::string> notes;     ///< entries left out and alpha emitters not followed
    std::vector<std::string> files;     ///< files written, in writing order
};

/// The alpha emitters without a catalogue energy at any of `times_s`, each with its largest
/// alpha rate there, as one sentence; empty when there are none.
std::string unfollowed_note(const DoseHistory& history, const std::vector<double>& times_s);

/// A readable summary: model, seed, geometry, decays, entries, the emitters followed, the notes,
/// and per time the total alpha activity, the total and average dose rates with their relative
/// errors and the dose since the first time; then the files written.
std::string history_summary(const DoseHistory& history, const std::vector<double>& times_s,
                            const HistoryRunInfo& run);

/// The same as JSON text: "report" "history", "geometry", "model", "model_label", "seed",
/// "seed_text", "decays", "unit", the crack width or radius, "entries" ({"name",
/// "activity_Bq_per_g"}), "emitters", "notes", "columns" and "rows" (history_table) and "files".
std::string history_json(const DoseHistory& history, const std::vector<double>& times_s,
                         const HistoryRunInfo& run);

/// File name text (without ".csv") of the history table: "Planar_history", "Crack_history_w=30",
/// "Sphere_history_R=50", with the model's suffix.
std::string history_table_name(const HistorySetup& setup);

/// File name text of the profile at `t_s`: the table's name text, "_t=", the time in years to six
/// significant digits, or `exact`ly (for two times that six digits do not tell apart), and "y"
/// ("Planar_history_t=100.0y").
std::string history_profile_name(const HistorySetup& setup, double t_s, bool exact = false);

}  // namespace kelvarin
