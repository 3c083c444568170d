// The files of a kelvarin-cli run as one set: all appear or none do, old files survive every
// failure byte for byte, two runs never mix their sets, and no temporary entry is left behind.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kName = "Planar_Activity=1.0AvgEnergy=5.48";
const std::string kProfile = kName + ".csv";
const std::string kErrors = kName + "_stderr.csv";

std::vector<std::string> planar_run(const std::string& seed, const std::string& out) {
    return {"planar", "--seed", seed, "--out", out, "--entry", "Am-241:1:Bq/g"};
}

/// Name and bytes of every entry directly in a folder (folders as "<folder>").
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : fs::directory_iterator(folder))
        files[item.path().filename().string()] =
            item.is_directory() ? "<folder>" : read_file(item.path());
    return files;
}

class CliOutputSet : public CliTest {
  protected:
    /// Writes the set of seed 1 into `folder` and gives its contents.
    std::map<std::string, std::string> old_set(const std::string& folder) {
        const auto r = run(planar_run("1", folder));
        EXPECT_EQ(r.status, 0) << r.err;
        return contents(work() / folder);
    }
};

/// A way to make writing the set fail after the models ran.
struct WriteFailure {
    const char* label;
    /// Spoils `out`, which holds the old set; false when this system cannot do it.
    std::function<bool(const fs::path& out)> spoil;
    /// Undoes what spoil did that the test folder's removal cannot.
    std::function<void(const fs::path& out)> undo;
    const char* shell_before;  ///< shell commands before the program, e.g. a limit
    const char* message;       ///< a fragment of the error line
};

class CliWriteFailure : public CliOutputSet, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(CliWriteFailure, KeepsTheOldSetPrintsTheSummaryAndExits1) {
    const WriteFailure& failure = GetParam();
    old_set("out");
    if (!failure.spoil(work() / "out")) GTEST_SKIP() << "cannot spoil the folder here";
    const auto before = contents(work() / "out");

