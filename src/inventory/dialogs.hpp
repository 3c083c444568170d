// The modal questions the core asks the user: error boxes and the save and open file dialogs.
#pragma once

#include <optional>
#include <string>

namespace kelvarin {

/// Title of the error box of a refused input.
inline constexpr const char* kInvalidInputTitle = "Invalid input";
/// Title of the error box of a file that could not be written.
inline constexpr const char* kSaveFailedTitle = "Save failed";
/// Title of the error box of a file that could not be read or was refused.
inline constexpr const char* kOpenFailedTitle = "Open failed";

/// What the save dialogs offer for each kind of file: its own type, so that the dialog lists the
/// files a user saved before and a name without extension gets the right one.
inline constexpr const char* kCsvFilter = "CSV files (*.csv)";
inline constexpr const char* kJsonFilter = "JSON files (*.json)";
inline constexpr const char* kSessionFilter = "Sessions (*.json)";

/// Modal dialogs, implemented by the desktop and replaced by a recorder in tests, so that the
/// core can ask without knowing the toolkit and no test ever waits on a dialog.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    /// Shows a modal error box and returns once the user has closed it. Titles used:
    /// "Invalid input", "Save failed" and "Open failed".
    virtual void error(const std::string& title, const std::string& message) = 0;

    /// Shows a modal save-file dialog titled `title`, which names what is saved ("Save the
    /// dose-rate profile"), offering `initial_name` and `filters`: the file's own types,
    /// separated by ";;", each a name and its pattern in parentheses ("CSV files (*.csv)"). A
    /// name given without an extension gets that of the filter chosen. Returns the chosen path,
    /// or nothing when the user cancelled.
    virtual std::optional<std::string> save_file_name(const std::string& title,
                                                      const std::string& initial_name,
                                                      const std::string& filters) = 0;

    /// Shows a modal dialog for choosing an existing file to open, titled `title`, offering
    /// `filters`: one or more filters separated by ";;", each a name and its patterns in
    /// parentheses ("Sessions and tables (*.json *.csv);;All Files (*)"). Returns the chosen
    /// path, or nothing when the user cancelled.
    virtual std::optional<std::string> open_file_name(const std::string& title,
                                                      const std::string& filters) = 0;

    /// Says that the file at `path`, chosen in an open dialog, was read and taken: the next save
    /// or open dialog starts in its folder. A file refused after it was chosen is never named
    /// here, so that a failed Open leaves that folder where it was.
    virtual void opened(const std::string& path) = 0;
};

}  // namespace kelvarin
