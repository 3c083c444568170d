// The "Over time" window: the dose rate of a report's entries from discharge to the far future,
// as the inventory decays and its daughters grow in.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "reports/history.hpp"
#include "reports/history_view.hpp"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QTableWidget;
class QVBoxLayout;

namespace kelvarin {

class Dialogs;
class PlotView;

/// The history of a report's entries and settings over time after discharge. Its parts:
/// - the entries at discharge, as total activities in Bq/g, editable, with any nuclide of the
///   decay data added by name (Pu-241, which feeds Am-241, is no alpha emitter and so is not in
///   the input windows' menu), and the notes on entries that the log gives differently;
/// - the times ("1y..1e6y:7" by default, as the command line writes them): the plots span them,
///   the table lists them, and Save writes them;
/// - Compute, which runs each alpha emitter of the chains once with the report's model,
///   geometry, decays and seed, under the progress dialog with Cancel, and then shows
/// - a log–log plot of the total dose rate with the share of each nuclide that carries much of it
///   and, on the right axis, the total alpha activity; a plot of the dose accumulated since the
///   first time; and the table of values at each time.
/// Changing only the times redraws without running the models again.
/// A top-level window owned by its master and deleted when closed.
class OverTimeWindow final : public QWidget {
    Q_OBJECT
  public:
    /// The default times: one per decade from 1 year to a million years.
    static constexpr const char* kDefaultTimes = "1y..1e6y:7";
    /// Sampled times of each curve of the plots.
    static constexpr std::size_t kCurvePoints = 200;

    /// The window for `entries` (with their notes) and `setup`, whose seed is the report's, so
    /// that the history at discharge is that report. `dialogs` serves the error boxes and Save
    /// and must outlive the window.
    OverTimeWindow(Dialogs& dialogs, QWidget* master, LogHistoryEntries entries,
                   HistorySetup setup);

    /// Reads the entries and the times; refuses bad ones with one error box naming the first
    /// fault, changing nothing, and gives false. When the entries changed since the last run,
    /// starts the models on a worker under the progress dialog and returns; the plots and the
    /// table show when they end (nothing when cancelled). Otherwise shows them at once.
    bool compute();

    /// Adds the nuclide and activity typed in the fields under the entries (refused with an error
    /// box when the name is not in the decay data or the activity is not a positive number).
    bool add_entry();

    /// Removes the selected entry rows.
    void remove_selected();

    /// Save: the table's CSV (one row per time, the command line's history table) to the file
    /// chosen in the save dialog; a "Save failed" box when it cannot be written.
    void save_pressed();

    QTableWidget* entries_table() const { return entries_; }
    QLineEdit* times_field() const { return times_; }
    QLineEdit* nuclide_field() const { return nuclide_; }
    QLineEdit* activity_field() const { return activity_; }
    QPushButton* compute_button() const { return compute_button_; }
    QPushButton* save_button() const { return save_button_; }
    QTableWidget* values_table() const { return values_; }
    QLabel* runs_label() const { return runs_; }
    /// The alpha emitters without a catalogue energy at the shown times; hidden when none.
    QLabel* unfollowed_label() const { return unfollowed_; }
    PlotView* rate_plot() const { return rate_plot_; }
    PlotView* dose_plot() const { return dose_plot_; }
    /// The history of the last run; nothing before one.
    const std::optional<DoseHistory>& history() const { return history_; }
    /// How many times the models have run for this window.
    int model_runs() const { return model_runs_; }
    /// The times the plots and the table show, s; empty before a run.
    const std::vector<double>& times() const { return shown_times_; }

  private:
    std::optional<std::vector<HistoryEntry>> read_entries();
    void entries_changed();
    QVBoxLayout* build_inputs(const LogHistoryEntries& entries);
    QHBoxLayout* build_add_row();
    QVBoxLayout* build_results();
    /// The plots of the last run over the shown times, then the table.
    void show_history();
    /// Shows `times_s` from the last run: its plots, then its table.
    void show_times(const std::vector<double>& times_s);
    /// The table of values at each shown time.
    void show_table();
    void put_entry_row(const HistoryEntry& entry);

    Dialogs& dialogs_;
    HistorySetup setup_;
    QTableWidget* entries_ = nullptr;
    QLineEdit* nuclide_ = nullptr;
    QLineEdit* activity_ = nullptr;
    QLineEdit* times_ = nullptr;
    QLabel* runs_ = nullptr;
    QLabel* unfollowed_ = nullptr;
    QPushButton* compute_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QTableWidget* values_ = nullptr;
    PlotView* rate_plot_ = nullptr;
    PlotView* dose_plot_ = nullptr;
    QWidget* plots_ = nullptr;
    QLabel* placeholder_ = nullptr;  ///< in the plots' room until the first Compute
    std::optional<DoseHistory> history_;
    std::vector<HistoryEntry> history_entries_;  ///< what history_ ran on
    std::vector<double> shown_times_;
    int model_runs_ = 0;
};

/// The action "Over time…" of a report window, which opens an OverTimeWindow for `entries` and
/// `setup` (with the report's seed). The action belongs to `report`; each press opens a window.
QAction* over_time_action(QWidget* report, Dialogs& dialogs, const std::vector<Entry>& entries,
                          const HistorySetup& setup);

}  // namespace kelvarin
