// The files of kelvarin-cli history: however many times, memory for a few profiles only, and a
// set of files that could not fit the disk refused before any model runs.
#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

namespace fs = std::filesystem;

using CliHistoryFiles = CliTest;

TEST_F(CliHistoryFiles, MemoryStaysFlatWhateverTheNumberOfTimes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers hold freed memory back in quarantine";
#endif
    // Po-210 is the only alpha emitter of its chain: one model run per pass. A crack 1000 μm
    // wide has profiles of 10001 slots, 160 kB with their errors.
    constexpr std::size_t kSlots = 10001;
    const auto peak_kib = [&](std::size_t times) {
        const std::string out = "out" + std::to_string(times);
        const pid_t pid = start({"history", "crack", "--width", "1000", "--entry",
                                 "Po-210:1e9:Bq/g", "--times", "1y..100y:" + std::to_string(times),
                                 "--decays", "100", "--seed", "1", "--threads", "1", "--out", out});
        const auto r = finish(pid);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(files_in(out).size(), 1 + 2 * times);
        fs::remove_all(work() / out);
        return r.peak_kib;
    };
    const long few = peak_kib(2);
    const long many = peak_kib(80);
    // Holding every time's profile and errors until the files are written would take 12 MB more.
    const double held_kib = 78.0 * kSlots * 2 * sizeof(double) / 1024;
    EXPECT_LT(static_cast<double>(many - few), held_kib / 4) << few << " KiB for 2 times";
}

TEST_F(CliHistoryFiles, FilesThatWouldNotFitTheDiskAreRefusedBeforeTheModelsRun) {
    // A crack 10^6 μm wide: each time has a profile of 10^7 + 1 rows of at least 50 bytes
    // and its errors, whose rows take at least 29 ("nan" for a run of a single batch).
    struct statvfs space {};
    ASSERT_EQ(::statvfs(work().c_str(), &space), 0);
    const auto free_bytes =
        static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize);
    const double per_time = 10000001.0 * (50 + 29);
    const auto times = static_cast<std::uint64_t>(free_bytes / per_time) + 2;
    if (times > 10000) GTEST_SKIP() << "more free space than 10000 times of files fill";

    // Should the models run after all, they may neither fill the memory nor the disk.
    std::string limits = "ulimit -f 1000; ";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    limits += "ulimit -v 4000000; ";
#endif
    const auto r = run_after(
        limits, {"history", "crack", "--width", "1000000", "--entry", "Po-210:1:Bq/g", "--times",
                 "1y..1e3y:" + std::to_string(times), "--decays", "1", "--out", "made/out"});
    EXPECT_EQ(r.status, 2) << r.err;
    const auto lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;  // no seed drawn: nothing ran
    EXPECT_EQ(lines[0].rfind("kelvarin-cli: the files of this run need at least ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find(" free for 'made/out'"), std::string::npos) << lines[0];
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(work() / "made"));
}

}  // namespace
}  // namespace kelvarin::cli::testing
