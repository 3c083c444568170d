// The --out folder's own promises, without running the models: folders it made go when nothing
// was written, and a set cancelled while it is written leaves the folder as it was.
#include "reports/output_folder.hpp"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvarin-out-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(OutputFolderTest, FoldersItMadeGoAgainWhenNothingWasWritten) {
    fs::create_directory(root_ / "kept");
    {
        OutputFolder folder;
        EXPECT_FALSE(folder.prepare((root_ / "kept" / "new" / "deeper").string()));
        EXPECT_TRUE(fs::is_directory(root_ / "kept" / "new" / "deeper"));
    }
    EXPECT_TRUE(fs::is_directory(root_ / "kept"));
    EXPECT_FALSE(fs::exists(root_ / "kept" / "new"));
}

TEST_F(OutputFolderTest, ASetCancelledWhileWrittenLeavesTheFolderAsItWas) {
    const fs::path dir = root_ / "out";
    fs::create_directory(dir);
    std::ofstream(dir / "b.csv") << "old\n";
    OutputFolder folder;
    ASSERT_FALSE(folder.prepare(dir.string()));
    std::atomic<bool> cancel{false};
    // The cancel flag rises while the second file is half written.
    const RowSource rows = [&](std::size_t i) {
        if (i == 50000) cancel.store(true);
        return std::array<double, 2>{static_cast<double>(i), 1.0};
    };
    std::string error;
    const auto written =
        folder.write_set({{"a.csv", 10, rows}, {"b.csv", 100000, rows}}, cancel, error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "");
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    std::ifstream in(dir / "b.csv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\n");
}

}  // namespace
}  // namespace kelvarin
