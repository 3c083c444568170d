// Peak memory of a crack report and its files, the largest profiles the program makes: each case
// runs in a child process, whose peak resident size the kernel reports when it ends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "reports/csv_export.hpp"
#include "reports/planar_report.hpp"

namespace {

using namespace kelvarin;

// A crack report of one Am-241 entry (1000 decays) and its two files, as kelvarin-cli writes
// them; what the child does.
void crack_report_and_files(std::int64_t width, unsigned threads, const std::string& folder) {
    Study study;
    study.geometry = CrackGeometry{width};
    study.entries = {{" Am-241  ", 5.47905653355526, 5e8, "Bqg⁻¹"}};
    study.seed = 1;
    ReportRunOptions options;
    options.threads = threads;
    const auto report = compute_planar(study, options);
    if (!report) std::_Exit(3);
    const std::vector<double>& values = shown_profile(*report);
    const std::vector<double>& errors = shown_errors(*report);
    const auto row = [&](const std::vector<double>& v) {
        return [&v](std::size_t i) { return std::array<double, 2>{slot_distance(i), v[i]}; };
    };
    if (!write_csv(folder + "/profile.csv", values.size(), row(values), nullptr) ||
        !write_csv(folder + "/profile_stderr.csv", errors.size(), row(errors), nullptr))
        std::_Exit(4);
    std::_Exit(0);
}

// Args: crack width (μm), threads. Reports the child's peak resident size and the size of one
// profile of that width, both in MB.
void BM_CrackReportPeakMemory(benchmark::State& state) {
    const std::int64_t width = state.range(0);
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("kelvarin-memory-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(folder);
    double peak_MB = 0;
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) crack_report_and_files(width, threads, folder);
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            break;
        }
        peak_MB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kB
    }
    std::filesystem::remove_all(folder);
    state.counters["peak_MB"] = peak_MB;
    state.counters["profile_MB"] = static_cast<double>(10 * width + 1) * 8.0 / 1e6;
}
BENCHMARK(BM_CrackReportPeakMemory)
    ->ArgsProduct({{100, 10000, 1000000}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