    const auto r = run_after(failure.shell_before, planar_run("2", "out"));
    failure.undo(work() / "out");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(failure.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no file of this run was written"), std::string::npos) << r.err;
    // The results are printed anyway, without files.
    EXPECT_NE(r.out.find("Total dose rate from the interface"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Files written"), std::string::npos) << r.out;
    // Every old entry as it was, nothing new, no temporary entry.
    EXPECT_EQ(contents(work() / "out"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CliWriteFailure,
    ::testing::Values(
        WriteFailure{"FolderAtATargetName",
                     [](const fs::path& out) {
                         fs::remove(out / kErrors);
                         return fs::create_directory(out / kErrors);
                     },
                     [](const fs::path&) {}, "", "it is a folder"},
        WriteFailure{"UnwritableExistingFile",
                     [](const fs::path& out) {
                         const std::string file = (out / kErrors).string();
                         // Root writes any file but an immutable one.
                         if (::geteuid() == 0)
                             return std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) ==
                                    0;
                         return ::chmod(file.c_str(), 0444) == 0;
                     },
                     [](const fs::path& out) {
                         if (::geteuid() == 0)
                             std::system(("chattr -i '" + (out / kErrors).string() + "'").c_str());
                     },
                     "", "cannot replace"},
        // 20 blocks of 512 or 1024 bytes, as the shell counts them: less than one profile file.
        WriteFailure{"FileSizeLimit", [](const fs::path&) { return true; }, [](const fs::path&) {},
                     "ulimit -f 20; ", "File too large"}),
    [](const ::testing::TestParamInfo<WriteFailure>& info) { return info.param.label; });

TEST_F(CliOutputSet, APathTooLongForOneFileWritesNoneAndRemovesTheFolderItMade) {
    // The longest path is 4095 bytes: the profile file's path fits, its _stderr file's does not.
    std::string out = "made";
    while (out.size() + 1 + kProfile.size() + 2 <= 4095) out += "/.";
    ASSERT_GT(out.size() + 1 + kErrors.size(), 4095u);
    const auto r = run(planar_run("2", out));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work() / "made"));
}

/// Sets or clears the append-only attribute of `folder` (chattr, as root); false where the file
/// system or the user may not.
bool set_append_only(const fs::path& folder, bool on) {
    const std::string command = std::string("chattr ") + (on ? "+a" : "-a") + " '" +
                                folder.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(CliOutputSet, AnAppendOnlyFolderKeepsNothingOfARunButItsFiles) {
    const fs::path out = work() / "out";
    fs::create_directory(out);
    if (!set_append_only(out, true)) GTEST_SKIP() << "no append-only folders here (chattr +a)";
    // The test folder goes at the end, which the attribute would forbid.
    struct Cleared {
        fs::path folder;
        ~Cleared() { set_append_only(folder, false); }
    } cleared{out};

    const auto first = run(planar_run("1", "out"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(files_in("out"), (std::set<std::string>{kProfile, kErrors}));

    // No file of an append-only folder can be replaced: the run fails and leaves it as it was.
    const auto before = contents(out);
    const auto again = run(planar_run("2", "out"));
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_NE(again.err.find("the folder is append-only; no file of this run was written"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(contents(out), before);

    // A folder the run makes there cannot go again when it writes nothing: one line says so.
    const auto made = run_after("ulimit -f 20; ", planar_run("2", "out/made"));
    EXPECT_EQ(made.status, 1) << made.err;
    const auto lines = lines_of(made.err);
    ASSERT_EQ(lines.size(), 2u) << made.err;
    EXPECT_NE(lines[1].find("cannot remove the folder 'out/made' that this run made"),
              std::string::npos)
        << made.err;
    EXPECT_TRUE(fs::is_empty(out / "made"));
}

/// True when any regular file lies anywhere below `folder`: a run has begun writing there.
bool writing_in(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) return true;
    return false;
}

/// Regular files directly in `folder`: files moved into place.
std::size_t placed_in(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& item : fs::directory_iterator(folder)) n += item.is_regular_file() ? 1 : 0;
    return n;
}

TEST_F(CliOutputSet, ASetWaitsForTheFolderLockAndCtrlCMeanwhileWritesNothing) {
    fs::create_directory(work() / "out");
    const int folder = ::open((work() / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);  // as another run moving its set in holds it

    const pid_t stopped = start(planar_run("2", "out"));
    ASSERT_TRUE(wait_until([&] { return writing_in(work() / "out"); }, 60s));
    std::this_thread::sleep_for(300ms);  // time enough to move files in, were the lock ignored
    EXPECT_EQ(placed_in(work() / "out"), 0u);
    ::kill(stopped, SIGINT);
    const auto interrupted = finish(stopped);
    EXPECT_EQ(interrupted.status, 130) << interrupted.err;
    EXPECT_TRUE(fs::is_empty(work() / "out"));

    const pid_t waiting = start(planar_run("2", "out"));
    ASSERT_TRUE(wait_until([&] { return writing_in(work() / "out"); }, 60s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(placed_in(work() / "out"), 0u);
    ::close(folder);  // the lock goes with the descriptor
    const auto r = finish(waiting);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in("out"), (std::set<std::string>{kProfile, kErrors}));
}

TEST_F(CliOutputSet, TwoRunsAtOnceLeaveOneWholeSet) {
    // The crack file's name does not hold the width: both runs write the same two names, with
    // 30001 and 11 rows.
    const auto crack = [](const char* width) {
        return std::vector<std::string>{"crack", "--width", width,     "--seed",       "3",
                                        "--out", "out",     "--entry", "Am-241:1:Bq/g"};
    };
    const pid_t wide = start(crack("3000"));
    const pid_t narrow_pid = start(crack("1"));
    const auto narrow = finish(narrow_pid);
    const auto r = finish(wide);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    const std::string name = "Crack_Activity=1.0AvgEnergy=5.48";
    EXPECT_EQ(files_in("out"), (std::set<std::string>{name + ".csv", name + "_stderr.csv"}));
    const auto rows = lines_of(read_file(work() / "out" / (name + ".csv"))).size();
    EXPECT_TRUE(rows == 30001 || rows == 11) << rows;
    EXPECT_EQ(lines_of(read_file(work() / "out" / (name + "_stderr.csv"))).size(), rows);
}

TEST_F(CliOutputSet, ReplacedFilesGetPlainPermissionsAndLinksAreReplacedNotFollowed) {
    old_set("out");
    const fs::path profile = work() / "out" / kProfile;
    const fs::path errors = work() / "out" / kErrors;
    ASSERT_EQ(::chmod(profile.c_str(), 06750), 0);
    // A link at a target name, to a file elsewhere that must stay as it is.
    std::ofstream(work() / "elsewhere") << "keep";
    ASSERT_EQ(::chmod((work() / "elsewhere").c_str(), 0600), 0);
    fs::remove(errors);
    fs::create_symlink(work() / "elsewhere", errors);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const auto r = run(planar_run("2", "out"));
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(::lstat(profile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);  // permission bits kept, set-id bits dropped
    ASSERT_EQ(::lstat(errors.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);  // the link's target's mode is never read
    EXPECT_EQ(read_file(work() / "elsewhere"), "keep");
    ASSERT_EQ(::stat((work() / "elsewhere").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace kelvarin::cli::testing
