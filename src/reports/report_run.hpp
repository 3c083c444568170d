// How a front end runs the models of a report: seed, trace, threads, progress, cancellation.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>

#include "inventory/entry_log.hpp"
#include "model/run/batches.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin {

/// Options of one report computation.
struct ReportRunOptions {
    /// Base seed; model run k of the report (k = 0, 1, … in run order) uses derive_seed(seed, k).
    /// Without one, a base seed is drawn from the system's entropy once per report.
    std::optional<std::uint64_t> seed;
    /// Console trace of the report and its model runs; nullptr silences it.
    std::ostream* trace = &std::cout;
    /// Worker threads of each model run; 0 means every core.
    unsigned threads = 0;
    /// Called during each model run with the model's name ("Planar model", "Crack model",
    /// "Spherical model"), the 1-based entry number, the number of entries and the fraction of
    /// that run done (0 to 1). May be called from a worker thread; must be cheap and thread-safe.
    std::function<void(std::string_view model, int entry, int entries, double fraction)> progress;
    /// When it becomes true, the computation stops as soon as it can and gives no report.
    const std::atomic<bool>* cancel = nullptr;
};

/// Options of model run `k` of a report whose base seed is `base_seed`: the report's trace,
/// threads and cancel flag, seed derive_seed(base_seed, k), and progress reported under
/// `model` for entry `entry` of `entries`.
RunOptions model_run_options(const ReportRunOptions& options, std::uint64_t base_seed,
                             std::uint64_t k, std::string_view model, int entry, int entries);

/// `run` with its chunk records going to `batches`, from which the report takes the run's
/// statistical errors.
inline RunOptions record_batches(RunOptions run, RunBatches& batches) {
    run.batches = &batches;
    return run;
}

/// Sum of all 100 slots of an inventory array in slot order. The reports' validations and total
/// activities read every slot, not only the logged entries.
double slot_sum(const std::array<double, kInventorySlots>& values);

/// The first fault that both reports' validations find in the logged entries, as the text of
/// its error box: `not_logged` when the isotope or unit menu still shows its prompt, then the
/// message for a zero sum of energies, then that for a zero sum of activities; nullptr when
/// there is none.
const char* logged_entries_error(const InputControls& controls, const Inventory& inventory,
                                 const char* not_logged);

/// The message of a Solve whose decay-count field holds no whole number from 1 to
/// kMaxDecayThousands.
inline constexpr const char* kDecaysMessage =
    "  Error: Please give the decays to simulate as a whole number of thousands, 1 to 1000000000";

/// True once the report's cancel flag is set.
bool report_cancelled(const ReportRunOptions& options);

/// The base seed of a report: the given one, or one drawn from the system's entropy.
std::uint64_t report_seed(const ReportRunOptions& options);

}  // namespace kelvarin
