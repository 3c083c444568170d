// Reading command-line entries: catalogue names, energies, units and their conversions, refusals.
#include "inventory/entry_text.hpp"

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

// One accepted command-line entry and what it must become: the text as typed, the name, the menu
// texts for isotope and unit, and the energy.
struct GoodEntry {
    const char* text;
    const char* name;
    const char* option_text;
    double E_MeV;
    const char* unit_text;
    double activity;  ///< Bq/g, exactly as the catalogue converts
};

// Entries are NUCLIDE:VALUE:UNIT or E=ENERGY:VALUE:UNIT. Names are case-insensitive and come back
// in catalogue spelling, so am-242M gives Am-242m. Both uCi and μCi are read as micro, and E=10 is
// named E=10.0.
TEST(ParseEntry, ReadsNuclidesEnergiesAndEveryUnit) {
    const GoodEntry cases[] = {
        {"Am-241:500:MBq/g", "Am-241", " Am-241  ", 5.47905653355526, "MBqg⁻¹", 500000000.0},
        {"am-242M:2.5:GBq/g", "Am-242m", " Am-242m ", 5.20757734113712, "GBqg⁻¹", 2500000000.0},
        {"U-238:1000:nCi/g", "U-238", " U-238  ", 4.18439559014267, "nCig⁻¹", 37000.0},
        {"u-230:3:kBq/g", "U-230", " U-230  ", 5.86439142396811, "kBqg⁻¹", 3000.0},
        {"Pu-239:7:Bq/g", "Pu-239", " Pu-239  ", 5.14750943911272, "Bqg⁻¹", 7.0},
        {"Cm-244:2:Ci/g", "Cm-244", " Cm-244  ", 5.79499868034311, "Cig⁻¹", 74000000000.0},
        {"Po-210:3:mCi/g", "Po-210", " Po-210  ", 5.30449141450859, "mCig⁻¹", 111000000.0},
        {"Th-232:3:uCi/g", "Th-232", " Th-232  ", 3.99655688622755, "μCig⁻¹", 111000.0},
        {"Th-232:3:μCi/g", "Th-232", " Th-232  ", 3.99655688622755, "μCig⁻¹", 111000.0},
        {"E=5.2:1:Ci/g", "E=5.2", " Avg E ", 5.2, "Cig⁻¹", 37000000000.0},
        {"e=0.01:1e3:Bq/g", "E=0.01", " Avg E ", 0.01, "Bqg⁻¹", 1000.0},
        {"E=10:0.5:Bq/g", "E=10.0", " Avg E ", 10.0, "Bqg⁻¹", 0.5},
        // Blanks around every field, and '+' signs.
        {" Am-241 : +5 : Bq/g ", "Am-241", " Am-241  ", 5.47905653355526, "Bqg⁻¹", 5.0},
        {"e = +5.2\t:1:Ci/g", "E=5.2", " Avg E ", 5.2, "Cig⁻¹", 37000000000.0},
        // The bounds of the activity, Bq/g.
        {"Am-241:1e-30:Bq/g", "Am-241", " Am-241  ", 5.47905653355526, "Bqg⁻¹", 1e-30},
        {"Am-241:1e30:Bq/g", "Am-241", " Am-241  ", 5.47905653355526, "Bqg⁻¹", 1e30},
    };
    // parse_entry yields either an entry or an error text. The entry is checked through the same
    // entry_name and entry_activity used for window entries.
    for (const auto& c : cases) {
        const EntryParse parsed = parse_entry(c.text);
        ASSERT_TRUE(parsed.entry) << c.text << ": " << parsed.error;
        EXPECT_EQ(entry_name(*parsed.entry), c.name) << c.text;
        EXPECT_EQ(parsed.entry->isotope_text, c.option_text) << c.text;
        EXPECT_EQ(parsed.entry->E_MeV, c.E_MeV) << c.text;
        EXPECT_EQ(parsed.entry->unit_text, c.unit_text) << c.text;
        EXPECT_EQ(entry_activity(*parsed.entry), c.activity) << c.text;
    }
}

TEST(ParseEntry, RefusesWithTheReason) {
    // Each error is matched as a substring, so a case may check only the start of a longer
    // message. A control character in the input is shown escaped, as \x1b, in the error.
    const std::pair<const char*, const char*> cases[] = {
        {"Am-241", "expected NUCLIDE:VALUE:UNIT"},
        {"Am-241:1:Bq/g:x", "expected NUCLIDE:VALUE:UNIT"},
        {"Am241:1:Bq/g", "unknown nuclide 'Am241'; did you mean Am-241? ("},
        {"Zz-999:1:Bq/g", "unknown nuclide 'Zz-999' ('kelvarin-cli isotopes' lists them all)"},
        {"Am-241:1x:Bq/g", "activity '1x' is not a number"},
        {"Am-241:inf:Bq/g", "activity 'inf' is not a number"},
        {"Am-241:nan:Bq/g", "activity 'nan' is not a number"},
        {"Am-241:-2:Bq/g", "activity -2 Bq/g is not above 0"},
        {"Am-241:1e308:GBq/g", "activity 1e+308 GBq/g is above 1e+30 Bq/g"},
        {"Am-241:1:bq/g", "unknown unit 'bq/g'"},
        {"E=0:1:Bq/g", "mean energy 0 MeV is outside 0.01 to 10 MeV"},
        {"E=10.01:1:Bq/g", "outside 0.01 to 10 MeV"},
        {"E=:1:Bq/g", "energy '' is not a number"},
        {"Am-241:1e400:Bq/g", "activity '1e400' is out of range"},
        {"E=1e-400:1:Bq/g", "energy '1e-400' is out of range"},
        {"Am-241:2e30:Bq/g", "activity 2e+30 Bq/g is above 1e+30 Bq/g"},
        {"Am-241:1e28:Ci/g", "activity 3.7e+38 Bq/g is above 1e+30 Bq/g"},
        {"Am-241:9e-31:Bq/g", "activity 9e-31 Bq/g is below 1e-30 Bq/g"},
        {"Am-241:4.9e-324:Bq/g", "is below 1e-30 Bq/g"},
        {"Am\x1b[31m:1:Bq/g", "entry 'Am\\x1b[31m:1:Bq/g': unknown nuclide 'Am\\x1b[31m'"},
    };
    // An entry must be absent whenever there is an error.
    for (const auto& [text, reason] : cases) {
        const EntryParse parsed = parse_entry(text);
        EXPECT_FALSE(parsed.entry) << text;
        EXPECT_NE(parsed.error.find(reason), std::string::npos) << text << ": " << parsed.error;
    }
}

TEST(NearestNuclides, RanksByEditDistanceThenCatalogueOrder) {
    // Three edits turn kitten into sitting; against an empty string the distance is the other
    // string's length.
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3u);
    EXPECT_EQ(edit_distance("", "abc"), 3u);
    // The distance ignores case.
    EXPECT_EQ(edit_distance("AM-241", "am-241"), 0u);
    // Am-241 and Am-243 are both one edit from Am-240, and ties keep catalogue order.
    EXPECT_EQ(nearest_nuclides("Am-240"), (std::vector<std::string>{"Am-241", "Am-243"}));
    EXPECT_EQ(nearest_nuclides("U238"), (std::vector<std::string>{"U-238"}));
    // A text with no catalogue name close enough gives no suggestions.
    EXPECT_TRUE(nearest_nuclides("plutonium").empty());
}

}  // namespace
}  // namespace kelvarin
