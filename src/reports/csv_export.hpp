// Two-column CSV export of a profile, and text files, written so that a failed save never
// destroys a good file.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Rows of (distance from the fuel surface in μm, profile value) that Save writes.
using ExportArray = std::vector<std::array<double, 2>>;

/// The file's text: per row the two values in "%.18e" joined by "," and a "\n"; no header, no
/// blank line at the end. The decimal point is "." whatever the locale.
std::string csv_text(const ExportArray& rows);

/// Row i of a file of rows written without building them all first.
using RowSource = std::function<std::array<double, 2>(std::size_t i)>;

/// Writes rows 0 to count − 1 of `row` as csv_text would to `path`: first into a temporary file
/// in the same folder (made with mkostemp), which is renamed over `path` only once everything is
/// written, synced and closed, so an existing file is either replaced whole or left untouched
/// and no temporary file is left behind. A replaced regular file keeps its permission bits (not
/// set-id or sticky bits); a symbolic link at `path` is replaced, never written through. On
/// failure returns false and, when `error` is given, puts the reason there. When `cancel` is
/// given and becomes true, the write stops within a few thousand rows and fails the same way
/// (ECANCELED), leaving `path` untouched.
bool write_csv(const std::string& path, std::size_t count, const RowSource& row, std::string* error,
               const std::atomic<bool>* cancel = nullptr);

/// Writes rows 0 to count − 1 of `row` as csv_text would to the open descriptor `fd`, in blocks
/// of a few thousand rows, so that no profile stands in memory as text. Gives 0, or the errno of
/// the write that failed; ECANCELED when `cancel` is given and becomes true.
int write_csv_rows(int fd, std::size_t count, const RowSource& row,
                   const std::atomic<bool>* cancel = nullptr);

/// Writes all of `text` to the open descriptor `fd`, resuming after interrupted writes. Gives 0,
/// or the errno of the write that failed.
int write_bytes(int fd, std::string_view text);

/// Least bytes of a row of a profile that write_csv writes: a distance and a value, each finite
/// and non-negative and so 24 characters long, a comma and a line break.
inline constexpr std::size_t kLeastRowBytes = 50;

/// Least bytes of a row of standard errors: as a profile's, but the error may be "nan" (a run of
/// a single batch has none).
inline constexpr std::size_t kLeastErrorRowBytes = 29;

/// Writes `text` to `path` as write_csv writes its rows: through a temporary file beside it,
/// renamed over `path` once whole. On failure returns false and, when `error` is given, puts the
/// reason there.
bool write_text(const std::string& path, std::string_view text, std::string* error);

/// write_csv of the rows of `rows`.
bool write_csv(const std::string& path, const ExportArray& rows, std::string* error);

/// Save: offers `name` + ".csv" in a save-file dialog titled `title` (what the file holds, such
/// as "Save the dose-rate profile") and writes `rows` to the chosen file. Cancelling writes and
/// shows nothing; a failure shows a "Save failed" box naming the file and the reason.
void save(const ExportArray& rows, const std::string& name, Dialogs& dialogs,
          const std::string& title);

}  // namespace kelvarin
