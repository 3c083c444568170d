// A computation on a worker thread, watched from the thread that called it from Python.
#include "python/interruptible.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelvarin::python {

namespace py = pybind11;

void run_interruptible(const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const py::object& progress, ProgressState& state,
                       const std::function<std::string(std::size_t run)>& text_of) {
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr work_error;
    // The exception that stops the run from Python's side: a KeyboardInterrupt or the callback's.
    std::exception_ptr python_error;

    // Hands the latest progress to the callback; needs the GIL.
    const auto report = [&] {
        if (progress.is_none() || !state.fresh.exchange(false)) return;
        progress(state.done.load(), text_of(state.run.load()));
    };

    {
        py::gil_scoped_release without_gil;
        std::thread worker([&] {
            try {
                work(cancel);
            } catch (...) {
                work_error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(kPollPeriod_ms),
                                  [&] { return done; })) {
            if (python_error) continue;  // cancelled: wait for the worker to stop
            lock.unlock();
            {
                py::gil_scoped_acquire gil;
                try {
                    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                    report();
                } catch (...) {
                    python_error = std::current_exception();
                    cancel.store(true);
                }
            }
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    if (python_error) std::rethrow_exception(python_error);
    if (work_error) std::rethrow_exception(work_error);
    report();  // the last report, so that a progress display ends where the run did
}

}  // namespace kelvarin::python
