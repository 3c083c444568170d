// Log: log lines, the window's messages and their order, refused and full logs, Remove last and
// Clear.
#include "inventory/entry_log.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvarin {
namespace {

// The unit menu's text for MBq per gram, with a superscript minus one; the other unit texts in
// these tests are written out inline the same way.
constexpr const char* kMBq = "MBqg\u207b\u00b9";
// Refusals are compared byte for byte, so the blanks and the line break inside each text are part
// of what is checked. The planar and spherical versions differ only in that spacing.
constexpr const char* kPlanarActivity0 =
    "  Error:    Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)";
constexpr const char* kPlanarEnergy0 =
    "  Error:    Please select an Energy > 0    \n (Correct and press 'log' to overwrite)";
constexpr const char* kSphericalActivity0 =
    "  Error:      Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)";
constexpr const char* kSphericalEnergy0 =
    "  Error:       Please select an Energy > 0 \n    (Correct and press 'log' to overwrite)";

using Messages = std::vector<std::string>;

/// Log with a window's menus, slider and activity as a user sets them.
Messages press_log(EntryLog& log, std::string_view isotope, std::string_view unit, double value,
                   int energy_slider = 0) {
    // Builds the entry from a window's raw settings with logged_entry and returns whatever Log
    // answers. An empty vector means the entry was taken.
    return log.log(logged_entry(isotope, energy_slider, value, unit));
}

// Each case starts from a fresh log, so the slot number in the line is 1. The energy slider counts
// hundredths of a MeV, so 548 is written 5.48 and 500 is written 5.0.
TEST(EntryLog, EveryLogLineBranchIsWrittenWhole) {
    struct Case {
        WindowKind kind;
        const char* isotope;
        int energy_slider;
        int activity;
        const char* unit;
        std::string line;
    };
    // One case for each pairing of window kind with a named isotope or a mean energy. The two
    // kinds of window pad their lines to different widths.
    const Case cases[] = {
        {WindowKind::planar, " Am-241  ", 0, 500, kMBq,
         std::string("      Isotope    1  =     Am-241            Activity    1   =   500 ") +
             kMBq + " \n"},
        {WindowKind::planar, " Avg E ", 548, 7, "kBqg\u207b\u00b9",
         "    Avg E   =    5.48 MeV          Activity      1   =   7 kBqg\u207b\u00b9 \n"},
        {WindowKind::spherical, " U-238  ", 0, 3, "Cig\u207b\u00b9",
         "               Isotope    1  =     U-238                  Activity      1   =   3 "
         "Cig\u207b\u00b9 \n"},
        {WindowKind::spherical, " Avg E ", 500, 1000, "nCig\u207b\u00b9",
         "               Avg E   =    5.0 MeV                Activity      1   =   1000 "
         "nCig\u207b\u00b9 \n"},
    };
    // The whole line is compared, including the unit text and the trailing blank and newline.
    for (const auto& c : cases) {
        EntryLog log(c.kind);
        EXPECT_TRUE(press_log(log, c.isotope, c.unit, c.activity, c.energy_slider).empty());
        EXPECT_EQ(log.text(), c.line);
        EXPECT_EQ(log.inventory().Iso_num, 1);
    }
}

// Am-241 at 500 MBq/g is stored as 5e8 Bq/g with its catalogue energy. A mean energy at slider 1
// is 0.01 MeV, and 1000 Ci/g is 3.7e13 Bq/g.
TEST(EntryLog, AcceptedEntriesFillSlotsInOrderAndTheConsoleListsAllSlots) {
    EntryLog log(WindowKind::planar);
    press_log(log, " Am-241  ", kMBq, 500);
    press_log(log, " Avg E ", "Cig\u207b\u00b9", 1000, 1);
    const Inventory& inv = log.inventory();
    EXPECT_EQ(inv.Iso_num, 2);
    // The exact comparisons show that a named isotope's energy is stored as the catalogue value,
    // without rounding.
    EXPECT_EQ(inv.data_collector[0], 5.47905653355526);
    EXPECT_EQ(inv.activity_collector[0], 5e8);
    EXPECT_EQ(inv.data_collector[1], 0.01);
    EXPECT_EQ(inv.activity_collector[1], 3.7e13);
    // The second entry takes slot 2, and its line shows the activity as typed, not converted.
    EXPECT_NE(log.text().find("Activity      2   =   1000"), std::string::npos);

    // The console lists all 100 slots, used or not. Here the 98 unused ones print as 0.0, and the
    // activities print with a point and no exponent.
    std::string zeros;
    for (int i = 0; i < 98; ++i) zeros += ", 0.0";
    EXPECT_EQ(log_console_lines(inv), "Energies =  [5.47905653355526, 0.01" + zeros +
                                          "]\nActivities =  [500000000.0, 37000000000000.0" +
                                          zeros + "]\n");
}

// A refused Log changes nothing: no slot, no line, so that Remove last always removes the last
// entry that was taken. Each kind of window words the same refusal its own way.
TEST(EntryLog, RefusedLogsGiveTheirMessagesInOrderAndChangeNothing) {
    // A case is one refused Log together with the messages it must give, in order.
    struct Case {
        WindowKind kind;
        const char* isotope;
        const char* unit;
        int energy_slider;
        double activity;
        Messages messages;
    };
    // The cases cover a menu left on its placeholder, energy or activity at zero, NaN or negative,
    // both errors at once (energy first), and activities outside 1e-30 to 1e30 Bq/g after
    // conversion.
    const Case cases[] = {
        {WindowKind::planar, " Isotope ", kMBq, 0, 500,
         {"  Error:  Please select an option for Isotope"}},
        {WindowKind::spherical, " Isotope ", kMBq, 0, 500,
         {"  Error: Please select an option for Isotope"}},
        {WindowKind::planar, " Pu-239  ", "Unit", 0, 500,
         {"  Error:  Please select an option for Unit"}},
        {WindowKind::spherical, " Pu-239  ", "Unit", 0, 500,
         {"   Error: Please select an option for Unit"}},
        {WindowKind::planar, " Avg E ", kMBq, 0, 500, {kPlanarEnergy0}},
        {WindowKind::spherical, " Avg E ", kMBq, 0, 500, {kSphericalEnergy0}},
        {WindowKind::planar, " Avg E ", kMBq, 0, 0, {kPlanarEnergy0, kPlanarActivity0}},
        {WindowKind::spherical, " Avg E ", kMBq, 0, 0, {kSphericalEnergy0, kSphericalActivity0}},
        {WindowKind::planar, " Cm-244  ", kMBq, 0, 0, {kPlanarActivity0}},
        {WindowKind::spherical, " Cm-244  ", kMBq, 0, std::nan(""), {kSphericalActivity0}},
        {WindowKind::planar, " Cm-244  ", kMBq, 0, -3, {kPlanarActivity0}},
        // Outside the range every entry keeps to, wherever it comes from: the reason in words.
        {WindowKind::planar, " Cm-244  ", "GBqg\u207b\u00b9", 0, 1e30,
         {"  Error: activity 1e+39 Bq/g is above 1e+30 Bq/g"}},
        {WindowKind::spherical, " Cm-244  ", kMBq, 0, 1e303,
         {"  Error: activity 1e+303 MBq/g is above 1e+30 Bq/g"}},
        {WindowKind::planar, " Cm-244  ", "Bqg\u207b\u00b9", 0, 1e-31,
         {"  Error: activity 1e-31 Bq/g is below 1e-30 Bq/g"}},
    };
    // The trace names the case, so a failure shows which isotope and unit it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.isotope) + "/" + c.unit);
        EntryLog log(c.kind);
        // An accepted entry comes first, so the test sees that a refusal leaves an existing slot
        // and line untouched.
        ASSERT_TRUE(press_log(log, " Am-241  ", kMBq, 500).empty());  // one good entry first
        // A copy of the inventory, taken before the refused Log, to compare against afterwards.
        const Inventory before = log.inventory();
        const std::string text = log.text();

        EXPECT_EQ(press_log(log, c.isotope, c.unit, c.activity, c.energy_slider), c.messages);
        EXPECT_EQ(log.inventory().Iso_num, 1);
        EXPECT_EQ(log.inventory().data_collector, before.data_collector);
        EXPECT_EQ(log.inventory().activity_collector, before.activity_collector);
        EXPECT_EQ(log.text(), text);
        // The entries list must not grow either, since Remove last and the text both work from it.
        EXPECT_EQ(log.entries().size(), 1u);
    }
}

