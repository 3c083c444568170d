// Options of the model runs of a report: derived seeds and progress under the model's name.
#include "reports/report_run.hpp"

#include "inventory/catalogue.hpp"
#include "model/run/random.hpp"

namespace kelvarin {

double slot_sum(const std::array<double, kInventorySlots>& values) {
    double sum = 0.0;
    for (const double v : values) sum += v;
    return sum;
}

const char* logged_entries_error(const InputControls& controls, const Inventory& inventory,
                                 const char* not_logged) {
    if (controls.isotope_text() == kIsotopePrompt || controls.unit_text() == kUnitPrompt)
        return not_logged;
    if (slot_sum(inventory.data_collector) == 0.0)
        return "  Error: Average Energy = 0, please correct this";
    if (slot_sum(inventory.activity_collector) == 0.0)
        return "  Error: Total Activity = 0, please correct this";
    return nullptr;
}

bool report_cancelled(const ReportRunOptions& options) {
    return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
}

std::uint64_t report_seed(const ReportRunOptions& options) {
    return options.seed ? *options.seed : drawn_seed();
}

RunOptions model_run_options(const ReportRunOptions& options, std::uint64_t base_seed,
                             std::uint64_t k, std::string_view model, int entry, int entries) {
    RunOptions run;
    run.seed = derive_seed(base_seed, k);
    run.trace = options.trace;
    run.threads = options.threads;
    run.cancel = options.cancel;
    if (options.progress) {
        // The run starts now: a progress display moves on to it at once, rather than showing the
        // previous run finished until this one's first chunk is done.
        options.progress(model, entry, entries, 0.0);
        run.progress = [progress = options.progress, model, entry, entries](std::int64_t done,
                                                                            std::int64_t all) {
            progress(model, entry, entries,
                     all > 0 ? static_cast<double>(done) / static_cast<double>(all) : 1.0);
        };
    }
    return run;
}

}  // namespace kelvarin
