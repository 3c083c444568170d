// A computation on a worker thread, watched from the thread that called it from Python.
#include "python/interruptible.hpp"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvarin::python {

namespace py = pybind11;

namespace {

// A thread that runs computations one after another, kept for the life of the process. A thread
// made for each run takes its memory from an allocator arena that is trimmed when the thread
// ends, so every run faulted its pages in anew: a fifth more time for a study of 10^5 decays.
class Worker {
  public:
    Worker() : thread_([this] { loop(); }) { thread_.detach(); }

    /// Runs `job` here; the future is ready once it has returned.
    std::future<void> run(std::function<void()> job) {
        std::promise<void> promise;
        std::future<void> ended = promise.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            job_ = std::move(job);
            promise_ = std::move(promise);
            posted_ = true;
        }
        posted_cv_.notify_one();
        return ended;
    }

  private:
    [[noreturn]] void loop() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            posted_cv_.wait(lock, [this] { return posted_; });
            std::function<void()> job = std::move(job_);
            std::promise<void> promise = std::move(promise_);
            posted_ = false;
            lock.unlock();
            job();
            promise.set_value();
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_cv_;
    std::function<void()> job_;
    std::promise<void> promise_;
    bool posted_ = false;
    std::thread thread_;  // last: it starts once the members it reads exist
};

// Idle workers, one per computation that ran at the same time (Python threads may each run one).
// They are never destroyed: their threads wait for work until the process ends. A process forked
// from this one has none of their threads and starts its own.
std::mutex pool_mutex;
std::vector<Worker*> idle_workers;
pid_t pool_pid = 0;

Worker* take_worker() {
    const std::lock_guard<std::mutex> lock(pool_mutex);
    if (pool_pid != ::getpid()) {
        idle_workers.clear();
        pool_pid = ::getpid();
    }
    if (idle_workers.empty()) return new Worker;
    Worker* worker = idle_workers.back();
    idle_workers.pop_back();
    return worker;
}

void give_back(Worker* worker) {
    const std::lock_guard<std::mutex> lock(pool_mutex);
    if (pool_pid == ::getpid()) idle_workers.push_back(worker);
}

}  // namespace

void run_interruptible(const std::function<void(const std::atomic<bool>& cancel)>& work,
                       const py::object& progress, ProgressState& state,
                       const std::function<std::string(std::size_t run)>& text_of) {
    std::atomic<bool> cancel{false};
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
        Worker* worker = take_worker();
        const std::future<void> ended = worker->run([&] {
            try {
                work(cancel);
            } catch (...) {
                work_error = std::current_exception();
            }
        });
        while (ended.wait_for(std::chrono::milliseconds(kPollPeriod_ms)) !=
               std::future_status::ready) {
            if (python_error) continue;  // cancelled: wait for the worker to stop
            py::gil_scoped_acquire gil;
            try {
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
                report();
            } catch (...) {
                python_error = std::current_exception();
                cancel.store(true);
            }
        }
        give_back(worker);
    }
    if (python_error) std::rethrow_exception(python_error);
    if (work_error) std::rethrow_exception(work_error);
    report();  // the last report, so that a progress display ends where the run did
}

}  // namespace kelvarin::python
