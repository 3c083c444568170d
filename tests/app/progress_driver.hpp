// Drives the progress dialog of a running Solve from a test, the way a user would.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/widgets/solve_progress.hpp"

namespace kelvarin {

/// Looks every 10 ms, from whatever event loop is running, for a SolveProgressDialog that is the
/// application's active modal widget; records what it shows and hands it to `act`. Clicking
/// Cancel through `click_cancel` notes when the click happened.
class ProgressDriver {
  public:
    /// What the dialog showed at one look.
    struct Look {
        std::string label;
        int bar = 0;
    };

    explicit ProgressDriver(std::function<void(ProgressDriver&, SolveProgressDialog&)> act = {})
        : act_(std::move(act)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

    /// Clicks the dialog's Cancel button (once) and starts the clock of the cancellation.
    void click_cancel(SolveProgressDialog& dialog) {
        if (cancel_clock_.isValid()) return;
        cancel_clock_.start();
        QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
    }

    /// Milliseconds since Cancel was clicked; -1 when it never was.
    qint64 ms_since_cancel() const {
        return cancel_clock_.isValid() ? cancel_clock_.elapsed() : -1;
    }

    /// Every look at the dialog while it was up, in order.
    const std::vector<Look>& looks() const { return looks_; }

  private:
    void look() {
        auto* dialog = qobject_cast<SolveProgressDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        looks_.push_back({dialog->label()->text().toStdString(), dialog->bar()->value()});
        if (act_) act_(*this, *dialog);
    }

    std::function<void(ProgressDriver&, SolveProgressDialog&)> act_;
    QTimer timer_;
    QElapsedTimer cancel_clock_;
    std::vector<Look> looks_;
};

}  // namespace kelvarin
