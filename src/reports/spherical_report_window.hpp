// The spherical report window ("Full Report") and the Solve of a spherical input window.
#pragma once

class QWidget;

namespace kelvarin {

class EntryLog;
class Dialogs;

/// Solve of a spherical input window: validates, opens a report window owned by `master`, runs
/// the models and fills the window. Returns the report window, or nullptr when validation
/// refused or the run was cancelled.
QWidget* spherical_results_window(EntryLog& log, Dialogs& dialogs, QWidget* master);

}  // namespace kelvarin
