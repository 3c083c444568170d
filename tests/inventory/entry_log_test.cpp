// Log: log lines, messages and their order, refused and full logs, and each window's own entries.
#include "inventory/entry_log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "fake_controls.hpp"
#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

constexpr const char* kMBq = "MBqg\u207b\u00b9";
constexpr const char* kPlanarActivity0 =
    "  Error:    Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)";
constexpr const char* kPlanarEnergy0 =
    "  Error:    Please select an Energy > 0    \n (Correct and press 'log' to overwrite)";
constexpr const char* kSphericalActivity0 =
    "  Error:      Please select an Activity > 0 \n    (Correct and press 'log' to overwrite)";
constexpr const char* kSphericalEnergy0 =
    "  Error:       Please select an Energy > 0 \n    (Correct and press 'log' to overwrite)";

/// One open input window of the given kind and its entries.
struct OneWindow : ::testing::Test {
    void open(WindowKind kind) { log = EntryLog(w, kind); }
    void press_log(int energy_slider = 0) { log.show_values(energy_slider, dialogs, console); }

    FakeControls w;
    EntryLog log{w, WindowKind::planar};
    RecordingDialogs dialogs;
    std::ostringstream console;
};

struct LineCase {
    WindowKind kind;
    const char* isotope;
    int energy_slider;
    int activity;
    const char* unit;
    std::string line;
};

