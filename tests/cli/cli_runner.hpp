// Runs the built kelvarin-cli in a fresh temporary folder and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvarin::cli::testing {

/// What one run of the program gave.
struct CliResult {
    int status = -1;  ///< exit status; -1 when it did not exit normally
    std::string out;  ///< standard output
    std::string err;  ///< standard error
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
    void TearDown() override { std::filesystem::remove_all(root_); }

    /// Runs kelvarin-cli with `args` in work() and waits for it.
    CliResult run(const std::vector<std::string>& args) const {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
        std::string command = "cd ";
        command += quoted(work_.string());
        command += " && ";
        command += quoted(KELVARIN_CLI_PATH);
        for (const auto& arg : args) {
            command += ' ';
            command += quoted(arg);
        }
        command += " >";
        command += quoted((root_ / "stdout").string());
        command += " 2>";
        command += quoted((root_ / "stderr").string());
        command += " </dev/null";
        const int raw = std::system(command.c_str());
        CliResult result;
        result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
        result.out = read_file(root_ / "stdout");
        result.err = read_file(root_ / "stderr");
        return result;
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
    static std::string quoted(const std::string& text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }

    std::filesystem::path root_;
    std::filesystem::path work_;
};

/// Lines of a text that ends each line with "\n".
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kelvarin::cli::testing
