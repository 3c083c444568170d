// Time lists: single times in every unit, log-spaced ranges, order and repeats, and one error line
// naming the item for every kind of bad text.
#include "inventory/time_list.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <vector>

#include "inventory/decay.hpp"

namespace kelvarin {
namespace {

// A Julian year of 365.25 days, which is 31557600 s.
constexpr double kYear = 365.25 * 86400.0;

TEST(TimeList, YearsAreJulian) {
    // The Julian year is also the decay code's constant, so both agree.
    EXPECT_EQ(kSecondsPerYear, 31557600.0);
    EXPECT_EQ(time_unit_seconds("y"), kSecondsPerYear);
    EXPECT_EQ(time_unit_seconds("min"), 60.0);
    // Unit names are case-sensitive: only "min" means minutes, and "m" and "Y" are refused.
    EXPECT_FALSE(time_unit_seconds("m"));
    EXPECT_FALSE(time_unit_seconds("Y"));
}

// Times come back in seconds, in ascending order, and equal times are kept once.
TEST(TimeList, GoodListsGiveTheirTimesSortedAndOnce) {
    struct Case {
        const char* text;
        std::vector<double> seconds;
    };
    // "1y..1e6y:4" gives four times, each 100 times the one before.
    const Case cases[] = {
        {"0,10y,100y,1000y,1e5y", {0.0, 10 * kYear, 100 * kYear, 1000 * kYear, 1e5 * kYear}},
        {"1s,2min,3h,4d,5y", {1.0, 120.0, 10800.0, 345600.0, 5 * kYear}},
        {" 1.5 h ,\t0 , 2.5e-1s ", {0.0, 0.25, 5400.0}},
        {"0s, -0", {0.0}},
        {"100y,10y", {10 * kYear, 100 * kYear}},
        {"1y..1e6y:4", {kYear, 100 * kYear, 1e4 * kYear, 1e6 * kYear}},
        {"1 h .. 1e2 h : 3", {3600.0, 36000.0, 360000.0}},
        // Two ranges that meet, and a single time equal to a range's end.
        {"1s..100s:3,100s..1e4s:3,1e4s", {1.0, 10.0, 100.0, 1000.0, 1e4}},
        {"1d,86400s,24h", {86400.0}},
    };
    // The tolerance is relative, 1e-14 of the expected value; for an expected 0 it is exact.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TimeListParse parsed = parse_time_list(c.text);
        EXPECT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.times_s.size(), c.seconds.size());
        for (std::size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_NEAR(parsed.times_s[i], c.seconds[i], 1e-14 * c.seconds[i]) << i;
    }
}

// Fifty log-spaced times from 1 y to 1e6 y. The ends are exact, and each step multiplies by
// 1e6^(1/49).
TEST(TimeList, RangesAreLogSpacedWithExactEnds) {
    const TimeListParse parsed = parse_time_list("1y..1e6y:50");
    ASSERT_EQ(parsed.times_s.size(), 50u);
    EXPECT_EQ(parsed.times_s.front(), kYear);
    EXPECT_EQ(parsed.times_s.back(), 1e6 * kYear);
    const double step = std::pow(1e6, 1.0 / 49.0);
    for (std::size_t i = 1; i < 50; ++i)
        EXPECT_NEAR(parsed.times_s[i] / parsed.times_s[i - 1], step, 1e-12) << i;
}

// In a decimal-comma locale, "1.5y,2,5y" must still split at every comma. Item 2, "2", has no
// unit, so the whole list is refused and no times are kept.
TEST(TimeList, NumbersReadTheSameWhateverTheLocale) {
    // A locale with a decimal comma, where the system has one; the C locale otherwise.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied, because the string setlocale returns may be overwritten by its next
    // call.
    const std::string saved = previous ? previous : "C";
    const bool comma =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // This is parsed while the comma locale, if any, is set.
    const TimeListParse parsed = parse_time_list("1.5y,2,5y");
    // The locale is restored before the checks, so a failure does not leave it changed for later
    // tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; read in the C locale";
    EXPECT_EQ(parsed.times_s, std::vector<double>{});
    EXPECT_EQ(parsed.error, "Time list, item 2 '2': '2' has no unit (use s, min, h, d or y)");
    EXPECT_EQ(parse_time_list("1.5y").times_s, std::vector<double>{1.5 * kYear});
}

// Each bad list gives no times and a one-line error that names the item by its 1-based position
// and text. Range counts must be whole numbers from 2 to 10000, and the whole list may hold at
// most 10000 times.
TEST(TimeList, BadListsGiveOneLineNamingTheItem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Signs are refused with a plus but reported as negative with a minus. The last case fails on
    // item 2 because 6000 + 6000 would pass the cap.
    const Case cases[] = {
        {"", "The time list is empty: give times such as 0,10y,1y..1e6y:50"},
        {"  ", "The time list is empty: give times such as 0,10y,1y..1e6y:50"},
        {"0,,1y", "Time list, item 2 '': the item is empty"},
        {"1y,", "Time list, item 2 '': the item is empty"},
        {"10", "Time list, item 1 '10': '10' has no unit (use s, min, h, d or y)"},
        {"0,10q", "Time list, item 2 '10q': unknown unit 'q' (use s, min, h, d or y)"},
        {"5m", "Time list, item 1 '5m': unknown unit 'm' (use s, min, h, d or y)"},
        {"1ey", "Time list, item 1 '1ey': unknown unit 'ey' (use s, min, h, d or y)"},
        {"1,5y", "Time list, item 1 '1': '1' has no unit (use s, min, h, d or y)"},
        {"y", "Time list, item 1 'y': 'y' does not start with a number"},
        {"+1y", "Time list, item 1 '+1y': '+1y' does not start with a number"},
        {"-3y", "Time list, item 1 '-3y': '-3y' is negative"},
        {"infy", "Time list, item 1 'infy': 'inf' is not a finite number"},
        {"nan s", "Time list, item 1 'nan s': 'nan' is not a finite number"},
        {"1e400s", "Time list, item 1 '1e400s': the number '1e400' is out of range"},
        {"1e308y", "Time list, item 1 '1e308y': '1e308y' is too long a time"},
        {"0..1y:5", "Time list, item 1 '0..1y:5': a range is log-spaced and cannot start at 0"},
        {"1y..1y:5", "Time list, item 1 '1y..1y:5': a range must end above its start"},
        {"1e6y..1y:5", "Time list, item 1 '1e6y..1y:5': a range must end above its start"},
        {"1y..1e6y",
         "Time list, item 1 '1y..1e6y': a range needs its count of times: "
         "START..END:COUNT"},
        {"1y..1e6y:1",
         "Time list, item 1 '1y..1e6y:1': the count '1' is not a whole number "
         "from 2 to 10000"},
        {"1y..1e6y:2.5",
         "Time list, item 1 '1y..1e6y:2.5': the count '2.5' is not a whole "
         "number from 2 to 10000"},
        {"1y..1e6y:10001",
         "Time list, item 1 '1y..1e6y:10001': the count '10001' is not a "
         "whole number from 2 to 10000"},
        {"1..1e6y:5",
         "Time list, item 1 '1..1e6y:5': start: '1' has no unit (use s, min, h, d "
         "or y)"},
        {"1y..x:5", "Time list, item 1 '1y..x:5': end: 'x' does not start with a number"},
        {"1s..2s:6000,1s..3s:6000",
         "Time list, item 2 '1s..3s:6000': the list would hold more "
         "than 10000 times"},
    };
    // The trace shows the list text, so a failing case can be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TimeListParse parsed = parse_time_list(c.text);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_TRUE(parsed.times_s.empty());
        // A newline in the error would break the one-line promise.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvarin
