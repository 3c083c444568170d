// Placeholder until the report window lands.
#include "reports/planar_report_window.hpp"

namespace kelvarin {
QWidget* linear_results_window(EntryLog&, Dialogs&, QWidget*) { return nullptr; }
}  // namespace kelvarin
