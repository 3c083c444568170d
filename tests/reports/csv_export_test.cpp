// CSV text, atomic writing, and Save through the dialogs.
#include "reports/csv_export.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, so comparisons against csv_text are exact.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A fresh folder for one test, removed afterwards.
struct TempFolder : ::testing::Test {
    // The random seed and the test name make each test's folder distinct across runs and tests.
    // remove_all first clears whatever an aborted earlier run left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kelvarin_csv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Counts only the folder's direct entries; the tests use it to see that no temporary file
    // survives a write.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
    fs::path dir;
};

// Each value has an 18-digit mantissa and a signed exponent, including the 300 in ±1e300. No rows
// give an empty text.
TEST(CsvText, IsByteExact) {
    EXPECT_EQ(csv_text({{0.1, 2.5}, {0.0, -1e-300}, {99.9, 1e300}}),
              "1.000000000000000056e-01,2.500000000000000000e+00\n"
              "0.000000000000000000e+00,-1.000000000000000025e-300\n"
              "9.990000000000000568e+01,1.000000000000000053e+300\n");
    EXPECT_EQ(csv_text({}), "");
}

// The name passed to save is offered with ".csv" appended; the queued answer stands for the user
// choosing `target`.
TEST_F(TempFolder, SaveOffersTheNameWithCsvAndWritesEveryRow) {
    ExportArray rows;
    for (int i = 0; i < 1000; ++i) rows.push_back({i / 10.0, i * 2.0});
    RecordingDialogs dialogs;
    const fs::path target = dir / "profile.csv";
    dialogs.save_answers.push_back(target.string());
    save(rows, "Planar_Activity=500000000.0AvgEnergy=5.48", dialogs, "Save the dose-rate profile");

    EXPECT_EQ(dialogs.offered_names(),
              std::vector<std::string>{"Planar_Activity=500000000.0AvgEnergy=5.48.csv"});
    EXPECT_EQ(dialogs.save_titles(), std::vector<std::string>{"Save the dose-rate profile"});
    EXPECT_TRUE(dialogs.error_messages().empty());
    const std::string text = read_file(target);
    EXPECT_EQ(text, csv_text(rows));
    // Each row ends with '\n', so 1000 newlines means no row was lost or merged.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000);
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(TempFolder, CancellingWritesAndShowsNothing) {
    // With nothing queued, the save dialog answers cancelled: the one recorded call is that
    // dialog, with no error box and no file.
    RecordingDialogs dialogs;  // empty queue: every dialog is cancelled
    save({{1.0, 2.0}}, "x", dialogs, "Save x");
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(entries(), 0u);
}

// The old text is longer than the new, so any surviving tail would show in the read-back. The old
// file's mode rw-r----- must be kept.
TEST_F(TempFolder, ReplacingAnExistingFileReplacesItWhole) {
    const fs::path target = dir / "old.csv";
    std::ofstream(target) << "a much longer old content that must not survive in any part\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string error;
    ASSERT_TRUE(write_csv(target.string(), {{0.1, 2.5}}, &error)) << error;
    EXPECT_EQ(read_file(target), "1.000000000000000056e-01,2.500000000000000000e+00\n");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(), 1u);
}

// Replacing a file keeps its owner bits but drops set-uid and set-gid.
TEST_F(TempFolder, AReplacedFileGetsPlainPermissionsAndALinkIsReplacedNotFollowed) {
    const fs::path setuid = dir / "setuid.csv";
    std::ofstream(setuid) << "old\n";
    fs::permissions(setuid, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                                fs::perms::set_uid | fs::perms::set_gid);
    ASSERT_TRUE(write_csv(setuid.string(), {{1.0, 2.0}}, nullptr));
    EXPECT_EQ(fs::status(setuid).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);

    // The link points at a file of other permissions; neither its mode nor its content is used.
    const fs::path elsewhere = dir / "elsewhere.txt";
    std::ofstream(elsewhere) << "not a profile\n";
    fs::permissions(elsewhere, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::others_write | fs::perms::others_read);
    const fs::path link = dir / "link.csv";
    fs::create_symlink(elsewhere, link);
    // Writing to a symbolic link replaces the link with a regular file. The file it pointed to
    // keeps its text, and its others_write bit is not copied over. The three entries are
    // setuid.csv, elsewhere.txt and link.csv.
    ASSERT_TRUE(write_csv(link.string(), {{1.0, 2.0}}, nullptr));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(read_file(link), csv_text({{1.0, 2.0}}));
    EXPECT_EQ(read_file(elsewhere), "not a profile\n");
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::others_write, fs::perms::none);
    EXPECT_EQ(entries(), 3u);
}

