// The progress of a running Solve, its dialog, and the worker thread that runs the models.
#include "app/widgets/solve_progress.hpp"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <utility>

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
    return {progress_label(runs_[current_]), overall_};
}

SolveProgressDialog::SolveProgressDialog(QWidget* parent)
    : QDialog(parent),
      label_(new QLabel),
      bar_(new QProgressBar),
      cancel_(new QPushButton(QStringLiteral("Cancel"))) {
    setObjectName(QStringLiteral("solve_progress"));
    setWindowModality(Qt::ApplicationModal);
    label_->setObjectName(QStringLiteral("progress_label"));
    bar_->setObjectName(QStringLiteral("progress_bar"));
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &SolveProgressDialog::request_cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    // Wide enough that a longer label does not resize the dialog as the entries go by.
    setMinimumWidth(380);
}

void SolveProgressDialog::show_progress(const SolveProgress::Snapshot& snapshot) {
    const QString text = QString::fromStdString(snapshot.label);
    if (label_->text() != text) label_->setText(text);
    const int steps = static_cast<int>(std::lround(snapshot.overall * kBarSteps));
    bar_->setValue(std::clamp(steps, 0, kBarSteps));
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

// How long a Solve may run before its dialog shows: short jobs finish without a flash.
constexpr qint64 kQuietMs = 300;
// How often the event-loop thread looks at the worker and refreshes the dialog.
constexpr int kPollMs = 25;

// Runs the event loop with `flags` until `done()` holds, looking every kPollMs and calling
// `tick` first. Also returns when the loop is told to quit from outside (the application is
// quitting). Returns done().
bool run_events_until(const std::function<bool()>& done, QEventLoop::ProcessEventsFlags flags,
                      const std::function<void()>& tick = {}) {
    if (done()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kPollMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (tick) tick();
        if (done()) loop.quit();
    });
    timer.start();
    loop.exec(flags);
    return done();
}

// The worker thread of a Solve; joining it is the last thing that happens to it on every path,
// after it has been asked to stop.
class Worker {
  public:
    Worker(std::atomic<bool>& cancel, std::function<void()> body) : cancel_(cancel) {
        thread_ = std::thread([this, body = std::move(body)] {
            try {
                body();
            } catch (...) {
                error_ = std::current_exception();
            }
            finished_.store(true, std::memory_order_release);
        });
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { join(); }

    bool finished() const { return finished_.load(std::memory_order_acquire); }

    /// Stops the models and waits for them; then rethrows what the job threw.
    void join() {
        if (!thread_.joinable()) return;
        if (!finished()) cancel_.store(true);
        thread_.join();
    }
    std::exception_ptr error() const { return error_; }

  private:
    std::atomic<bool>& cancel_;
    std::atomic<bool> finished_{false};
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace

bool run_solve(QWidget* report_window, SolveProgress& progress,
               const std::function<void(const ReportRunOptions&)>& job) {
    std::atomic<bool> cancel{false};
    ReportRunOptions options;
    options.cancel = &cancel;
    options.progress = [&progress](std::string_view model, int entry, int entries,
                                   double fraction) {
        progress.report(model, entry, entries, fraction);
    };

    const QPointer<QWidget> window(report_window);
    const auto window_gone = [&] { return window.isNull() || !window->isVisible(); };
    QPointer<SolveProgressDialog> dialog;
    bool stop = false;  // cancelled by the user, or the report window went away

    Worker worker(cancel, [&] { job(options); });

    // A short job ends here: windows repaint meanwhile, and input waits until it is done.
    QElapsedTimer quiet;
    quiet.start();
    const bool quiet_over = run_events_until(
        [&] { return worker.finished() || window_gone() || quiet.elapsed() >= kQuietMs; },
        QEventLoop::ExcludeUserInputEvents);
    if (!quiet_over || window_gone()) stop = true;

    if (!stop && !worker.finished()) {
        dialog = new SolveProgressDialog(window);
        QObject::connect(dialog, &SolveProgressDialog::cancel_requested, dialog,
                         [&stop] { stop = true; });
        dialog->show_progress(progress.snapshot());
        dialog->show();
        const auto refresh = [&] {
            if (dialog) dialog->show_progress(progress.snapshot());
        };
        const bool ended =
            run_events_until([&] { return worker.finished() || stop || window_gone(); },
                             QEventLoop::AllEvents, refresh);
        if (!ended || window_gone()) stop = true;
    }

    if (stop && !worker.finished()) {
        cancel.store(true);
        // The models stop within a few tracks; until then nothing but repainting happens.
        run_events_until([&] { return worker.finished(); }, QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    delete dialog.data();
    if (worker.error()) std::rethrow_exception(worker.error());
    return !stop && !cancel.load();
}

}  // namespace kelvarin
