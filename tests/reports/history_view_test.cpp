// What the over-time window takes from a log and draws: entries as total activities with notes
// on what changes, curves whose parts add up, and the nuclides that carry the dose.
#include "reports/history_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "inventory/decay.hpp"
#include "seeded_options.hpp"

namespace kelvarin {
namespace {

TEST(HistoryView, LogEntriesBecomeTotalActivitiesWithANoteForEachChange) {
    const std::vector<Entry> log = {
        {" Am-241  ", 5.5, 2.0, "MBqg⁻¹"},
        {" Avg E ", 5.2, 1.0, "GBqg⁻¹"},
        {" Bi-212  ", 6.1, 3.0, "mCig⁻¹"},
    };
    const LogHistoryEntries h = history_entries(log);
    ASSERT_EQ(h.entries.size(), 2u);
    EXPECT_EQ(h.entries[0].name, "Am-241");
    EXPECT_EQ(h.entries[0].activity_Bq_per_g, 2e6);
    EXPECT_EQ(h.entries[1].name, "Bi-212");
    EXPECT_DOUBLE_EQ(h.entries[1].activity_Bq_per_g, 3 * 3.7e7);
    ASSERT_EQ(h.notes.size(), 2u);
    EXPECT_NE(h.notes[0].find("5.20 MeV"), std::string::npos) << h.notes[0];
    EXPECT_NE(h.notes[1].find("Bi-212 emits an alpha in 35.94 %"), std::string::npos) << h.notes[1];
}

TEST(HistoryView, TheSetupOfAReportKeepsGeometryModelDecaysUnitAndSeed) {
    Study study;
    study.geometry = CrackGeometry{12};
    study.model = Model::reference;
    study.decays = 7000;
    study.unit = "Gy/h";
    study.seed = 4;
    const HistorySetup crack = history_setup(study);
    EXPECT_EQ(crack.geometry, study.geometry);
    EXPECT_EQ(crack.model, Model::reference);
    EXPECT_EQ(crack.decays, 7000);
    EXPECT_EQ(crack.unit, "Gy/h");
    EXPECT_EQ(crack.seed, std::optional<std::uint64_t>(4));
}

// Pu-238 (87.7 y) carries the dose first; Am-241 (432.6 y) and the Pu-239 that grows in from
// nothing carry it later. The curves' parts add up to their totals, their ends are the range's
// and the cumulative dose ends at the history's own integral.
TEST(HistoryView, CurvesAddUpAndNameTheNuclidesThatCarryTheDose) {
    const std::vector<HistoryEntry> entries = {{"Pu-238", 1e9}, {"Am-241", 1e8}};
    HistorySetup setup;
    setup.decays = 500;
    setup.seed = 5;
    const auto history = DoseHistory::compute(entries, setup, two_threads(), nullptr);
    ASSERT_TRUE(history);
    const double t1 = kSecondsPerYear, t2 = 1e4 * kSecondsPerYear;
    const HistoryCurves c = history_curves(*history, t1, t2, 40);
    ASSERT_EQ(c.t_s.size(), 40u);
    EXPECT_EQ(c.t_s.front(), t1);
    EXPECT_EQ(c.t_s.back(), t2);
    for (std::size_t i = 0; i < c.t_s.size(); ++i) {
        double sum = 0.0;
        for (const auto& share : c.Tot_by_emitter) sum += share[i];
        EXPECT_NEAR(sum, c.Tot[i], 1e-12 * c.Tot[i]);
        if (i > 0) {
            EXPECT_GT(c.cumulative_Gy[i], c.cumulative_Gy[i - 1]);
        }
    }
    EXPECT_EQ(c.cumulative_Gy.front(), 0.0);
    EXPECT_DOUBLE_EQ(c.cumulative_Gy.back(), history->between(t1, t2).Avg_Gy);

    const std::vector<std::size_t> main = main_emitters(c, 6, 0.01);
    std::vector<std::string> names;
    for (const std::size_t e : main) names.push_back(history->emitters()[e].name);
    for (const char* name : {"Pu-238", "Am-241"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_GT(c.Tot_by_emitter[0][0], 0.9 * c.Tot[0]);  // Pu-238, nearly all of it at first
    EXPECT_EQ(main_emitters(c, 1, 0.01).size(), 1u);
    EXPECT_TRUE(main_emitters(c, 6, 1.01).empty());
}

}  // namespace
}  // namespace kelvarin