TEST_F(OneWindow, EveryLogLineBranchIsWrittenWhole) {
    const LineCase cases[] = {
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
    for (const auto& c : cases) {
        open(c.kind);
        w.log.clear();
        w.choose(c.isotope, c.unit, c.activity);
        press_log(c.energy_slider);
        EXPECT_EQ(w.log, c.line);
        EXPECT_EQ(log.inventory().Iso_num, 1);
    }
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(OneWindow, AcceptedEntriesFillSlotsInOrderAndTheConsoleListsAllSlots) {
    open(WindowKind::planar);
    w.choose(" Am-241  ", kMBq, 500);
    press_log();
    w.choose(" Avg E ", "Cig\u207b\u00b9", 1000);
    press_log(1);
    const Inventory& inv = log.inventory();
    EXPECT_EQ(inv.Iso_num, 2);
    EXPECT_EQ(inv.data_collector[0], 5.47905653355526);
    EXPECT_EQ(inv.activity_collector[0], 5e8);
    EXPECT_EQ(inv.data_collector[1], 0.01);
    EXPECT_EQ(inv.activity_collector[1], 3.7e13);
    EXPECT_NE(w.log.find("Activity      2   =   1000"), std::string::npos);

    std::string zeros;
    for (int i = 0; i < 98; ++i) zeros += ", 0.0";
    const std::string second = "Energies =  [5.47905653355526, 0.01" + zeros +
                               "]\nActivities =  [500000000.0, 37000000000000.0" + zeros + "]\n";
    const std::string all = console.str();
    ASSERT_GE(all.size(), second.size());
    EXPECT_EQ(all.substr(all.size() - second.size()), second);
}

struct RefusalCase {
    WindowKind kind;
    const char* isotope;
    const char* unit;
    int energy_slider;
    int activity;
    std::vector<std::string> messages;
    bool line_appended;
};

// A refused Log changes neither count nor slots; a value check still leaves its line.
TEST_F(OneWindow, RefusedLogsShowTheirMessagesInOrderAndWriteNoSlot) {
    const RefusalCase cases[] = {
        {WindowKind::planar,
         " Isotope ",
         kMBq,
         0,
         500,
         {"  Error:  Please select an option for Isotope"},
         false},
        {WindowKind::spherical,
         " Isotope ",
         kMBq,
         0,
         500,
         {"  Error: Please select an option for Isotope"},
         false},
        {WindowKind::planar,
         " Pu-239  ",
         "Unit",
         0,
         500,
         {"  Error:  Please select an option for Unit"},
         false},
        {WindowKind::spherical,
         " Pu-239  ",
         "Unit",
         0,
         500,
         {"   Error: Please select an option for Unit"},
         false},
        {WindowKind::planar, " Avg E ", kMBq, 0, 500, {kPlanarEnergy0}, true},
        {WindowKind::spherical, " Avg E ", kMBq, 0, 500, {kSphericalEnergy0}, true},
        {WindowKind::planar, " Avg E ", kMBq, 0, 0, {kPlanarEnergy0, kPlanarActivity0}, true},
        {WindowKind::spherical,
         " Avg E ",
         kMBq,
         0,
         0,
         {kSphericalEnergy0, kSphericalActivity0},
         true},
        {WindowKind::planar, " Cm-244  ", kMBq, 0, 0, {kPlanarActivity0}, true},
        {WindowKind::spherical, " Cm-244  ", kMBq, 0, 0, {kSphericalActivity0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.isotope) + "/" + c.unit);
        open(c.kind);
        w.log.clear();
        w.choose(" Am-241  ", kMBq, 500);
        press_log();  // one good entry first
        const Inventory before = log.inventory();
        dialogs.calls.clear();
        console.str("");

        w.choose(c.isotope, c.unit, c.activity);
        press_log(c.energy_slider);

        EXPECT_EQ(dialogs.error_messages(), c.messages);
        for (const auto& call : dialogs.calls) EXPECT_EQ(call.title, "Invalid input");
        EXPECT_EQ(log.inventory().Iso_num, 1);
        EXPECT_EQ(log.inventory().data_collector, before.data_collector);
        EXPECT_EQ(log.inventory().activity_collector, before.activity_collector);
        // The refused line carries the entry number it would have had.
        const bool second_line = w.log.find("Activity    2") != std::string::npos ||
                                 w.log.find("Activity      2") != std::string::npos;
        EXPECT_EQ(second_line, c.line_appended);
        EXPECT_NE(console.str().find("Energies =  [5.47905653355526, 0.0, "), std::string::npos);
        EXPECT_NE(console.str().find("Activities =  [500000000.0, 0.0, "), std::string::npos);
    }
}

TEST_F(OneWindow, AnAcceptedLogAfterARefusedOneTakesTheSameEntryNumber) {
    open(WindowKind::planar);
    w.choose(" Avg E ", kMBq, 500);
    press_log(0);  // refused: energy 0
    press_log(250);
    EXPECT_EQ(w.log, std::string("    Avg E   =    0.0 MeV          Activity      1   =   500 ") +
                         kMBq + " \n    Avg E   =    2.5 MeV          Activity      1   =   500 " +
                         kMBq + " \n");
    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().data_collector[0], 2.5);
}

TEST_F(OneWindow, AFullLogChangesNothingAndSaysSo) {
    open(WindowKind::spherical);
    w.choose(" Po-210  ", "Bqg\u207b\u00b9", 1);
    for (int i = 0; i < 100; ++i) press_log();
    ASSERT_TRUE(dialogs.calls.empty());
    const Inventory before = log.inventory();
    const std::string lines = w.log;
    EXPECT_EQ(before.Iso_num, 100);

    w.choose(" U-238  ", kMBq, 7);
    press_log();
    EXPECT_EQ(dialogs.error_messages(),
              std::vector<std::string>{"  Error: The log is full (100 entries); open a new input "
                                       "window to start a new log"});
    EXPECT_EQ(log.inventory().Iso_num, 100);
    EXPECT_EQ(log.inventory().data_collector, before.data_collector);
    EXPECT_EQ(log.inventory().activity_collector, before.activity_collector);
    EXPECT_EQ(w.log, lines);
}

// Every window logs with its own controls into its own inventory: an older window's Log reads
// its own menus, whatever window opened after it, and opening a window empties no other.
TEST(WindowEntries, EachWindowLogsWithItsOwnControlsIntoItsOwnEntries) {
    RecordingDialogs dialogs;
    std::ostringstream console;
    FakeControls a, b;
    EntryLog planar(a, WindowKind::planar);
    a.choose(" Am-241  ", kMBq, 500);
    planar.show_values(0, dialogs, console);
    ASSERT_EQ(planar.inventory().Iso_num, 1);

    EntryLog spherical(b, WindowKind::spherical);  // a later window
    b.choose(" Avg E ", "kBqg\u207b\u00b9", 3);
    spherical.show_values(420, dialogs, console);
    EXPECT_EQ(planar.inventory().Iso_num, 1);
    EXPECT_EQ(spherical.inventory().Iso_num, 1);
    EXPECT_EQ(spherical.inventory().data_collector[0], 4.2);

    // The older window's Log: its own menus and slider, its own log area and wording.
    const int b_reads = b.reads;
    a.choose(" Isotope ", kMBq, 5);
    planar.show_values(0, dialogs, console);
    EXPECT_EQ(b.reads, b_reads);
    EXPECT_EQ(dialogs.error_messages(),
              std::vector<std::string>{"  Error:  Please select an option for Isotope"});
    a.choose(" U-238  ", "GBqg\u207b\u00b9", 2);
    planar.show_values(0, dialogs, console);
    EXPECT_EQ(b.reads, b_reads);
    EXPECT_EQ(planar.inventory().Iso_num, 2);
    EXPECT_EQ(planar.inventory().activity_collector[1], 2e9);
    EXPECT_EQ(spherical.inventory().activity_collector[1], 0.0);
    EXPECT_EQ(b.log,
              "               Avg E   =    4.2 MeV                Activity      1   =   3 "
              "kBqg\u207b\u00b9 \n");
}

// A typed activity: any positive number, shown as typed; text that is no number (NaN) and an
// activity too large to hold are refused as no activity above 0.
TEST_F(OneWindow, TypedActivitiesAreLoggedAsTypedAndBadOnesRefused) {
    open(WindowKind::planar);
    w.choose(" Am-241  ", "GBqg\u207b\u00b9", 2.5);
    press_log();
    ASSERT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().activity_collector[0], 2.5e9);
    EXPECT_NE(w.log.find("   =   2.5 GBqg"), std::string::npos) << w.log;
    w.choose(" Am-241  ", kMBq, 1500);
    press_log();
    EXPECT_NE(w.log.find("   =   1500 MBqg"), std::string::npos) << w.log;  // whole: no point
    for (const double bad : {std::nan(""), -3.0, 1e303}) {  // 1e303 MBq: 1e309 Bq, no double
        dialogs.calls.clear();
        w.choose(" Am-241  ", kMBq, bad);
        press_log();
        EXPECT_EQ(dialogs.error_messages(), std::vector<std::string>{kPlanarActivity0}) << bad;
    }
    EXPECT_EQ(log.inventory().Iso_num, 2);
}

