// Benchmarks of the reference model's exact (quadrature) profiles, one alpha line on one core
// each, and of what the Monte Carlo method of the same model needs for 0.1 % per layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "model/reference/exact.hpp"
#include "model/reference/planar.hpp"
#include "model/run/batches.hpp"

namespace {

using namespace kelvarin;

constexpr double kAm241 = 5.47905653355526;  // MeV
constexpr double kPo212 = 8.7849;            // MeV
constexpr double kActivity = 5e8;            // Bq/g

void BM_ExactPlanar(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::exact_planar_dose(kAm241, kActivity, 1000));
    state.SetLabel("Am-241, 1000 layers");
}

void BM_ExactCrack(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            reference::exact_crack_dose(kAm241, kActivity, 10, reference::Wall::far));
    }
    state.SetLabel("Am-241, width 10, far wall");
}

void BM_ExactSphere50(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(reference::exact_sphere(kAm241, 50));
    state.SetLabel("Am-241, R = 50");
}

void BM_ExactSphere10000(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(reference::exact_sphere(kPo212, 1e4));
    state.SetLabel("Po-212, R = 10000");
}

// The range tables and the transforms' twiddles are built on first use, before the timing.
void warm_up(const benchmark::State&) {
    benchmark::DoNotOptimize(reference::exact_sphere(kAm241, 50));
    benchmark::DoNotOptimize(reference::exact_sphere(kPo212, 1e4));
}

BENCHMARK(BM_ExactPlanar)->Unit(benchmark::kMillisecond)->Setup(warm_up);
BENCHMARK(BM_ExactCrack)->Unit(benchmark::kMillisecond)->Setup(warm_up);
BENCHMARK(BM_ExactSphere50)->Unit(benchmark::kMillisecond)->Setup(warm_up);
BENCHMARK(BM_ExactSphere10000)->Unit(benchmark::kMillisecond)->Setup(warm_up);

// The decays that the planar Monte Carlo (one thread) needs for a standard error of 0.1 % in
// every layer from 0 to 30 μm, and their time, from a run of 10⁶: standard errors fall as
// 1/√decays. Beside it the exact profile's time, and the ratio of the two.
void BM_MonteCarloToOneInAThousand(benchmark::State& state) {
    constexpr std::int64_t kDecays = 1000000;
    double mc_s = 0.0;
    double needed = 0.0;
    double exact_s = 1e30;
    for (auto _ : state) {
        RunBatches batches;
        RunOptions options;
        options.seed = 1;
        options.trace = nullptr;
        options.threads = 1;
        options.batches = &batches;
        const auto start = std::chrono::steady_clock::now();
        const reference::ProfileRun run =
            reference::planar_dose(kAm241, kActivity, kDecays, 1000, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::vector<double> errors = layer_standard_errors(batches);
        double worst = 0.0;
        for (std::size_t i = 0; i < 300; ++i) worst = std::max(worst, errors[i] / run.dose[i]);
        needed = static_cast<double>(kDecays) * (worst / 1e-3) * (worst / 1e-3);
        mc_s = seconds * needed / static_cast<double>(kDecays);
        for (int k = 0; k < 5; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(reference::exact_planar_dose(kAm241, kActivity, 1000));
            exact_s = std::min(
                exact_s,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    state.counters["decays_needed"] = needed;
    state.counters["mc_s"] = mc_s;
    state.counters["exact_ms"] = exact_s * 1e3;
    state.counters["mc_over_exact"] = mc_s / exact_s;
    state.SetLabel("Am-241 planar, 0-30 um");
}
BENCHMARK(BM_MonteCarloToOneInAThousand)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Setup(warm_up);

}  // namespace
