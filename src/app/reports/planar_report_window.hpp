// The planar report window ("Linear Report") and the Solve of a planar input window.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

#include <functional>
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
class PlanarReportWindow;

/// Solve of a planar input window: opens a report window of `study` (valid, seeded) owned by
/// `master`, runs its models on a worker under the progress dialog with Cancel (start_solve) and
/// returns at once; the window is filled when the models end, the models' trace going to
/// `console`. `activity_unit_now` gives the activity unit menu's text for the console line of
/// fill(). A cancelled or failed run closes its unfilled window (a failure with an error box
/// through `dialogs`) and changes nothing else.
PlanarReportWindow* linear_results_window(const Study& study, Dialogs& dialogs, QWidget* master,
                                          std::ostream& console,
                                          std::function<std::string()> activity_unit_now = {});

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
    /// name text that Save exports. After the dosimetry results, writes the activity unit text
    /// that `activity_unit_now` gives to the console, with a line break (nothing without it).
    /// Call once.
    void fill(const PlanarReport& report,
              const std::function<std::string()>& activity_unit_now = {});

    /// Key press over the plot: writes "you pressed " and the key's name to the console, then
    /// hands the key to the plot's standard key handling.
    void on_key_press(QKeyEvent* event);

    /// Save: offers the name text + ".csv" and writes the window's own profile.
    void save_pressed();

    /// What the Solve ran on: its study, seed included. With it, fill() gives the window
    /// "Compare with …", which adds the other model's profile for the same entries and seed as
    /// a second line (computed the first time it is asked for, under the progress dialog) and
    /// shows or hides it; shows the seed under the properties (seed_label), so that the run can
    /// be repeated; and gives the window "Over time…" (over_time_action), which opens the
    /// history of the study's entries with its setup and seed. Call before fill().
    void set_source(const Study& study);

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

    Dialogs& dialogs_;
    std::ostream& console_;
    QPushButton* save_button_ = nullptr;
    PlotView* plot_ = nullptr;
    ExportArray planar_;
    std::string strin_;
    Model model_ = Model::fitted;
    Method method_ = Method::mc;
    std::optional<Study> source_;
    QAction* compare_action_ = nullptr;
    QAction* over_time_action_ = nullptr;
    ExportMenu exports_;
    ExportArray errors_;        ///< (distance, standard error) of the shown profile
    std::string numbers_json_;  ///< the report's numbers; empty without a source
    QCPGraph* comparison_line_ = nullptr;
    bool crack_ = false;  ///< whether planar_ is the profile across a crack
};

}  // namespace kelvarin