// The overload taking a row count and a row getter must give byte for byte the text that csv_text
// gives for the same 10000 rows.
TEST_F(TempFolder, RowsFromASourceAreWrittenInBlocksAsTheWholeText) {
    ExportArray rows;
    for (int i = 0; i < 10000; ++i) rows.push_back({i / 10.0, 1.0 / (i + 1)});
    const fs::path target = dir / "many.csv";
    ASSERT_TRUE(write_csv(
        target.string(), rows.size(), [&](std::size_t i) { return rows[i]; }, nullptr));
    EXPECT_EQ(read_file(target), csv_text(rows));
}

// Two targets that cannot be written: an existing folder and a path in a folder that does not
// exist. Each must end in an error box after the save dialog, with every file already there left
// as it was.
TEST_F(TempFolder, AFailedSaveIsReportedAndDestroysNothing) {
    const fs::path good = dir / "good.csv";
    std::ofstream(good) << "good\n";
    const fs::path folder_target = dir / "a_folder";
    fs::create_directory(folder_target);
    std::ofstream(folder_target / "inside.csv") << "kept\n";
    const fs::path missing = dir / "no_such_folder" / "x.csv";

    for (const fs::path& target : {folder_target, missing}) {
        SCOPED_TRACE(target.string());
        RecordingDialogs dialogs;
        dialogs.save_answers.push_back(target.string());
        save({{1.0, 2.0}}, "name", dialogs, "Save name");
        ASSERT_EQ(dialogs.calls.size(), 2u);
        const auto& box = dialogs.calls[1];
        EXPECT_EQ(box.kind, RecordingDialogs::Call::Kind::error);
        EXPECT_EQ(box.title, "Save failed");
        EXPECT_NE(box.message.find(target.string()), std::string::npos);  // names the file
        // A message more than 20 characters longer than the path must also hold some reason beyond
        // the name.
        EXPECT_GT(box.message.size(), target.string().size() + 20);       // and a reason
    }
    EXPECT_EQ(read_file(good), "good\n");
    EXPECT_EQ(read_file(folder_target / "inside.csv"), "kept\n");
    EXPECT_EQ(entries(), 2u);  // good.csv and a_folder: no temporary file left

    std::string error;
    // The direct call reports the same failure by returning false and filling `error`.
    EXPECT_FALSE(write_csv(missing.string(), {{1.0, 2.0}}, &error));
    EXPECT_FALSE(error.empty());
}

// A session file goes the same way as a profile: whole, over the old file, or not at all.
TEST_F(TempFolder, TextIsWrittenWholeOverTheOldFileOrNotAtAll) {
    // write_text is held to the profile's rules: the longer old text is wholly replaced, a missing
    // folder fails with an error text, and only entries.json remains.
    const fs::path target = dir / "entries.json";
    std::ofstream(target) << "an older and much longer session text\n";
    std::string error;
    ASSERT_TRUE(write_text(target.string(), "{\"kelvarin_session\": 1}\n", &error)) << error;
    EXPECT_EQ(read_file(target), "{\"kelvarin_session\": 1}\n");
    EXPECT_FALSE(write_text((dir / "no_such_folder" / "x.json").string(), "{}", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entries(), 1u);  // no temporary file left
}

}  // namespace
}  // namespace kelvarin