// The log holds at most 100 entries; a 101st Log is refused with a message.
TEST(EntryLog, AFullLogChangesNothingAndSaysSo) {
    EntryLog log(WindowKind::spherical);
    // ASSERT stops the loop at the first refusal, so the full state is reached only if all 100
    // were taken.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(press_log(log, " Po-210  ", "Bqg\u207b\u00b9", 1).empty());
    const Inventory before = log.inventory();
    const std::string lines = log.text();
    EXPECT_EQ(before.Iso_num, 100);
    EXPECT_EQ(press_log(log, " U-238  ", kMBq, 7),
              Messages{"  Error: The log is full (100 entries); open a new input window to "
                       "start a new log"});
    EXPECT_EQ(log.inventory().Iso_num, 100);
    EXPECT_EQ(log.inventory().activity_collector, before.activity_collector);
    EXPECT_EQ(log.text(), lines);
}

// A typed activity is logged as typed: any positive number, a whole one without a point.
TEST(EntryLog, TypedActivitiesAreLoggedAsTyped) {
    // The typed activity is converted for the slot, but the line keeps the typed value.
    EntryLog log(WindowKind::planar);
    press_log(log, " Am-241  ", "GBqg\u207b\u00b9", 2.5);
    ASSERT_EQ(log.inventory().Iso_num, 1);
    // 2.5 GBq/g becomes 2.5e9 Bq/g.
    EXPECT_EQ(log.inventory().activity_collector[0], 2.5e9);
    EXPECT_NE(log.text().find("   =   2.5 GBqg"), std::string::npos) << log.text();
    press_log(log, " Am-241  ", kMBq, 1500);
    // A whole number is written without a decimal point: 1500, not 1500.0.
    EXPECT_NE(log.text().find("   =   1500 MBqg"), std::string::npos) << log.text();
}

