// Running a long computation from Python: off the GIL on a thread of its own, while the calling
// thread watches for Ctrl-C and hands the computation's progress to a Python callback.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <pybind11/pybind11.h>

namespace kelvarin::python {

/// How often the waiting thread looks at Python's signals and the progress, ms: a Ctrl-C is
/// noticed within this, and the models stop within milliseconds of the cancel flag.
inline constexpr int kPollPeriod_ms = 50;

/// The latest progress a computation reported, written by its worker threads and read by the
/// thread that calls Python.
struct ProgressState {
    std::atomic<double> done{0.0};  ///< fraction of the whole computation, 0 to 1
    std::atomic<std::size_t> run{0};
    std::atomic<bool> fresh{false};  ///< set when reported, cleared when handed on
};

/// Runs `work(cancel)` on a worker thread (kept for later runs) with the GIL released. Meanwhile
/// the calling thread (which holds the GIL when this is called, and holds it again when it returns)
/// checks Python's signals every kPollPeriod_ms and, when `progress` is given (not None) and
/// `state` holds a new report, calls progress(done, text_of(run)). A KeyboardInterrupt (Ctrl-C) or
/// an exception from the callback sets `cancel`, waits for `work` to stop and is raised. An
/// exception from `work` is raised as it is.
void run_interruptible(const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const pybind11::object& progress, ProgressState& state,
                       const std::function<std::string(std::size_t run)>& text_of);

/// run_interruptible of a computation that gives a value.
template <class T, class Work>
T interruptible_value(Work work, const pybind11::object& progress, ProgressState& state,
                      const std::function<std::string(std::size_t run)>& text_of) {
    std::optional<T> value;
    run_interruptible([&](const std::atomic<bool>& cancel) { value.emplace(work(cancel)); },
                      progress, state, text_of);
    return std::move(*value);
}

}  // namespace kelvarin::python
