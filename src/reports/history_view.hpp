// What the desktop shows of a history: the entries it takes from an input window's log, the
// setup it takes from a report, and its curves over a range of times with the nuclides that
// carry the dose.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "inventory/entry.hpp"
#include "reports/history.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// A log's entries as a history takes them, and what a researcher must know about the change.
struct LogHistoryEntries {
    std::vector<HistoryEntry> entries;  ///< the nuclide entries in log order, activities in Bq/g
    std::vector<std::string> notes;     ///< one sentence per entry left out or read differently
};

/// The entries of a log as total activities at discharge. An entry given by its mean energy has
/// no nuclide to decay and is left out, with a note; a nuclide that emits alphas in only part of
/// its decays (Bi-212: 35.94 %) is taken with its logged activity as its total activity, with a
/// note, so that its alpha activity is below what the report used.
LogHistoryEntries history_entries(const std::vector<Entry>& log);

/// The history setup of a report's study: its geometry, model, decays, unit and seed.
HistorySetup history_setup(const Study& study);

/// A history sampled over a range of times, for plotting.
struct HistoryCurves {
    std::vector<double> t_s;          ///< log-spaced times, s
    std::vector<double> total_alpha;  ///< all alphas per second per gram at each time
    std::vector<double> Tot;          ///< total dose rate at each time, in the setup's unit
    /// Each emitter's share of Tot at each time: [emitter][time], emitters() order.
    std::vector<std::vector<double>> Tot_by_emitter;
    /// The dose to the water that the mean dose rate averages over (within 30 μm, or a crack's
    /// water) since the first time, integrated exactly, Gy.
    std::vector<double> cumulative_Gy;
};

/// The history at `points` (at least 2) times spaced evenly in log from t1_s to t2_s
/// (0 < t1_s < t2_s, finite).
HistoryCurves history_curves(const DoseHistory& history, double t1_s, double t2_s,
                             std::size_t points);

/// The emitters that carry at least `share` (0 to 1) of the total dose rate at some time of
/// `curves`, the largest peak share first, at most `most` of them.
std::vector<std::size_t> main_emitters(const HistoryCurves& curves, std::size_t most, double share);

}  // namespace kelvarin