// Remove last and Clear: the slots, the sums and the log text follow; refused lines go with them.
TEST_F(OneWindow, RemovingTheLastEntryAndClearingKeepTextAndSlotsTogether) {
    open(WindowKind::spherical);
    w.choose(" Am-241  ", kMBq, 500);
    press_log();
    w.choose(" U-238  ", kMBq, 0);  // refused, but its line stays in the text until a removal
    press_log();
    w.choose(" Pu-239  ", kMBq, 7);
    press_log();
    ASSERT_EQ(log.inventory().Iso_num, 2);
    const std::string first = log.entries()[0].line;
    EXPECT_NE(w.log.find("U-238"), std::string::npos);

    EXPECT_TRUE(log.remove_last());
    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().activity_collector[1], 0.0);
    EXPECT_EQ(log.inventory().data_collector[1], 0.0);
    EXPECT_EQ(w.log, first);
    log.clear();
    EXPECT_EQ(log.inventory().Iso_num, 0);
    EXPECT_EQ(log.inventory().activity_collector[0], 0.0);
    EXPECT_EQ(w.log, "");
    EXPECT_FALSE(log.remove_last());
}

// A session's entries pass the same checks as Log, with the same messages, and replace the
// window's entries with fresh log lines.
TEST(WindowEntries, SessionEntriesAreCheckedAsLogChecksThemAndReplaceTheLog) {
    struct Case {
        WindowKind kind;
        const char* isotope;
        double E;
        double value;
        const char* unit;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {WindowKind::planar, " Am-241  ", 0, 500, kMBq, nullptr},
        {WindowKind::planar, " Am-999  ", 0, 500, kMBq,
         "  Error:  Please select an option for Isotope"},
        {WindowKind::spherical, " Am-241  ", 0, 500, "MBq",
         "   Error: Please select an option for Unit"},
        {WindowKind::planar, " Avg E ", 0.0, 5, kMBq, kPlanarEnergy0},
        {WindowKind::spherical, " Avg E ", 11.0, 5, kMBq, kSphericalEnergy0},
        {WindowKind::spherical, " Avg E ", 4.2, 0, kMBq, kSphericalActivity0},
        {WindowKind::planar, " Avg E ", 4.2, 2.5, kMBq, nullptr},
    };
    for (const Case& c : cases) {
        const auto refusal = entry_refusal(c.kind, c.isotope, c.E, c.value, c.unit);
        if (c.message == nullptr) {
            EXPECT_FALSE(refusal) << c.isotope;
        } else {
            EXPECT_EQ(refusal.value_or("accepted"), c.message) << c.isotope;
        }
    }
    FakeControls w;
    w.log = "typed by hand\n";
    EntryLog log(w, WindowKind::planar);
    log.replace({{" Avg E ", 4.2, 2.5, kMBq, ""}, {" Am-241  ", 5.47905653355526, 500, kMBq, ""}});
    EXPECT_EQ(log.inventory().Iso_num, 2);
    EXPECT_EQ(log.inventory().activity_collector[0], 2.5e6);
    EXPECT_EQ(w.log, log_line(WindowKind::planar, " Avg E ", 1, 4.2, 2.5, kMBq) +
                         log_line(WindowKind::planar, " Am-241  ", 2, 0, 500, kMBq));
}

}  // namespace
}  // namespace kelvarin
