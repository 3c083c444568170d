// The modal dialogs of the desktop: Qt message boxes and the save and open file dialogs.
#pragma once

#include <QString>

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Dialogs shown with Qt: a modal error box over the active window and the save and open file
/// dialogs, which open in the folder of the last file saved or opened: a file chosen in a save
/// dialog, or one that an open dialog chose and that was then taken (opened()). Tests use a
/// recorder instead.
class QtDialogs final : public Dialogs {
  public:
    void error(const std::string& title, const std::string& message) override;
    std::optional<std::string> save_file_name(const std::string& title,
                                              const std::string& initial_name,
                                              const std::string& filters) override;
    std::optional<std::string> open_file_name(const std::string& title,
                                              const std::string& filters) override;
    void opened(const std::string& path) override;
};

/// The folder the save dialogs open in: the folder of the last file saved, kept between runs in
/// the application's QSettings; the working folder before the first save or when the kept
/// folder no longer exists. Needs a QCoreApplication (whose names choose the settings file).
QString save_folder();

/// The extension the filter `filter` ("PDF document (*.pdf)") gives a name without one: its
/// first pattern's ("pdf"); empty for a pattern such as "*" or "*.*".
QString filter_suffix(const QString& filter);

/// Remembers the folder of `saved_path` (a file the user chose to save) as the save_folder().
void remember_save_folder(const QString& saved_path);

}  // namespace kelvarin
