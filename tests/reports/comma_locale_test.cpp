// Numbers are written the same in every locale: the report texts, the number text and the CSV
// files under a comma-decimal locale, compared with their literal expected text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "comma_locale.hpp"
#include "common/number_text.hpp"
#include "reports/csv_export.hpp"
#include "reports/error_text.hpp"
#include "reports/history_view.hpp"
#include "reports/planar_report.hpp"

namespace kelvarin {
namespace {

// ASSERT stops the test when the comma locale could not be set, since under the default locale
// every comparison below would pass without testing anything.
TEST(CommaLocale, NumberTextsKeepTheirDecimalPoint) {
    const testing::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "the locale de_DE.UTF-8 is missing (scripts/install-deps)";
    // Three decimals follow the mantissa's point and the exponent is written in superscript
    // digits; a comma anywhere here would show the locale leaking in.
    EXPECT_EQ(sci_notation(5e8, 3), "5.000 x10\u2078");
    EXPECT_EQ(sci_notation(1.234e-5, 3), "1.234 x10\u207b\u2075");
    EXPECT_EQ(plain_number(10.97), "10.97");
    EXPECT_EQ(round_decimal(5.47905653355526, 2), 5.48);
    // 0.0062 of 2.0 is 0.31 %, written with a point and two decimals.
    EXPECT_EQ(relative_error_text(2.0, 0.0062), "\u00b1 0.31 % (1\u03c3, statistical)");
    // The CSV keeps 18 digits after the point, so 0.1 shows its binary value
    // 1.000000000000000056e-01.
    EXPECT_EQ(csv_text({{0.1, 1234.5}}), "1.000000000000000056e-01,1.234500000000000000e+03\n");
}

TEST(CommaLocale, ReportTextsAndSavedFilesKeepTheirDecimalPoint) {
    const testing::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "the locale de_DE.UTF-8 is missing (scripts/install-deps)";
    // A report filled by hand: Tot_err is 0.31 % of Tot, so the total-error text must read 0.31 %.
    // The density text comes from planar_texts itself, since r sets none.
    PlanarReport r;
    r.number = 1000;
    r.unit = "Gy/s";
    r.Activity = 5e8;
    r.E_ = 5.48;
    r.Tot = 0.0123;
    r.Avg = r.Tot / 300;
    r.Tot_err = 0.0123 * 0.0031;
    r.Avg_err = r.Tot_err / 300;
    r.fx = {0.1, 1234.5};
    const PlanarTexts t = planar_texts(r);
    EXPECT_EQ(t.activity, "Activity = 5.000 x10\u2078 Bqg\u207b\u00b9");
    EXPECT_EQ(t.energy, "Average Decay Energy = 5.48 MeV");
    EXPECT_EQ(t.density, "Density = 10.97 gcm\u207b\u00b3");
    EXPECT_EQ(t.total, "Total dose rate from the interface = 1.230 x10\u207b\u00b2 Gy/s");
    EXPECT_EQ(t.total_error, "\u00b1 0.31 % (1\u03c3, statistical)");

    // The file is read back and removed before the comparison, so a failing expectation leaves
    // nothing in the temporary folder.
    const auto path = std::filesystem::temp_directory_path() / "kelvarin_comma_locale.csv";
    std::string error;
    ASSERT_TRUE(write_csv(path.string(), planar_export(r), &error)) << error;
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(text.str(),
              "0.000000000000000000e+00,1.000000000000000056e-01\n"
              "1.000000000000000056e-01,1.234500000000000000e+03\n");
}

// The "Over time" window's notes on the log's entries read "5,00 MeV" under a comma locale.
TEST(CommaLocale, TheHistoryNotesKeepTheirDecimalPoint) {
    const testing::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "the locale de_DE.UTF-8 is missing (scripts/install-deps)";
    // Entry names carry spaces around them. The notes are checked by substring, so only the
    // number's decimal point, not the rest of the sentence, is fixed.
    const std::vector<Entry> log = {{" Avg E ", 5.0, 1.0, "MBqg⁻¹"},
                                    {" Bi-212  ", 6.1, 3.0, "mCig⁻¹"}};
    const LogHistoryEntries h = history_entries(log);
    ASSERT_EQ(h.notes.size(), 2u);
    EXPECT_NE(h.notes[0].find("mean energy 5.00 MeV"), std::string::npos) << h.notes[0];
    EXPECT_NE(h.notes[1].find("in 35.94 % of its decays"), std::string::npos) << h.notes[1];
}

}  // namespace
}  // namespace kelvarin
