// Benchmarks of the transport model: the Bragg curve, scalar and in vector lanes, the Monte Carlo
// models against their floor (the vector Bragg kernel on every core doing exactly as many
// evaluations as the run) and against the scalar reference path, and the model on the reference
// stopping data beside the fitted one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/fitted/crack.hpp"
#include "model/fitted/layer_kernels.hpp"
#include "model/fitted/layer_tracks.hpp"
#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/reference/crack.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/random.hpp"

namespace {

using namespace kelvarin;

constexpr double kAm241 = 5.47905653355526;  // MeV
constexpr double kPo212 = 8.7849;            // MeV
constexpr std::int64_t kDecays = 100000;
constexpr std::uint64_t kSeed = 12345;

RunOptions bench_options(unsigned threads, bool scalar) {
    RunOptions options;
    options.seed = kSeed;
    options.trace = nullptr;
    options.threads = threads;
    options.scalar_reference = scalar;
    return options;
}

double seconds_of(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- Bragg alone ----

void BM_BraggScalar(benchmark::State& state) {
    double x = 0.0;
    for (auto _ : state) {
        // Sweeps the fitted track so that no value is folded away.
        double sum = 0.0;
        for (int i = 0; i < 1000; ++i) sum += Bragg(x + 0.1 * i);
        benchmark::DoNotOptimize(sum);
        x = x == 0.0 ? 0.05 : 0.0;
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BraggScalar);

// Arg: level. Evaluates a buffer that fits the first-level cache, in place: the values stay
// in the fitted range (Bragg of a Bragg value is near the end of the track), so no pass slows
// on unusual numbers.
void BM_BraggVector(benchmark::State& state) {
    const auto level = static_cast<simd::Level>(state.range(0));
    if (!simd::supported(level)) {
        state.SkipWithError("not supported on this processor");
        return;
    }
    std::vector<double> x(2048);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.05 * static_cast<double>(i % 1000);
    for (auto _ : state) {
        simd::bragg(x, level);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetLabel(simd::name(level));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}
BENCHMARK(BM_BraggVector)->DenseRange(0, 2);

// The floor of a run of `evaluations` Bragg evaluations: the fastest vector kernel on every
// core, each thread on its own cache-resident buffer. Threads take the work in pieces as the
// model's threads take chunks, so that a core slowed by other work weighs on both alike.
double floor_seconds(std::int64_t evaluations) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    constexpr std::int64_t kPiece = 2048 * 16;
    return seconds_of([&] {
        std::atomic<std::int64_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                std::vector<double> x(2048);
                for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.05 * static_cast<double>(i);
                for (;;) {
                    const std::int64_t first = next.fetch_add(kPiece);
                    if (first >= evaluations) break;
                    const std::int64_t share = std::min(kPiece, evaluations - first);
                    for (std::int64_t done = 0; done < share;) {
                        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(
                            share - done, static_cast<std::int64_t>(x.size())));
                        simd::bragg(std::span(x).first(n));
                        done += static_cast<std::int64_t>(n);
                    }
                }
                benchmark::DoNotOptimize(x.data());
            });
        }
        for (auto& thread : pool) thread.join();
    });
}

// ---- evaluations of a run, counted from its draws ----

// Tracks of chunk c draw from Uniform(seed, c), as the models do.
template <class Track>
void replay(std::int64_t decays, Track track) {
    const std::int64_t chunks = chunk_count(decays);
    for (std::int64_t c = 0; c < chunks; ++c) {
        Uniform uniform(kSeed, static_cast<std::uint64_t>(c));
        for (auto t = chunk_begin(decays, chunks, c); t < chunk_begin(decays, chunks, c + 1); ++t) {
            const double r1 = uniform();
            const double r2 = uniform();
            track(r1, r2);
        }
    }
}

std::int64_t planar_evaluations(double E, std::int64_t layers) {
    const double delta = UO2_range(E);
    std::int64_t n = 0;
    replay(kDecays, [&](double r1, double r2) {
        const fitted::FuelPath p = fitted::fuel_path(E, delta, r1, r2, fitted::dR);
        const double stop = std::min(p.x3 / fitted::dR + 1, static_cast<double>(layers - 1));
        n += static_cast<std::int64_t>(detail::layer_count(stop));
    });
    return n;
}

std::int64_t crack_evaluations(double E, std::int64_t crackw) {
    const double delta = UO2_range(E);
    const double layer_dR = static_cast<double>(crackw) / static_cast<double>(10 * crackw);
    std::int64_t n = 0;
    replay(kDecays, [&](double r1, double r2) {
        const fitted::FuelPath p = fitted::fuel_path(E, delta, r1, r2, layer_dR);
        const double stop = std::min(p.x3 / layer_dR + 1, static_cast<double>(10 * crackw));
        n += static_cast<std::int64_t>(detail::layer_count(stop));
    });
    return n;
}

