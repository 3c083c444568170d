// The progress of a running Solve, its dialog, and the worker that runs the models.
#include "app/widgets/solve_progress.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "app/window_titles.hpp"

namespace kelvarin {

std::vector<SolveRun> planar_solve_runs(int entries, bool crack) {
    std::vector<SolveRun> runs;
    const auto add = [&](const char* model) {
        for (int e = 1; e <= entries; ++e) runs.push_back({model, e, entries});
    };
    add("Planar model");
    if (crack) {
        add("Crack model");
        add("Planar model");
    }
    return runs;
}

std::vector<SolveRun> spherical_solve_runs(int entries) {
    std::vector<SolveRun> runs;
    for (int e = 1; e <= entries; ++e) runs.push_back({"Spherical model", e, entries});
    for (int e = 1; e <= entries; ++e) runs.push_back({"Planar model", e, entries});
    return runs;
}

std::string progress_label(const SolveRun& run) {
    return run.model + ": entry " + std::to_string(run.entry) + " of " +
           std::to_string(run.entries);
}

SolveProgress::SolveProgress(std::vector<SolveRun> runs) : runs_(std::move(runs)) {}

void SolveProgress::report(std::string_view model, int entry, int entries, double fraction) {
    const std::lock_guard lock(mutex_);
    // The same model and entry come twice in a crack Solve (planar runs before and after the
    // crack runs), so a report belongs to the first matching run from the current one on.
    for (std::size_t i = current_; i < runs_.size(); ++i) {
        const SolveRun& run = runs_[i];
        if (run.model != model || run.entry != entry || run.entries != entries) continue;
        current_ = i;
        const double done = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
        const double overall = (static_cast<double>(i) + done) / static_cast<double>(runs_.size());
        overall_ = std::max(overall_, overall);
        return;
    }
}

SolveProgress::Snapshot SolveProgress::snapshot() const {
    const std::lock_guard lock(mutex_);
    if (runs_.empty()) return {};
    return {progress_label(runs_[current_]), overall_, current_};
}

SolveProgressDialog::SolveProgressDialog(QWidget* parent)
    // No cancel text: the dialog makes no button of its own, whose Escape shortcut would make
    // ours ambiguous.
    : QProgressDialog(QString(), QString(), 0, kBarSteps, parent),
      label_(new QLabel),
      bar_(new QProgressBar),
      cancel_(new QPushButton(QStringLiteral("Cancel"))) {
    setObjectName(QStringLiteral("solve_progress"));
    setWindowTitle(QString::fromUtf8(kSolvingTitle));
    setWindowModality(Qt::ApplicationModal);
    label_->setObjectName(QStringLiteral("progress_label"));
    bar_->setObjectName(QStringLiteral("progress_bar"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    setLabel(label_);
    setBar(bar_);
    setCancelButton(cancel_);
    // The dialog stays up after Cancel until the models have stopped: Cancel only asks. The
    // dialog's own connection to cancel() is made by name, so it is undone by name.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &SolveProgressDialog::request_cancel);
    setAutoReset(false);
    setAutoClose(false);
    setRange(0, kBarSteps);  // on the bar just set
    setMinimumDuration(kShowAfterMs);
    // Wide enough that a longer label does not resize the dialog as the entries go by.
    setMinimumWidth(380);
    // Starts the clock after which the dialog shows itself.
    setValue(0);
}

void SolveProgressDialog::show_progress(const SolveProgress::Snapshot& snapshot) {
    const QString text = QString::fromStdString(snapshot.label);
    if (label_->text() != text) setLabelText(text);
    const int steps = static_cast<int>(std::lround(snapshot.overall * kBarSteps));
    // Past the first step QProgressDialog shows itself once the job has run kShowAfterMs.
    setValue(std::clamp(steps, 1, kBarSteps));
}

void SolveProgressDialog::reject() {
    request_cancel();
}

void SolveProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    request_cancel();
}

void SolveProgressDialog::request_cancel() {
    if (cancel_requested_) return;
    cancel_requested_ = true;
    cancel_->setEnabled(false);
    emit cancel_requested();
}

namespace {

// Watches what ends the wait for a Solve from the event loop: the report window closing or
// going away, and the progress dialog showing itself.
class SolveWatch final : public QObject {
  public:
    SolveWatch(QWidget* window, QWidget* dialog) : window_(window), dialog_(dialog) {
        if (window_) {
            window_->installEventFilter(this);
            connect(window_, &QObject::destroyed, this, [this] { notify(); });
        }
        dialog_->installEventFilter(this);
    }
    bool window_gone() const { return window_.isNull() || !window_->isVisible(); }
    std::function<void()> changed;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if ((watched == window_ && (type == QEvent::Close || type == QEvent::Hide)) ||
            (watched == dialog_ && type == QEvent::Show)) {
            // After the event has been handled: a closed window is hidden only then.
            QMetaObject::invokeMethod(
                this, [this] { notify(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void notify() {
        if (changed) changed();
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> dialog_;
};

// Runs `loop` with `flags` unless `done()` already holds; gives done() afterwards. The loop also
// returns when the application is told to quit.
bool run_loop(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags,
              const std::function<bool()>& done) {
    if (!done()) loop.exec(flags);
    return done();
}

}  // namespace

bool run_solve(QWidget* report_window, SolveProgress& progress,
               const std::function<void(const ReportRunOptions&)>& job) {
    std::atomic<bool> cancel{false};
    std::exception_ptr error;
    const QPointer<SolveProgressDialog> dialog = new SolveProgressDialog(report_window);
    SolveWatch watch(report_window, dialog);
    QFutureWatcher<void> watcher;
    bool stop = false;              // cancelled by the user, or the report window went away
    QEventLoop* waiting = nullptr;  // the loop that waits now
    const auto wake = [&] {
        if (waiting != nullptr) waiting->quit();
    };
    const auto finished = [&] { return watcher.isFinished(); };

    // The worker reports from its threads; the dialog follows on this thread, once per change of
    // label or bar step, through queued calls on the watcher (dropped with it).
    ReportRunOptions options;
    options.cancel = &cancel;
    options.progress = [&progress, &watcher, &dialog,
                        last = std::make_shared<std::atomic<long>>(-1)](
                           std::string_view model, int entry, int entries, double fraction) {
        progress.report(model, entry, entries, fraction);
        const SolveProgress::Snapshot now = progress.snapshot();
        const long key = std::lround(now.overall * SolveProgressDialog::kBarSteps) +
                         (SolveProgressDialog::kBarSteps + 1L) * static_cast<long>(now.run);
        if (last->exchange(key) == key) return;
        QMetaObject::invokeMethod(
            &watcher,
            [&progress, &dialog] {
                if (dialog) dialog->show_progress(progress.snapshot());
            },
            Qt::QueuedConnection);
    };
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &watcher, wake);
    watch.changed = [&] {
        if (watch.window_gone()) stop = true;
        wake();
    };
    QObject::connect(dialog, &SolveProgressDialog::cancel_requested, dialog, [&] {
        stop = true;
        wake();
    });
    watcher.setFuture(QtConcurrent::run([&job, &options, &error] {
        try {
            job(options);
        } catch (...) {
            error = std::current_exception();
        }
    }));

    // Until the dialog shows itself, windows repaint but take no input.
    QEventLoop quiet;
    waiting = &quiet;
    const bool quiet_over = run_loop(quiet, QEventLoop::ExcludeUserInputEvents, [&] {
        return finished() || stop || (dialog && dialog->isVisible());
    });
    if (!quiet_over) stop = true;  // the application is quitting

    if (!stop && !finished()) {
        QEventLoop shown;
        waiting = &shown;
        if (!run_loop(shown, QEventLoop::AllEvents, [&] { return finished() || stop; }))
            stop = true;
    }
    if (watch.window_gone()) stop = true;

    if (stop && !finished()) {
        cancel.store(true);
        // The models stop within a few tracks; until then nothing but repainting happens.
        QEventLoop wind_down;
        waiting = &wind_down;
        run_loop(wind_down, QEventLoop::ExcludeUserInputEvents, finished);
    }
    waiting = nullptr;
    watcher.waitForFinished();
    delete dialog.data();
    if (error) std::rethrow_exception(error);
    return !stop && !cancel.load();
}

}  // namespace kelvarin
