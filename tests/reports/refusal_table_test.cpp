// The same bad studies through the core's readers: a session file, a CSV table and a history's
// entries each refuse them for the reason the core's rules give, in the core's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "bad_studies.hpp"
#include "reports/history_text.hpp"
#include "reports/session.hpp"

namespace kelvarin {
namespace {

using testing::BadStudy;
using testing::bad_studies;

class RefusedEverywhere : public ::testing::TestWithParam<BadStudy> {};

// A session holds entries and settings: its reader refuses bad entries, and the study it stands
// for is refused for the same reason.
TEST_P(RefusedEverywhere, AsASessionFile) {
    const BadStudy& bad = GetParam();
    const Study study = bad.study();
    Session saved;
    saved.entries = study.entries;
    saved.decays_thousands = bad.decays / 1000;
    saved.crack = bad.crack_um.has_value();
    saved.geometry_um = static_cast<int>(bad.crack_um.value_or(1));
    const SessionRead read = read_session(session_json(saved), WindowKind::planar);
    if (!read.session) {
        // Entries are refused in the core's words; a setting by the file's own field for it
        // ("decays_thousands"), which carries the core's field name.
        const Refusal refusal = bad.refusal();
        const std::string& expected = bad.entries_refused() ? refusal.message : refusal.field;
        EXPECT_NE(read.error.find(expected), std::string::npos) << read.error;
        return;
    }
    EXPECT_FALSE(bad.entries_refused()) << "the reader took what the core refuses";
    const bool crack = std::holds_alternative<CrackGeometry>(study.geometry);
    const auto refusals =
        validate(session_study(*read.session, crack ? GeometryKind::crack : GeometryKind::planar));
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals.front().reason, bad.refusal().reason);
}

// A table holds entries only.
TEST_P(RefusedEverywhere, AsACsvTable) {
    const BadStudy& bad = GetParam();
    if (!bad.entries_refused()) GTEST_SKIP() << "a table has no settings";
    std::string table = "nuclide,value,unit\n";
    for (int i = 0; i < bad.count; ++i) table += testing::entry_option(bad) + "\n";
    std::replace(table.begin(), table.end(), ':', ',');
    const SessionRead read = read_session(table, WindowKind::planar);
    ASSERT_FALSE(read.session);
    EXPECT_NE(read.error.find(bad.refusal().message), std::string::npos) << read.error;
}

// A history's entries are read one by one, then planned together; its settings are a study's.
TEST_P(RefusedEverywhere, AsAHistory) {
    const BadStudy& bad = GetParam();
    if (!bad.entries_refused()) {
        EXPECT_EQ(validate_settings(bad.study()).front().reason, bad.refusal().reason);
        return;
    }
    const HistoryEntryParse one = parse_history_entry(testing::entry_option(bad));
    if (!one.entry) {
        EXPECT_NE(one.error.find(bad.refusal().message), std::string::npos) << one.error;
        return;
    }
    const std::vector<HistoryEntry> entries(static_cast<std::size_t>(bad.count), *one.entry);
    EXPECT_EQ(history_plan(entries, HistorySetup{}).error, bad.refusal().message);
}

INSTANTIATE_TEST_SUITE_P(BadStudies, RefusedEverywhere, ::testing::ValuesIn(bad_studies()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelvarin
