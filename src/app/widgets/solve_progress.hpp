// A running Solve: its model runs in order, the progress dialog that shows them, and the worker
// that runs the models while the event loop goes on, its end signalled, never waited for.
#pragma once

#include <QProgressDialog>
#include <QString>

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "reports/report_run.hpp"
#include "reports/study.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvarin {

class Dialogs;

/// The labels of the model runs of `plan` for a study of `entries` entries, in order, as the
/// progress dialog shows them ("Spherical model: entry 3 of 12").
std::vector<std::string> run_labels(const std::vector<PlannedRun>& plan, std::size_t entries);

/// Where a Solve stands, fed by the report computation's progress callback (from any thread)
/// and read by the dialog on the event-loop thread. The bar covers the whole job:
/// (runs done + fraction of the current run) / runs in all, never moving backwards.
class SolveProgress {
  public:
    /// The labels of the runs in the order they run; the first one is shown before any report.
    explicit SolveProgress(std::vector<std::string> labels);

    /// A progress report of the computation: `fraction` (0 to 1) of run `run`. A report of a run
    /// before the current one, or of none, is ignored. Thread-safe.
    void report(std::size_t run, double fraction);

    /// What the dialog shows: the current run's label and the fraction of the whole job.
    struct Snapshot {
        std::string label;
        double overall = 0.0;  ///< 0 to 1
        std::size_t run = 0;   ///< index of the current run
    };
    /// The current state. Thread-safe.
    Snapshot snapshot() const;

  private:
    std::vector<std::string> labels_;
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

/// Starts `job` on a worker of Qt's thread pool (QtConcurrent) and returns at once; the event
/// loop goes on. `job` gets ReportRunOptions whose progress feeds the dialog (runs named by
/// `labels`) and whose cancel flag it must honour; trace and threads are the defaults. Until the
/// job ends no window takes input: windows repaint, and a job that runs longer than
/// kShowAfterMs shows its SolveProgressDialog, modal to the application, over `owner`. The job is
/// cancelled when the user cancels, when `owner` (the window it fills) is closed or deleted, or
/// when the application is told to quit. Once it has ended, `done` runs on the event-loop thread
/// with true when the job ran to its end uncancelled, and with what the job threw (nothing
/// otherwise); never when `owner` was deleted, whose deletion waits for the job to end.
void start_solve(QWidget* owner, std::vector<std::string> labels,
                 std::function<void(const ReportRunOptions&)> job,
                 std::function<void(bool ran, std::exception_ptr error)> done);

/// Jobs started by start_solve that have not ended yet.
int running_solves();

/// Title of the error box of a job that failed.
inline constexpr const char* kSolveFailedTitle = "Solve failed";

/// Says in a kSolveFailedTitle box through `dialogs` why a job failed: not enough memory for a
/// std::bad_alloc, the exception's own text otherwise.
void report_failure(Dialogs& dialogs, std::exception_ptr error);

}  // namespace kelvarin
