// The progress of a running Solve, its dialog, and the worker that runs the models.
#include "app/widgets/solve_progress.hpp"

#include <QCloseEvent>
#include <QApplication>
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
#include <new>
#include <utility>

#include "app/window_titles.hpp"
#include "inventory/dialogs.hpp"

namespace kelvarin {

std::vector<std::string> run_labels(const std::vector<PlannedRun>& plan, std::size_t entries) {
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < plan.size(); ++i) labels.push_back(progress_text(plan, i, entries));
    return labels;
}

SolveProgress::SolveProgress(std::vector<std::string> labels) : labels_(std::move(labels)) {}

void SolveProgress::report(std::size_t run, double fraction) {
    const std::lock_guard lock(mutex_);
    if (run < current_ || run >= labels_.size()) return;
    current_ = run;
    const double done = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const double overall = (static_cast<double>(run) + done) / static_cast<double>(labels_.size());
    overall_ = std::max(overall_, overall);
}

SolveProgress::Snapshot SolveProgress::snapshot() const {
    const std::lock_guard lock(mutex_);
    if (labels_.empty()) return {};
    return {labels_[current_], overall_, current_};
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
    const int steps = std::clamp(static_cast<int>(std::lround(snapshot.overall * kBarSteps)), 1,
                                 kBarSteps);
    // Past the first step QProgressDialog shows itself once the job has run kShowAfterMs. Once
    // shown, its setValue runs a nested event loop (it is modal), in which the job could end and
    // delete the dialog under it: the bar is set directly instead.
    if (isVisible()) {
        bar_->setValue(steps);
    } else {
        setValue(steps);
    }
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

std::atomic<int> running{0};

// Input that a running Solve keeps from every window but its progress dialog.
bool user_input(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

// One running job: its worker, its progress dialog, the input it holds back, and what ends it.
// A child of the window it fills, so that deleting the window cancels the job and waits for it.
class SolveJob final : public QObject {
  public:
    SolveJob(QWidget* owner, std::vector<std::string> labels,
             std::function<void(const ReportRunOptions&)> job,
             std::function<void(bool, std::exception_ptr)> done)
        : QObject(owner), owner_(owner), progress_(std::move(labels)), done_(std::move(done)) {
        ++running;
        dialog_ = new SolveProgressDialog(owner);
        connect(dialog_, &SolveProgressDialog::cancel_requested, this, [this] { stop(); });
        if (owner != nullptr) owner->installEventFilter(this);
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { stop(); });
        connect(&watcher_, &QFutureWatcher<void>::finished, this, [this] { end(); });

        // The worker reports from its threads; the dialog follows on this thread, once per
        // change of label or bar step, through queued calls on the watcher (dropped with it).
        options_.cancel = &cancel_;
        options_.progress = [this, last = std::make_shared<std::atomic<long>>(-1)](
                                std::size_t run, double fraction) {
            progress_.report(run, fraction);
            const SolveProgress::Snapshot now = progress_.snapshot();
            const long key = std::lround(now.overall * SolveProgressDialog::kBarSteps) +
                             (SolveProgressDialog::kBarSteps + 1L) * static_cast<long>(now.run);
            if (last->exchange(key) == key) return;
            QMetaObject::invokeMethod(
                &watcher_,
                [this] {
                    if (dialog_) dialog_->show_progress(progress_.snapshot());
                },
                Qt::QueuedConnection);
        };
        watcher_.setFuture(QtConcurrent::run([this, job = std::move(job)] {
            try {
                job(options_);
            } catch (...) {
                error_ = std::current_exception();
            }
        }));
    }

    ~SolveJob() override {
        // The window it fills is going: the models stop within a few tracks, and nothing waits
        // for their result.
        cancel_.store(true);
        watcher_.disconnect(this);
        watcher_.waitForFinished();
        delete dialog_.data();
        --running;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
            stop();
            return false;
        }
        if (!user_input(event->type())) return false;
        // The dialog and what it holds take input; nothing else does until the job has ended.
        for (QObject* o = watched; o != nullptr; o = o->parent())
            if (o == dialog_) return false;
        return true;
    }

  private:
    void stop() {
        stopped_ = true;
        cancel_.store(true);
    }

    void end() {
        qApp->removeEventFilter(this);
        if (owner_) owner_->removeEventFilter(this);
        // Deleted once control is back in the loop that called this, never under a call of its
        // own that is still running.
        if (SolveProgressDialog* dialog = dialog_.data()) {
            dialog_ = nullptr;
            dialog->hide();
            dialog->deleteLater();
        }
        const bool ran = !stopped_ && !cancel_.load() && owner_ && owner_->isVisible();
        auto done = std::move(done_);
        const std::exception_ptr error = error_;
        deleteLater();
        if (done) done(ran, error);
    }

    QPointer<QWidget> owner_;
    SolveProgress progress_;
    std::function<void(bool, std::exception_ptr)> done_;
    QPointer<SolveProgressDialog> dialog_;
    QFutureWatcher<void> watcher_;
    ReportRunOptions options_;
    std::atomic<bool> cancel_{false};
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace

void start_solve(QWidget* owner, std::vector<std::string> labels,
                 std::function<void(const ReportRunOptions&)> job,
                 std::function<void(bool ran, std::exception_ptr error)> done) {
    new SolveJob(owner, std::move(labels), std::move(job), std::move(done));
}

int running_solves() {
    return running.load();
}

void report_failure(Dialogs& dialogs, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        dialogs.error(kSolveFailedTitle, "There is not enough memory for this run.");
    } catch (const std::exception& e) {
        dialogs.error(kSolveFailedTitle, std::string("The run failed: ") + e.what());
    } catch (...) {
        dialogs.error(kSolveFailedTitle, "The run failed.");
    }
}

}  // namespace kelvarin
