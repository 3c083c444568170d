// A whole study's report from C++, as a front end runs it: the runs of its plan and what the
// report derives from them. bench/python_overhead.py times the same studies from Python beside it.
#include <benchmark/benchmark.h>

#include "inventory/entry_text.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"

namespace {

using namespace kelvarin;

/// The study the Python benchmark runs too: Am-241 at 500 MBq/g, 10^5 decays, seed 1.
Study bench_study(Geometry geometry) {
    Study study;
    study.geometry = geometry;
    study.entries = {*parse_entry("Am-241:500:MBq/g").entry};
    study.decays = 100000;
    study.seed = 1;
    return study;
}

void BM_StudyPlanar(benchmark::State& state) {
    const Study study = bench_study(PlanarGeometry{});
    for (auto _ : state) benchmark::DoNotOptimize(compute_planar(study, {}));
}

void BM_StudySphere(benchmark::State& state) {
    const Study study = bench_study(SphereGeometry{50});
    for (auto _ : state) benchmark::DoNotOptimize(compute_spherical(study, {}));
}

BENCHMARK(BM_StudyPlanar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StudySphere)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
