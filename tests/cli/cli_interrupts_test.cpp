// Long kelvarin-cli runs: the estimate before they start, a progress bar that keeps moving, and
// how they end on Ctrl-C, SIGTERM and a lack of memory.
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CliLongRun : public CliTest {
  protected:
    /// Waits until the standard error of the program started as `pid` holds `text`.
    bool err_shows(pid_t pid, const std::string& text) {
        return wait_until([&] { return err_so_far(pid).find(text) != std::string::npos; }, 60s);
    }
};

TEST_F(CliLongRun, SaysHowLongItWillTakeBeforeItStarts) {
    const pid_t pid = start({"sphere", "--radius", "20", "--decays", "100000000000", "--seed", "1",
                             "--entry", "Am-241:1:Bq/g", "--entry", "U-238:1:Bq/g"});
    ASSERT_TRUE(err_shows(pid, "this run will take"));
    ::kill(pid, SIGINT);
    const auto r = finish(pid);
    EXPECT_EQ(r.status, 130);
    // 10^11 decays for each of 2 entries: hours at any speed a model reaches.
    const std::string head = "kelvarin-cli: this run will take about ";
    const std::size_t at = r.err.find(head);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line =
        r.err.substr(at + head.size(), r.err.find('\n', at) - at - head.size());
    const std::size_t digits = line.find_first_not_of("0123456789");
    EXPECT_GT(digits, 0u) << line;
    const std::string tail = " (100000000000 decays for 2 entries); Ctrl-C stops it";
    EXPECT_TRUE(line.substr(digits) == " h" + tail || line.substr(digits) == " days" + tail)
        << line;
}

struct StopSignal {
    const char* label;
    int signal_number;
    int status;  ///< as a shell shows it
};

class CliStopped : public CliLongRun, public ::testing::WithParamInterface<StopSignal> {};

TEST_P(CliStopped, WhileTheModelsRunWritesNothingAndRemovesTheFoldersItMade) {
    const pid_t pid = start({"planar", "--decays", "1000000000000", "--out", "made/deeper",
                             "--entry", "Am-241:1:Bq/g"});
    // The estimate comes after the folders were made and before the models start.
    ASSERT_TRUE(err_shows(pid, "this run will take"));
    ASSERT_TRUE(fs::is_directory(work() / "made" / "deeper"));
    ::kill(pid, GetParam().signal_number);
    const auto r = finish(pid);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_TRUE(r.err.ends_with("kelvarin-cli: interrupted; nothing written\n")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(work() / "made"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopped,
                         ::testing::Values(StopSignal{"CtrlC", SIGINT, 130},
                                           StopSignal{"Term", SIGTERM, 143}),
                         [](const ::testing::TestParamInfo<StopSignal>& info) {
                             return info.param.label;
                         });

TEST_F(CliLongRun, ProgressBarMovesEverySecondWhileAChunkRuns) {
    // One thread, 10^10 decays: a chunk of 2.5·10^8 tracks takes far longer than the 3.5 s
    // watched, so every redraw there is the ticker's.
    const pid_t pid = start({"planar", "--decays", "10000000000", "--threads", "1", "--seed", "1",
                             "--entry", "Am-241:1:Bq/g"},
                            true);
    std::string shown;
    const auto end = std::chrono::steady_clock::now() + 60s;
    // Until the bar has been drawn, then 3.5 s more.
    while (shown.find("Planar model") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        shown += read_terminal(100ms);
    const auto drawn = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < drawn + 3500ms) shown += read_terminal(100ms);
    ::kill(pid, SIGINT);
    EXPECT_EQ(finish(pid).status, 130);

    // Each redraw starts with "\r", then ESC [K, then the bar's text.
    std::set<std::string> bars;
    std::size_t at = 0;
    while ((at = shown.find("\r\033[K", at)) != std::string::npos) {
        at += 4;
        const std::size_t next = shown.find_first_of("\r\n", at);
        const std::string bar = shown.substr(at, next - at);
        if (bar.starts_with("Planar model")) bars.insert(bar);
    }
    EXPECT_GE(bars.size(), 3u) << shown;
}

TEST_F(CliLongRun, RunningOutOfMemoryIsAnErrorLineWithStatus1) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve far more address space than the limit";
#endif
    // 120 MB of address space: enough for a small crack, not for profiles of 10^7 layers.
    const std::string limit = "ulimit -v 120000; ";
    const std::vector<std::string> crack = {"crack",   "--threads",    "2", "--seed", "1",
                                            "--entry", "Am-241:1:Bq/g"};
    auto small = crack;
    small.insert(small.end(), {"--width", "10", "--out", "small"});
    const auto fits = run_after(limit, small);
    EXPECT_EQ(fits.status, 0) << fits.err;

    auto wide = crack;
    wide.insert(wide.end(), {"--width", "1000000", "--out", "wide"});
    const auto r = run_after(limit, wide);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "kelvarin-cli: not enough memory for this run\n");
    EXPECT_FALSE(fs::exists(work() / "wide"));
}

}  // namespace
}  // namespace kelvarin::cli::testing
