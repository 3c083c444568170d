// Benchmarks of decay with ingrowth: a history's activities and integrals for an inventory of
// every catalogue nuclide, per time, and the worst time (all 53 binary digits set).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/decay.hpp"
#include "inventory/decay_data.hpp"

namespace {

using namespace kelvarin;

/// 1 Bq/g of each of the 74 catalogue nuclides.
DecayingInventory catalogue_inventory() {
    std::vector<double> initial(decay_nuclides().size(), 0.0);
    for (const Nuclide& entry : NUCLIDES) {
        std::string name;
        for (char c : entry.text)
            if (c != ' ') name += c;
        initial[*find_nuclide(name)] = 1.0;
    }
    return DecayingInventory(std::move(initial));
}

/// The times of a history "1y..1e6y:50".
std::vector<double> history_times() {
    std::vector<double> t;
    for (int k = 0; k < 50; ++k) t.push_back(kSecondsPerYear * std::pow(10.0, 6.0 * k / 49.0));
    return t;
}

// Activities of every nuclide at each of a history's 50 times; items are times.
void BM_DecayHistoryActivities(benchmark::State& state) {
    const DecayingInventory inventory = catalogue_inventory();
    const std::vector<double> times = history_times();
    (void)inventory.activities(1.0);  // the tables are built once per program, not timed
    for (auto _ : state)
        for (double t : times) benchmark::DoNotOptimize(inventory.activities(t).data());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(times.size()));
}
BENCHMARK(BM_DecayHistoryActivities)->Unit(benchmark::kMicrosecond);

// Integrals between a history's consecutive times; items are intervals.
void BM_DecayHistoryIntegrals(benchmark::State& state) {
    const DecayingInventory inventory = catalogue_inventory();
    const std::vector<double> times = history_times();
    (void)inventory.activities(1.0);
    for (auto _ : state)
        for (std::size_t k = 1; k < times.size(); ++k)
            benchmark::DoNotOptimize(
                inventory.integrated_activities(times[k - 1], times[k]).data());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(times.size() - 1));
}
BENCHMARK(BM_DecayHistoryIntegrals)->Unit(benchmark::kMicrosecond);

// The dearest time: (2^53 − 1) × 2^-28 s, about 1.07 y, has all 53 binary digits set.
void BM_DecayAllDigitsTime(benchmark::State& state) {
    const DecayingInventory inventory = catalogue_inventory();
    const double t = std::ldexp(std::ldexp(1.0, 53) - 1.0, -28);
    (void)inventory.activities(1.0);
    for (auto _ : state) benchmark::DoNotOptimize(inventory.activities(t).data());
}
BENCHMARK(BM_DecayAllDigitsTime)->Unit(benchmark::kMicrosecond);

}  // namespace