// One Bragg evaluation per deposit in the spherical model.
std::int64_t sphere_evaluations(std::int64_t R, double E) {
    const double delta = UO2_range(E);
    std::vector<double> tx(fitted::kLayers, 0.0);
    fitted::SampleTally tally;
    replay(kDecays,
           [&](double r1, double r2) { fitted::sample(R, E, delta, r1, r2, tx, tally); });
    return tally.deposits;
}

// ---- the models ----

struct ModelCase {
    std::string name;
    std::function<void(const RunOptions&)> run;
    std::function<std::int64_t()> evaluations;
};

struct Summary {
    std::string name;
    std::int64_t evaluations;
    double model_s, floor_s, scalar_s, median_per_floor, faster;
};
std::vector<Summary> summaries;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Times the run on every core with the vector path, and next to each run its floor; then the
// scalar reference on one thread, each run between two vector runs. On a machine shared with
// other work the speed changes from one moment to the next, so two ratios to the floor are
// reported: the fastest run over the fastest floor (the least disturbed of each), and the median
// of the ratios between runs made one right after the other.
void run_model(benchmark::State& state, const ModelCase& model) {
    const RunOptions vector = bench_options(0, false);
    const RunOptions scalar = bench_options(1, true);
    const std::int64_t evaluations = model.evaluations();
    std::vector<double> per_floor;
    std::vector<double> faster;
    double model_s = 1e30;
    double floor_s = 1e30;
    double scalar_s = 1e30;
    int round = 0;
    for (auto _ : state) {
        // Alternate which of the two goes first.
        double m = 0;
        double f = 0;
        if (round++ % 2 == 0) {
            m = seconds_of([&] { model.run(vector); });
            f = floor_seconds(evaluations);
        } else {
            f = floor_seconds(evaluations);
            m = seconds_of([&] { model.run(vector); });
        }
        per_floor.push_back(m / f);
        model_s = std::min(model_s, m);
        floor_s = std::min(floor_s, f);
    }
    for (int k = 0; k < 3; ++k) {
        const double before = seconds_of([&] { model.run(vector); });
        const double s = seconds_of([&] { model.run(scalar); });
        const double after = seconds_of([&] { model.run(vector); });
        faster.push_back(s / std::max(before, after));
        scalar_s = std::min(scalar_s, s);
        model_s = std::min({model_s, before, after});
    }
    const Summary summary{model.name, evaluations,       model_s,       floor_s,
                          scalar_s,   median(per_floor), median(faster)};
    state.counters["evals"] = static_cast<double>(evaluations);
    state.counters["best_ms"] = model_s * 1e3;
    state.counters["floor_ms"] = floor_s * 1e3;
    state.counters["x_floor"] = model_s / floor_s;
    state.counters["x_floor_median"] = summary.median_per_floor;
    state.counters["scalar_ms"] = scalar_s * 1e3;
    state.counters["x_faster"] = summary.faster;
    state.SetItemsProcessed(state.iterations() * kDecays);
    summaries.push_back(summary);
}

const ModelCase kPlanar{"planar Am-241, 1000 layers",
                        [](const RunOptions& o) {
                            benchmark::DoNotOptimize(fitted::planar_dose(kAm241, 5e8, kDecays, 1000, o));
                        },
                        [] { return planar_evaluations(kAm241, 1000); }};

const ModelCase kCrack{"crack Am-241, width 100",
                       [](const RunOptions& o) {
                           benchmark::DoNotOptimize(fitted::crack_dose(kAm241, 5e8, kDecays, 100, o));
                       },
                       [] { return crack_evaluations(kAm241, 100); }};

const ModelCase kSphere50{
    "sphere Am-241, R = 50",
    [](const RunOptions& o) {
        benchmark::DoNotOptimize(fitted::spherical_dose(50, kDecays, kAm241, o));
    },
    [] { return sphere_evaluations(50, kAm241); }};

const ModelCase kSphere10000{
    "sphere Po-212, R = 10000",
    [](const RunOptions& o) {
        benchmark::DoNotOptimize(fitted::spherical_dose(10000, kDecays, kPo212, o));
    },
    [] { return sphere_evaluations(10000, kPo212); }};

