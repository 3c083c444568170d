// Placeholder until the report window lands.
#include "reports/spherical_report_window.hpp"

namespace kelvarin {
QWidget* spherical_results_window(EntryLog&, Dialogs&, QWidget*) { return nullptr; }
}  // namespace kelvarin
