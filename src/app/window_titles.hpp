// The titles of the desktop's windows, so that a user can tell them apart in a task bar.
#pragma once

#include <QString>

#include <optional>

#include "inventory/entry_log.hpp"
#include "model/models.hpp"

namespace kelvarin {

/// The base titles of the report windows and the progress dialog (UTF-8, with an en dash).
inline constexpr const char* kLinearReportTitle = "Kelvarin – Linear Report";
inline constexpr const char* kFullReportTitle = "Kelvarin – Full Report";
inline constexpr const char* kSolvingTitle = "Kelvarin – solving";
inline constexpr const char* kOverTimeTitle = "Kelvarin – over time";

/// Title of the `number`-th input window of `kind` opened (from 1): "Kelvarin – planar input 2",
/// "Kelvarin – spherical input 1".
QString input_window_title(WindowKind kind, int number);

/// Title of a report window (`base`: kLinearReportTitle, kFullReportTitle or kOverTimeTitle),
/// with what the report is of, such as "crack 10 μm", when `geometry` says it, and the name of
/// the model that made it once that is known: "Kelvarin – Linear Report – crack 10 μm –
/// Reference data (ICRU 49)" (its method named as the Model menu names it: "Reference data
/// (ICRU 49), Monte Carlo").
QString report_title(const char* base, std::optional<Model> model = std::nullopt,
                     const QString& geometry = {}, Method method = Method::exact);

}  // namespace kelvarin
