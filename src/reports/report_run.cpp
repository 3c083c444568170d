// Options of the model runs of a report: their seeds from the plan, and progress by run.
#include "reports/report_run.hpp"

#include "model/run/random.hpp"

namespace kelvarin {

std::uint64_t report_seed(const Study& study) {
    return study.seed ? *study.seed : drawn_seed();
}

bool report_cancelled(const ReportRunOptions& options) {
    return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

RunOptions model_run_options(const ReportRunOptions& options, std::uint64_t base_seed,
                             const PlannedRun& planned, std::size_t index) {
    RunOptions run;
    run.seed = run_seed(planned, base_seed);
    run.trace = options.trace;
    run.threads = options.threads;
    run.cancel = options.cancel;
    if (options.progress) {
        // The run starts now: a progress display moves on to it at once, rather than showing the
        // previous run finished until this one's first chunk is done.
        options.progress(index, 0.0);
        run.progress = [progress = options.progress, index](std::int64_t done, std::int64_t all) {
            progress(index, all > 0 ? static_cast<double>(done) / static_cast<double>(all) : 1.0);
        };
    }
    return run;
}

RunOptions line_run_options(RunOptions run, const ReportRunOptions& options, std::size_t index,
                            std::size_t j, std::size_t n) {
    if (n <= 1) return run;
    run.seed = derive_seed(run.seed.value_or(drawn_seed()), j);
    if (options.progress) {
        run.progress = [progress = options.progress, index, j, n](std::int64_t done,
                                                                  std::int64_t all) {
            const double f = all > 0 ? static_cast<double>(done) / static_cast<double>(all) : 1.0;
            progress(index, (static_cast<double>(j) + f) / static_cast<double>(n));
        };
    }
    return run;
}

std::string progress_text(const std::vector<PlannedRun>& plan, std::size_t index,
                          std::size_t entries) {
    if (index >= plan.size()) return {};
    const PlannedRun& run = plan[index];
    return std::string(run_label(run.kind)) + ": entry " + std::to_string(run.entry + 1) +
           " of " + std::to_string(entries);
}

}  // namespace kelvarin
