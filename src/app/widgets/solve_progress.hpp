// A running Solve: its model runs in order, the progress dialog that shows them, and the worker
// that runs the models while the event loop goes on.
#pragma once

#include <QProgressDialog>
#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_run.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvarin {

/// One model run of a Solve: the model's name as the report computation reports it
/// ("Planar model", "Crack model", "Spherical model") and its 1-based entry of `entries`.
struct SolveRun {
    std::string model;
    int entry = 1;
    int entries = 1;
    bool operator==(const SolveRun&) const = default;
};

/// The runs of a planar Solve in the order compute_planar makes them: the planar model once per
/// entry, and with the crack box ticked the crack model and the planar model once more per entry.
std::vector<SolveRun> planar_solve_runs(int entries, bool crack);

/// The runs of a spherical Solve in the order compute_spherical makes them: the spherical model
/// once per entry, then the planar model once per entry.
std::vector<SolveRun> spherical_solve_runs(int entries);

/// The text that names a run, such as "Spherical model: entry 3 of 12".
std::string progress_label(const SolveRun& run);

/// Where a Solve stands, fed by the report computation's progress callback (from any thread)
/// and read by the dialog on the event-loop thread. The bar covers the whole job:
/// (runs done + fraction of the current run) / runs in all, never moving backwards.
class SolveProgress {
  public:
    /// `runs` in the order they will be reported; the first one is shown before any report.
    explicit SolveProgress(std::vector<SolveRun> runs);

    /// A progress report of the computation: `fraction` (0 to 1) of the run of `model` for
    /// `entry` of `entries`. A report that matches no run at or after the current one is
    /// ignored. Thread-safe.
    void report(std::string_view model, int entry, int entries, double fraction);

    /// What the dialog shows: the current run's label and the fraction of the whole job.
    struct Snapshot {
        std::string label;
        double overall = 0.0;  ///< 0 to 1
        std::size_t run = 0;   ///< index of the current run
    };
    /// The current state. Thread-safe.
    Snapshot snapshot() const;

  private:
    std::vector<SolveRun> runs_;
    mutable std::mutex mutex_;
    std::size_t current_ = 0;
    double overall_ = 0.0;
};

/// The progress dialog of a Solve: which model and entry is running, a bar across the whole job
/// and Cancel. Modal to the whole application, so that no window takes input while the models
/// run, and shown only once a Solve has run for kShowAfterMs. Closing it or pressing Escape asks
/// for cancellation like Cancel; the dialog itself stays up until the caller removes it, so that
/// input stays blocked while the models wind down.
class SolveProgressDialog final : public QProgressDialog {
    Q_OBJECT
  public:
    /// Bar steps of the whole job.
    static constexpr int kBarSteps = 1000;
    /// How long a Solve may run before its dialog shows: short jobs finish without a flash.
    static constexpr int kShowAfterMs = 300;

    explicit SolveProgressDialog(QWidget* parent);

    /// Shows `snapshot`: its label and its overall fraction on the bar.
    void show_progress(const SolveProgress::Snapshot& snapshot);

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancel_button() const { return cancel_; }

  signals:
    /// The user asked to stop the models (Cancel, Escape or closing the dialog). Emitted once.
    void cancel_requested();

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void request_cancel();

    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancel_requested_ = false;
};

/// Runs `job` on a worker of Qt's thread pool (QtConcurrent) while the event loop goes on, and
/// returns when the worker has ended; the job is waited for on every path. `job` gets
/// ReportRunOptions whose progress feeds `progress` and whose cancel flag it must honour; trace,
/// seed and threads are the defaults.
///
/// A short job ends before any dialog shows; meanwhile windows repaint but take no input. A
/// longer one shows a SolveProgressDialog over `report_window`. The run is cancelled when the
/// user cancels, when `report_window` is closed or deleted (as when the start window closes), or
/// when the event loop is told to quit; the function then waits, taking no input, until the
/// models have stopped. Returns true only when `job` ran to its end without being cancelled.
/// An exception thrown by `job` is thrown again here once the job has ended.
bool run_solve(QWidget* report_window, SolveProgress& progress,
               const std::function<void(const ReportRunOptions&)>& job);

}  // namespace kelvarin
