// The spherical report window ("Full Report") and the Solve of a spherical input window.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/report_exports.hpp"
#include "reports/csv_export.hpp"
#include "reports/spherical_report.hpp"

class QAction;
class QCPGraph;
class QPushButton;
class QToolButton;

namespace kelvarin {

class Dialogs;
class PlotView;

class SphericalReportWindow;

/// Solve of a spherical input window: opens a report window of `study` (valid, seeded) owned by
/// `master`, runs its models on a worker under the progress dialog with Cancel (start_solve),
/// their trace going to `console`, and returns at once; the window is filled when the models
/// end. A cancelled or failed run closes its unfilled window (a failure with an error box
/// through `dialogs`) and changes nothing else.
SphericalReportWindow* spherical_results_window(const Study& study, Dialogs& dialogs,
                                                QWidget* master, std::ostream& console);

/// The spherical report: three plots side by side (mean energy deposition per alpha, dose rate
/// per particle, the standardised profile beside the planar model's), each line with its band of
/// ± 2 standard errors, the properties, the dosimetry results with their relative errors, the
/// radiolysis rates in two columns, and Save. A top-level window of 1450 × 875 pixels, owned by
/// its master and deleted when closed. Each plot has the navigation toolbar and keys of the
/// Linear Report's, but for "± 2σ": the one control the plots share is "± 2σ" beside Save, which
/// shows or hides the bands of all three, as does the key e over any of them.
///
/// Built in two stages: the constructor makes the shell (white background, title bar with
/// Save), fill() the rest once the models have run.
class SphericalReportWindow : public QWidget {
    Q_OBJECT
  public:
    /// The shell. `dialogs` serves Save and must outlive the window.
    SphericalReportWindow(Dialogs& dialogs, QWidget* master);

    /// Builds the plots and panels from `report` and keeps the three profiles and name texts
    /// that Save exports. Call once.
    void fill(const SphericalReport& report);

    /// Save: exports the energy deposition, the per-particle profile and the standardised
    /// profile, in that order, each through its own save dialog; a cancelled dialog skips only
    /// its file.
    void savepress();

    /// The three plots, first to third; nullptr before fill().
    const std::array<PlotView*, 3>& plots() const { return plots_; }
    QPushButton* save_button() const { return save_button_; }
    /// Export, beside "± 2σ": the report's numbers as JSON (with a source) and the standard errors
    /// of its three profiles as "_stderr" CSVs, as the command line writes them.
    const ExportMenu& exports() const { return exports_; }
    /// "± 2σ": checked while the bands of the three plots are shown; its button stands beside
    /// Save.
    QAction* bands_action() const { return bands_action_; }
    QToolButton* bands_button() const { return bands_button_; }

    /// What the Solve ran on: its study, seed included. With it, fill() gives the window
    /// "Compare with …" (the other model's profiles for the same entries and seed, computed the
    /// first time they are asked for, under the progress dialog), shows the seed under the
    /// properties, and gives the window "Over time…" for the study's entries, setup and seed.
    /// Call before fill().
    void set_source(const Study& study);
    /// The comparison action; nullptr without a source.
    QAction* compare_action() const { return compare_action_; }
    /// "Over time…"; nullptr without a source.
    QAction* over_time_action() const { return over_time_action_; }

  private:
    void compare(bool shown);
    /// The three plots with their bands, notes and report buttons, drawn.
    void build_plots(const SphericalReport& report, const SphericalTexts& t);
    void fill_properties(const SphericalTexts& t, QWidget* properties);
    void fill_dosimetry(const SphericalTexts& t, QWidget* dosimetry);
    void fill_radiolysis(const SphericalTexts& t);
    /// What Save and Export write: enables them and keeps the errors and the numbers.
    void keep_exports(const SphericalReport& report);


    Dialogs& dialogs_;
    QPushButton* save_button_ = nullptr;
    QAction* bands_action_ = nullptr;
    QToolButton* bands_button_ = nullptr;
    std::array<PlotView*, 3> plots_{};
    ExportArray dEdxsave_, partic_, useless_;
    std::string A_dE_dx_, par_, fixv_;
    Model model_ = Model::fitted;
    Method method_ = Method::mc;
    std::optional<Study> source_;
    QAction* compare_action_ = nullptr;
    QAction* over_time_action_ = nullptr;
    ExportMenu exports_;
    std::array<ExportArray, 3> errors_;  ///< (distance, standard error) of each profile
    std::string numbers_json_;           ///< the report's numbers; empty without a source
    std::array<QCPGraph*, 3> comparison_lines_{};
};

}  // namespace kelvarin
