// The checks every entry passes, whatever front end gives it.
#include "inventory/entry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvarin {
namespace {

// The unit menu's text for MBq per gram.
constexpr const char* kMBq = "MBqg\u207b\u00b9";

// check_entry returns every refusal in order, each tagged with the field name it was given; an
// empty vector means the entry is accepted. A null message means only the reasons are checked.
TEST(CheckEntry, RefusesWhatNoReportCanTakeNamingWhyAndTheRange) {
    using Reason = Refusal::Reason;
    struct Case {
        Entry entry;
        std::vector<Reason> reasons;
        const char* message;  // of the first refusal
    };
    // The first three are accepted: they sit at the energy and activity bounds, which are
    // inclusive.
    const Case cases[] = {
        {{" Am-241  ", 5.47905653355526, 500, kMBq}, {}, ""},
        {{" Avg E ", 0.01, 1e-30, "Bqg\u207b\u00b9"}, {}, ""},
        {{" Avg E ", 10.0, 1e30, "Bqg\u207b\u00b9"}, {}, ""},
        {{"Am-999", 0, 500, kMBq}, {Reason::unknown_nuclide}, "no nuclide \"Am-999\" in the catalogue"},
        {{" Isotope ", 0, 500, kMBq}, {Reason::unknown_nuclide}, "no nuclide \"Isotope\" in the catalogue"},
        {{" Am-241  ", 5.479, 500, "MBq"}, {Reason::unknown_unit}, nullptr},
        {{" Avg E ", 0.0, 0, kMBq},
         {Reason::energy_out_of_range, Reason::activity_not_positive},
         "mean energy 0 MeV is outside 0.01 to 10 MeV"},
        {{" Avg E ", 10.5, 1, kMBq}, {Reason::energy_out_of_range}, nullptr},
        {{" Am-241  ", 5.479, std::nan(""), kMBq}, {Reason::activity_not_positive}, nullptr},
        {{" Am-241  ", 5.479, 1e30, "GBqg\u207b\u00b9"},
         {Reason::activity_too_large},
         "activity 1e+39 Bq/g is above 1e+30 Bq/g"},
        {{" Am-241  ", 5.479, 1e-31, "Bqg\u207b\u00b9"},
         {Reason::activity_too_small},
         "activity 1e-31 Bq/g is below 1e-30 Bq/g"},
        {{" Am-241  ", 5.479, 5e-324, "Bqg\u207b\u00b9"}, {Reason::activity_too_small}, nullptr},
    };
    // The trace shows the isotope text and value, so a failing case can be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.isotope_text + " " + std::to_string(c.entry.value));
        const std::vector<Refusal> refusals = check_entry(c.entry, "entry 4");
        ASSERT_EQ(refusals.size(), c.reasons.size());
        for (std::size_t i = 0; i < refusals.size(); ++i) {
            EXPECT_EQ(refusals[i].reason, c.reasons[i]);
            EXPECT_EQ(refusals[i].field, "entry 4");
        }
        // refusal_text puts the field name and ": " in front of the message.
        if (c.message != nullptr && !refusals.empty()) {
            EXPECT_EQ(refusals.front().message, c.message);
            EXPECT_EQ(refusal_text(refusals.front()), std::string("entry 4: ") + c.message);
        }
    }
}

TEST(EntryName, IsTheNuclideWithoutBlanksOrTheEnergy) {
    // The name is the isotope text with its blanks trimmed.
    EXPECT_EQ(entry_name({" Am-242m ", 5.2, 1, kMBq}), "Am-242m");
    // A mean-energy entry is named "E=" followed by its energy.
    EXPECT_EQ(entry_name({" Avg E ", 5.2, 1, kMBq}), "E=5.2");
    // Converts to Bq/g: 3 Ci/g is 3 × 3.7e10 = 1.11e11.
    EXPECT_EQ(entry_activity({" U-238  ", 4.18, 3, "Cig\u207b\u00b9"}), 1.11e11);
    // An unknown unit gives an empty result, not zero.
    EXPECT_FALSE(entry_activity({" U-238  ", 4.18, 3, "Unit"}));
}

}  // namespace
}  // namespace kelvarin
