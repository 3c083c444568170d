// Runs the built kelvarin-cli in a fresh temporary folder and collects what it printed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace kelvarin::cli::testing {

/// What one run of the program gave.
struct CliResult {
    int status = -1;    ///< exit status as a shell shows it: 128 + n when signal n ended it
    std::string out;    ///< standard output
    std::string err;    ///< standard error
    long peak_kib = 0;  ///< the program's peak resident memory, KiB (only from finish())
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A fresh folder per test: `work` is the program's working folder, the captured streams lie
/// beside it so that `work` holds only what the program wrote.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvarin-cli-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        work_ = root_ / "work";
        std::filesystem::create_directory(work_);
    }
    void TearDown() override {
        // A test that stopped early leaves no program running.
        for (const auto& [pid, n] : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (terminal_fd_ >= 0) ::close(terminal_fd_);
        std::filesystem::remove_all(root_);
    }

    /// Runs kelvarin-cli with `args` in work() and waits for it.
    CliResult run(const std::vector<std::string>& args) const { return run_after("", args); }

    /// Runs kelvarin-cli as run() does, after the shell commands `before` in the same shell
    /// ("ulimit -f 40; "): limits set there bind the program. `stdout_to`, when given, replaces
    /// the redirection of standard output (">/dev/full", ">&-"); `out` is then empty.
    CliResult run_after(const std::string& before, const std::vector<std::string>& args,
                        const std::string& stdout_to = "") const {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        std::string command = before;
        command += "cd ";
        command += quoted(work_.string());
        command += " && ";
        command += quoted(KELVARIN_CLI_PATH);
        for (const auto& arg : args) {
            command += ' ';
            command += quoted(arg);
        }
        std::filesystem::remove(root_ / "stdout");
        command += ' ';
        if (stdout_to.empty()) {
            command += '>';
            command += quoted((root_ / "stdout").string());
        } else {
            command += stdout_to;
        }
        command += " 2>";
        command += quoted((root_ / "stderr").string());
        command += " </dev/null";
        const int raw = std::system(command.c_str());
        CliResult result;
        result.status = shell_status(raw);
        result.out = read_file(root_ / "stdout");
        result.err = read_file(root_ / "stderr");
        return result;
    }

    /// Starts kelvarin-cli with `args` in work() and returns at once. Standard output goes to a
    /// file, or to the descriptor `stdout_fd` when one is given (it stays open here); standard
    /// error to a file, or to a new pseudo-terminal when `terminal` is set (read_terminal()
    /// gives what it showed). Collect the result with finish().
    pid_t start(const std::vector<std::string>& args, bool terminal = false, int stdout_fd = -1) {
        std::string terminal_name;
        if (terminal) {
            terminal_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(terminal_fd_, 0);
            EXPECT_EQ(::grantpt(terminal_fd_), 0);
            EXPECT_EQ(::unlockpt(terminal_fd_), 0);
            terminal_name = ::ptsname(terminal_fd_);
        }
        // Everything the child needs is made before fork: it only calls async-signal-safe
        // functions until exec.
        std::vector<std::string> words = {KELVARIN_CLI_PATH};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string work = work_.string();
        const std::string n = std::to_string(started_.size());
        const std::string out = (root_ / ("stdout." + n)).string();
        const std::string err = terminal ? terminal_name : (root_ / ("stderr." + n)).string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in_fd = ::open("/dev/null", O_RDONLY);
            const int out_fd = stdout_fd >= 0
                                   ? stdout_fd
                                   : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd =
                ::open(err.c_str(), terminal ? O_RDWR : O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::chdir(work.c_str()) != 0) ::_exit(127);
            ::dup2(in_fd, STDIN_FILENO);
            ::dup2(out_fd, STDOUT_FILENO);
            ::dup2(err_fd, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        EXPECT_GT(pid, 0);
        started_.emplace(pid, n);
        return pid;
    }

    /// Runs kelvarin-cli with `args` as run() does, its standard output a pipe whose reading end
    /// is closed before the program starts, as `kelvarin-cli ... | true` gives when `true` has
    /// ended first.
    CliResult run_into_closed_pipe(const std::vector<std::string>& args) {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        const pid_t pid = start(args, false, ends[1]);
        ::close(ends[1]);
        return finish(pid);
    }

    /// Waits for the program that start() started and collects its result.
    CliResult finish(pid_t pid) {
        int raw = 0;
        rusage usage{};
        while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
        }
        const std::string n = started_[pid];
        started_.erase(pid);
        CliResult result;
        result.status = shell_status(raw);
        result.peak_kib = usage.ru_maxrss;
        result.out = read_file(root_ / ("stdout." + n));
        result.err = read_file(root_ / ("stderr." + n));
        return result;
    }

    /// What the program that start() started has written to standard error so far.
    std::string err_so_far(pid_t pid) const {
        const auto it = started_.find(pid);
        return it == started_.end() ? std::string() : read_file(root_ / ("stderr." + it->second));
    }

    /// What the program wrote to its terminal since the last call, waiting up to `wait` for
    /// the first bytes.
    std::string read_terminal(std::chrono::milliseconds wait) const {
        std::string text;
        pollfd ready{terminal_fd_, POLLIN, 0};
        while (::poll(&ready, 1, text.empty() ? static_cast<int>(wait.count()) : 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal_fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    const std::filesystem::path& work() const { return work_; }

    /// Names of the files in a folder below work().
    std::set<std::string> files_in(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(work_ / folder))
            names.insert(item.path().filename().string());
        return names;
    }

  private:
    static int shell_status(int raw) {
        if (raw == -1) return -1;
        if (WIFEXITED(raw)) return WEXITSTATUS(raw);
        return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    }

    static std::string quoted(const std::string& text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    std::filesystem::path root_;
    std::filesystem::path work_;
    int terminal_fd_ = -1;
    std::map<pid_t, std::string> started_;  ///< programs started and not yet finished
};

/// Calls `done` every 10 ms until it is true or `limit` has passed; gives its last answer.
inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// Lines of a text that ends each line with "\n".
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kelvarin::cli::testing
