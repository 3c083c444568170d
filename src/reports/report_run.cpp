// Options of the model runs of a report: derived seeds and progress under the model's name.
#include "reports/report_run.hpp"

#include "model/random.hpp"

namespace kelvarin {

double slot_sum(const std::array<double, kInventorySlots>& values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

bool report_cancelled(const ReportRunOptions& options) {
    return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

std::uint64_t report_seed(const ReportRunOptions& options) {
    return options.seed ? *options.seed : entropy_seed();
}

RunOptions model_run_options(const ReportRunOptions& options, std::uint64_t base_seed,
                             std::uint64_t k, std::string_view model, int entry, int entries) {
    RunOptions run;
    run.seed = derive_seed(base_seed, k);
    run.trace = options.trace;
    run.threads = options.threads;
    run.cancel = options.cancel;
    if (options.progress) {
        run.progress = [progress = options.progress, model, entry, entries](std::int64_t done,
                                                                            std::int64_t all) {
            progress(model, entry, entries,
                     all > 0 ? static_cast<double>(done) / static_cast<double>(all) : 1.0);
        };
    }
    return run;
}

}  // namespace kelvarin
