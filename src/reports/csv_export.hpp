// Two-column CSV export of a profile, written so that a failed save never destroys a good file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Rows of (distance from the fuel surface in μm, profile value) that Save writes.
using ExportArray = std::vector<std::array<double, 2>>;

/// The file's text: per row the two values in "%.18e" joined by "," and a "\n"; no header, no
/// blank line at the end.
std::string csv_text(const ExportArray& rows);

/// Writes csv_text(rows) to `path`: first into a temporary file in the same folder, which is
/// renamed over `path` only once everything is written and closed, so an existing file is
/// either replaced whole or left untouched. On failure returns false and, when `error` is
/// given, puts the reason there.
bool write_csv(const std::string& path, const ExportArray& rows, std::string* error);

/// Save: offers `name` + ".csv" in the save-file dialog and writes `rows` to the chosen file.
/// Cancelling writes and shows nothing; a failure shows a "Save failed" box naming the file and
/// the reason.
void save(const ExportArray& rows, const std::string& name, Dialogs& dialogs);

}  // namespace kelvarin
