// The planar report window ("Linear Report") and the Solve of a planar input window.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

#include <iosfwd>
#include <string>
#include <vector>

#include "app/reports/report_exports.hpp"
#include "reports/csv_export.hpp"
#include "reports/planar_report.hpp"

class QAction;
class QCPGraph;
class QKeyEvent;
class QPushButton;

namespace kelvarin {

class Dialogs;
class PlotView;

/// Solve of a planar input window: validates the bound controls and the inventory (error boxes
/// through `dialogs`), opens a report window owned by `master`, runs the models on a worker
/// thread under a progress dialog with Cancel (run_solve) and fills the window. The draws come
/// from `seed`, or from a seed drawn from the system's entropy when there is none. Returns the
/// report window, or nullptr when validation refused or the run was cancelled; a cancelled run
/// closes its unfilled window and changes nothing else.
QWidget* linear_results_window(EntryLog& log, Dialogs& dialogs, QWidget* master,
                               std::optional<std::uint64_t> seed = std::nullopt);

/// The planar report: the dose-rate profile (planar, or across a crack) with its band of ± 2
/// standard errors and its navigation toolbar, the properties of the source, the dosimetry
/// results with their relative errors, the radiolysis rates and Save.
/// A top-level window of 1400 × 800 pixels, owned by its master and deleted when closed.
///
/// Built in two stages, so that the window can stand on the screen while the models run: the
/// constructor makes the shell (white background, title bar, Save), fill() the rest.
class PlanarReportWindow : public QWidget {
    Q_OBJECT
  public:
    /// The shell. `dialogs` serves Save and must outlive the window; `console` receives the
    /// "you pressed" lines of the plot's keys and the activity unit line of fill().
    PlanarReportWindow(Dialogs& dialogs, QWidget* master, std::ostream& console);

    /// Builds the plot, the panels and the key handling from `report`, and keeps the profile and
    /// name text that Save exports. After the dosimetry results, writes the activity unit line of
    /// `log` to the console (nothing when `log` is null). Call once.
    void fill(const PlanarReport& report, const EntryLog* log);

    /// Key press over the plot: writes "you pressed " and the key's name to the console, then
    /// hands the key to the plot's standard key handling.
    void on_key_press(QKeyEvent* event);

    /// Save: offers the name text + ".csv" and writes the window's own profile.
    void save_pressed();

    /// What the Solve ran on: its entries, setup and seed. With them, fill() puts an action into
    /// the plot's toolbar that adds the other model's profile for the same entries and seed as
    /// a second line (computed the first time it is asked for, under the progress dialog) and
    /// shows or hides it. It also shows the seed under the properties
    /// (seed_label), so that the run can be repeated, and gives the window "Over time…"
    /// (over_time_action), which opens the history of the logged `entries` with this setup and
    /// seed. Call before fill().
    void set_source(const Inventory& inventory, const PlanarSetup& setup, std::uint64_t seed,
                    std::vector<LoggedEntry> entries = {});

    /// The plot; nullptr before fill().
    PlotView* plot() const { return plot_; }
    QPushButton* save_button() const { return save_button_; }
    /// Export, beside Save: the report's numbers as JSON (with a source) and the standard errors
    /// of its profile as the "_stderr" CSV, as the command line writes them.
    const ExportMenu& exports() const { return exports_; }
    /// The comparison action; nullptr without a source.
    QAction* compare_action() const { return compare_action_; }
    /// "Over time…"; nullptr without a source.
    QAction* over_time_action() const { return over_time_action_; }
    /// The other model's line; nullptr until it has been computed.
    QCPGraph* comparison_line() const { return comparison_line_; }

  private:
    void compare(bool shown);
    /// The plot of the shown profile with its band, note, report buttons and first view.
    void build_plot(const PlanarReport& report, const PlanarTexts& t);
    /// What Save and Export write: enables them and keeps the errors and the numbers.
    void keep_exports(const PlanarReport& report);
    void fill_properties(const PlanarTexts& t, QWidget* properties);
    void fill_dosimetry(const PlanarTexts& t, QWidget* dosimetry);

    struct Source {
        Inventory inventory;
        PlanarSetup setup;
        std::uint64_t seed;
        std::vector<LoggedEntry> entries;
    };

    Dialogs& dialogs_;
    std::ostream& console_;
    QPushButton* save_button_ = nullptr;
    PlotView* plot_ = nullptr;
    ExportArray planar_;
    std::string strin_;
    Model model_ = Model::fitted;
    std::optional<Source> source_;
    QAction* compare_action_ = nullptr;
    QAction* over_time_action_ = nullptr;
    ExportMenu exports_;
    ExportArray errors_;        ///< (distance, standard error) of the shown profile
    std::string numbers_json_;  ///< the report's numbers; empty without a source
    QCPGraph* comparison_line_ = nullptr;
    bool crack_ = false;  ///< whether planar_ is the profile across a crack
};

}  // namespace kelvarin