void BM_PlanarDose(benchmark::State& state) {
    run_model(state, kPlanar);
}
void BM_CrackDose(benchmark::State& state) {
    run_model(state, kCrack);
}
void BM_SphericalDose50(benchmark::State& state) {
    run_model(state, kSphere50);
}
void BM_SphericalDose10000(benchmark::State& state) {
    run_model(state, kSphere10000);
}
// Each iteration times the model and its floor (see run_model).
BENCHMARK(BM_PlanarDose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_CrackDose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_SphericalDose50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_SphericalDose10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

// ---- the reference-data model beside the fitted one ----

struct ModelPair {
    std::string name;
    std::function<void(const RunOptions&)> fitted;
    std::function<void(const RunOptions&)> reference;
};

struct PairSummary {
    std::string name;
    double fitted_s, reference_s, median_ratio;
};
std::vector<PairSummary> pair_summaries;

// Times the two models on every core, one right after the other and alternating which goes
// first, so that both meet the same load of a shared machine: reported are the fastest run of
// each and the median of the ratios of the pairs.
void run_pair(benchmark::State& state, const ModelPair& pair) {
    const RunOptions options = bench_options(0, false);
    pair.reference(options);  // the range tables are built on first use, outside the timing
    std::vector<double> ratios;
    double fitted_s = 1e30;
    double reference_s = 1e30;
    int round = 0;
    for (auto _ : state) {
        double f = 0;
        double r = 0;
        if (round++ % 2 == 0) {
            f = seconds_of([&] { pair.fitted(options); });
            r = seconds_of([&] { pair.reference(options); });
        } else {
            r = seconds_of([&] { pair.reference(options); });
            f = seconds_of([&] { pair.fitted(options); });
        }
        ratios.push_back(r / f);
        fitted_s = std::min(fitted_s, f);
        reference_s = std::min(reference_s, r);
    }
    const PairSummary summary{pair.name, fitted_s, reference_s, median(ratios)};
    state.counters["fitted_ms"] = fitted_s * 1e3;
    state.counters["reference_ms"] = reference_s * 1e3;
    state.counters["x_fitted"] = reference_s / fitted_s;
    state.counters["x_fitted_median"] = summary.median_ratio;
    pair_summaries.push_back(summary);
}

const ModelPair kPlanarPair{
    kPlanar.name, kPlanar.run, [](const RunOptions& o) {
        benchmark::DoNotOptimize(reference::planar_dose(kAm241, 5e8, kDecays, 1000, o));
    }};
const ModelPair kCrackPair{kCrack.name, kCrack.run, [](const RunOptions& o) {
                               benchmark::DoNotOptimize(reference::crack_dose(
                                   kAm241, 5e8, kDecays, 100, reference::Wall::far, o));
                           }};
const ModelPair kSphere50Pair{
    kSphere50.name, kSphere50.run, [](const RunOptions& o) {
        benchmark::DoNotOptimize(reference::sphere_run(50, kAm241, kDecays, o));
    }};
const ModelPair kSphere10000Pair{
    kSphere10000.name, kSphere10000.run, [](const RunOptions& o) {
        benchmark::DoNotOptimize(reference::sphere_run(10000, kPo212, kDecays, o));
    }};

void BM_ReferencePlanar(benchmark::State& state) {
    run_pair(state, kPlanarPair);
}
void BM_ReferenceCrack(benchmark::State& state) {
    run_pair(state, kCrackPair);
}
void BM_ReferenceSphere50(benchmark::State& state) {
    run_pair(state, kSphere50Pair);
}
void BM_ReferenceSphere10000(benchmark::State& state) {
    run_pair(state, kSphere10000Pair);
}
// Each iteration times both models (see run_pair).
BENCHMARK(BM_ReferencePlanar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_ReferenceCrack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_ReferenceSphere50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
BENCHMARK(BM_ReferenceSphere10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nVector kernels: %s, %u threads\n", simd::name(simd::best_level()),
                std::max(1u, std::thread::hardware_concurrency()));
    if (!pair_summaries.empty()) {
        std::printf("%-28s %10s %13s %8s %8s\n", "model (100000 decays)", "fitted ms",
                    "reference ms", "ratio", "median");
        for (const PairSummary& s : pair_summaries) {
            std::printf("%-28s %10.2f %13.2f %8.2f %8.2f\n", s.name.c_str(), s.fitted_s * 1e3,
                        s.reference_s * 1e3, s.reference_s / s.fitted_s, s.median_ratio);
        }
        std::printf(
            "ratio: fastest reference-data run over fastest fitted run; median: median of the\n"
            "ratios of the two timed one right after the other. Both on every core.\n\n");
    }
    if (summaries.empty()) return 0;
    std::printf("%-28s %12s %9s %9s %8s %8s %10s %8s\n", "model (100000 decays)", "Bragg evals",
                "best ms", "floor ms", "/floor", "median", "scalar ms", "faster");
    for (const Summary& s : summaries) {
        std::printf("%-28s %12lld %9.2f %9.2f %8.2f %8.2f %10.1f %7.1fx\n", s.name.c_str(),
                    static_cast<long long>(s.evaluations), s.model_s * 1e3, s.floor_s * 1e3,
                    s.model_s / s.floor_s, s.median_per_floor, s.scalar_s * 1e3, s.faster);
    }
    std::printf(
        "/floor: fastest run over fastest floor; median: median of the ratios between a run and\n"
        "its floor timed one right after the other; faster: median of the ratios of the scalar\n"
        "reference on 1 thread to the vector path on every core, timed around it.\n");
    return 0;
}
