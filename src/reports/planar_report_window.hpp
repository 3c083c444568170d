// The planar report window ("Linear Report") and the Solve of a planar input window.
#pragma once

class QWidget;

namespace kelvarin {

class EntryLog;
class Dialogs;

/// Solve of a planar input window: validates the bound controls and the inventory (error boxes
/// through `dialogs`), opens a report window owned by `master`, runs the models and fills the
/// window. Returns the report window, or nullptr when validation refused or the run was cancelled.
QWidget* linear_results_window(EntryLog& log, Dialogs& dialogs, QWidget* master);

}  // namespace kelvarin
