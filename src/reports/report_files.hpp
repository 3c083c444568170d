// The files of a report or a history as one set, as the command line's --out and Python's save()
// write them: each profile as (distance, value) rows named as the desktop's Save names it, and
// beside it its standard errors.
#pragma once

#include <vector>

#include "reports/history.hpp"
#include "reports/output_folder.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {

/// The files of a planar or crack report: its shown profile (strin + ".csv") and its standard
/// errors (strin + "_stderr.csv", 0 where none was computed). The rows are made as they are
/// written, from `report`, which must outlive the files.
std::vector<SetFile> report_files(const PlanarReport& report);

/// The files of a spherical report: its three profiles (A_dE_dx, par, fixv), then their standard
/// errors in the same order, made as they are written from `report`, which must outlive them.
std::vector<SetFile> report_files(const SphericalReport& report);

/// The files of a history at `times_s`: the table (history_csv), then the profile at each time
/// and, after all of them, the standard errors of each. Each profile is formed row by row as its
/// file is written, from the weights of its time (`profiles`, profile_at of each time, which
/// must outlive the files): however many times there are, no time's profile stands whole in
/// memory.
std::vector<SetFile> history_files(const DoseHistory& history, const std::vector<double>& times_s,
                                   const std::vector<HistoryProfile>& profiles);

}  // namespace kelvarin