// Remove last takes exactly the last entry taken, even after a refused Log (which once left its
// line, so that Remove last took that line and a real entry with it); Clear takes them all; the
// log text is always the entries' lines.
TEST(EntryLog, RemovingTheLastEntryAndClearingKeepTextAndSlotsTogether) {
    // Two entries are taken and a third is refused for being above the activity limit, so two
    // slots are filled.
    EntryLog log(WindowKind::spherical);
    press_log(log, " Am-241  ", kMBq, 500);
    press_log(log, " Pu-239  ", kMBq, 7);
    EXPECT_FALSE(press_log(log, " U-238  ", "GBqg\u207b\u00b9", 1e300).empty());  // refused
    ASSERT_EQ(log.inventory().Iso_num, 2);
    const std::string first = log.entries()[0].line;

    // remove_last returns true when it removed an entry, and false on an empty log, as at the end
    // of this test.
    EXPECT_TRUE(log.remove_last());
    EXPECT_EQ(log.inventory().Iso_num, 1);
    // The freed slot is zeroed in both collectors, not just uncounted.
    EXPECT_EQ(log.inventory().activity_collector[1], 0.0);
    EXPECT_EQ(log.inventory().data_collector[1], 0.0);
    EXPECT_EQ(log.entries()[0].isotope_text, " Am-241  ");
    // After the removal the text is exactly the first entry's line, so the refused Log left no
    // line behind.
    EXPECT_EQ(log.text(), first);
    log.clear();
    // Clear empties the count, the slots and the text together.
    EXPECT_EQ(log.inventory().Iso_num, 0);
    EXPECT_EQ(log.inventory().activity_collector[0], 0.0);
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(log.remove_last());
}

// A session's entries replace the log's, with fresh log lines.
TEST(EntryLog, ReplacedEntriesGetFreshLines) {
    // The U-238 entry logged first is dropped by replace, so the count is 2, not 3.
    EntryLog log(WindowKind::planar);
    press_log(log, " U-238  ", kMBq, 1);
    // Entries are given as isotope text, energy in MeV, activity and unit text; 2.5 MBq/g is
    // stored as 2.5e6 Bq/g.
    log.replace({{" Avg E ", 4.2, 2.5, kMBq}, {" Am-241  ", 5.47905653355526, 500, kMBq}});
    EXPECT_EQ(log.inventory().Iso_num, 2);
    EXPECT_EQ(log.inventory().activity_collector[0], 2.5e6);
    // The lines are numbered afresh from 1 in the order given.
    EXPECT_EQ(log.text(), log_line(WindowKind::planar, " Avg E ", 1, 4.2, 2.5, kMBq) +
                              log_line(WindowKind::planar, " Am-241  ", 2, 0, 500, kMBq));
}

}  // namespace
}  // namespace kelvarin
