// The titles of the desktop's windows, so that a user can tell them apart in a task bar.
#pragma once

#include <QString>

#include "inventory/entry_log.hpp"

namespace kelvarin {

/// The base titles of the report windows and the progress dialog (UTF-8, with an en dash).
inline constexpr const char* kLinearReportTitle = "Kelvarin – Linear Report";
inline constexpr const char* kFullReportTitle = "Kelvarin – Full Report";
inline constexpr const char* kSolvingTitle = "Kelvarin – solving";

/// Title of the `number`-th input window of `kind` opened (from 1): "Kelvarin – planar input 2",
/// "Kelvarin – spherical input 1".
QString input_window_title(WindowKind kind, int number);

/// Title of a Linear Report window, built from `base` (kLinearReportTitle): the one place that
/// makes it, so that what tells one report from another can be added to it.
QString linear_report_title(const char* base);

/// Title of a Full Report window, built from `base` (kFullReportTitle), as linear_report_title.
QString full_report_title(const char* base);

}  // namespace kelvarin
