// What a report window saves besides its profiles: its numbers as JSON and the standard errors
// of its profiles, the same files the command line writes.
#pragma once

#include <QString>

#include <string>

class QAction;
class QToolButton;
class QWidget;

namespace kelvarin {

class Dialogs;

/// The "Export" button of a report window, beside Save, with its two actions.
struct ExportMenu {
    QToolButton* button = nullptr;
    QAction* numbers = nullptr;  ///< "The numbers (JSON)…"
    QAction* errors = nullptr;   ///< "The standard errors (CSV)…"
};

/// Makes the button, disabled until the report is filled, in `frame`; its menu holds the two
/// actions, which the window connects.
ExportMenu export_menu(QWidget* frame);

/// Writes `json` to the file chosen in a save dialog titled "Save the report's numbers" that
/// offers `name` + ".json"; cancelling writes nothing, a failure shows a "Save failed" box.
void save_numbers(const std::string& json, const std::string& name, Dialogs& dialogs);

}  // namespace kelvarin
