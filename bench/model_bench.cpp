// Benchmarks of the transport model: the Bragg curve and the three Monte Carlo models.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/main.hpp"
#include "model/maincrack.hpp"
#include "model/mainsphere.hpp"

namespace {

constexpr double kAm241 = 5.47905653355526;  // MeV

// Arg: threads (0 = every core). Trace silenced, fixed seed.
kelvarin::RunOptions options_for(const benchmark::State& state) {
    kelvarin::RunOptions options;
    options.seed = 12345;
    options.trace = nullptr;
    options.threads = static_cast<unsigned>(state.range(0));
    return options;
}

void BM_Bragg(benchmark::State& state) {
    double x = 0.0;
    for (auto _ : state) {
        // Sweeps the fitted track so that no value is folded away.
        double sum = 0.0;
        for (int i = 0; i < 1000; ++i) sum += kelvarin::Bragg(x + 0.1 * i);
        benchmark::DoNotOptimize(sum);
        x = x == 0.0 ? 0.05 : 0.0;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Bragg);

void BM_PlanarDose(benchmark::State& state) {
    const auto options = options_for(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvarin::main::dose(kAm241, 5e8, 100000, 1000, options));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PlanarDose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrackDose(benchmark::State& state) {
    const auto options = options_for(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvarin::maincrack::dose(kAm241, 5e8, 100000, 100, options));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CrackDose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SphericalDose(benchmark::State& state) {
    const auto options = options_for(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvarin::mainsphere::spherical_dose(50, 100000, kAm241, options));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SphericalDose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
