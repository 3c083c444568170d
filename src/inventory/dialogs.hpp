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

/// Modal dialogs, implemented by the desktop and replaced by a recorder in tests, so that the
/// core can ask without knowing the toolkit and no test ever waits on a dialog.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    /// Shows a modal error box and returns once the user has closed it. Titles used:
    /// "Invalid input", "Save failed" and "Open failed".
    virtual void error(const std::string& title, const std::string& message) = 0;

    /// Shows a modal save-file dialog titled `title`, which names what is saved ("Save the
    /// dose-rate profile"), offering `initial_name`, with the one filter "All Files" ("*.*").
    /// Returns the chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> save_file_name(const std::string& title,
                                                      const std::string& initial_name) = 0;

    /// Shows a modal dialog for choosing an existing file to open, titled `title`, offering
    /// `filters`: one or more filters separated by ";;", each a name and its patterns in
    /// parentheses ("Sessions and tables (*.json *.csv);;All Files (*)"). Returns the chosen
    /// path, or nothing when the user cancelled.
    virtual std::optional<std::string> open_file_name(const std::string& title,
                                                      const std::string& filters) = 0;
};

}  // namespace kelvarin
