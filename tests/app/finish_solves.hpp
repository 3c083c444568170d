// Waiting in a test for the Solves a window started: the models run on workers while the event
// loop goes on, so a test lets the loop run until every Solve has ended and filled its window.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

#include "app/widgets/solve_progress.hpp"

namespace kelvarin::testing {

/// Runs the event loop (and the deletions it queues) until no Solve is running. False when one
/// still runs after `timeout_ms`.
inline bool finish_solves(int timeout_ms = 600000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (running_solves() == 0) break;
        if (clock.elapsed() > timeout_ms) return false;
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
    return true;
}

}  // namespace kelvarin::testing
