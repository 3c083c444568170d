// How a front end runs the models of a report: trace, threads, progress and cancellation, and
// the options of each planned model run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/run/batches.hpp"
#include "model/run/run_options.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// Options of one report computation. The seed is the study's.
struct ReportRunOptions {
    /// Console trace of the report and its model runs; nullptr (the default) writes nothing.
    std::ostream* trace = nullptr;
    /// Worker threads of each model run; 0 means every core.
    unsigned threads = 0;
    /// Called as the report proceeds with the index of the running model run in the report's
    /// plan and the fraction of that run done (0 to 1); each run reports 0 as it starts. May be
    /// called from a worker thread; must be cheap and thread-safe.
    std::function<void(std::size_t run, double fraction)> progress;
    /// When it becomes true, the computation stops as soon as it can and gives no report.
    const std::atomic<bool>* cancel = nullptr;
};

/// The base seed of a report of `study`: its seed, or one drawn from the system's entropy.
std::uint64_t report_seed(const Study& study);

/// Options of model run `index` of a plan, `run`, of a report whose base seed is `base_seed`:
/// the report's trace, threads and cancel flag, the run's seed, and progress reported under
/// `index`. Reports the run's start at once.
RunOptions model_run_options(const ReportRunOptions& options, std::uint64_t base_seed,
                             const PlannedRun& run, std::size_t index);

/// `run` with its chunk records going to `batches`, from which the report takes the run's
/// statistical errors.
inline RunOptions record_batches(RunOptions run, RunBatches& batches) {
    run.batches = &batches;
    return run;
}

/// Options of the Monte Carlo run of line j of the `n` lines of planned run `index`, from the
/// planned run's options `run`: an entry of one line runs as it always ran; line j of several
/// takes the seed derive_seed(run.seed, j) and its share of the run's progress.
RunOptions line_run_options(RunOptions run, const ReportRunOptions& options, std::size_t index,
                            std::size_t j, std::size_t n);

/// True once the report's cancel flag is set.
bool report_cancelled(const ReportRunOptions& options);

/// The text that names run `index` of `plan` for a study of `entries` entries, as progress
/// displays show it: "Spherical model: entry 3 of 12".
std::string progress_text(const std::vector<PlannedRun>& plan, std::size_t index,
                          std::size_t entries);

}  // namespace kelvarin
