// Lists of times after discharge as users write them: "0,10y,100y" and log-spaced ranges
// "1y..1e6y:50".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarin {

/// Most times a list may hold; more would only slow a history down without showing more.
inline constexpr std::size_t kMaxTimes = 10000;

/// A list's times in seconds, or the one-line reason the list was refused.
struct TimeListParse {
    std::vector<double> times_s;  ///< ascending, no two equal; empty when refused
    std::string error;            ///< empty when the list was read
};

/// Reads a comma-separated list of times after discharge. An item is either one time, a number
/// and its unit ("10y", "1.5e5 y", "30min"), or a log-spaced range START..END:COUNT ("1y..1e6y:50":
/// 50 times from 1 y to 10^6 y, both included, each the same factor above the one before).
/// Units: s, min, h, d (86400 s) and y (the Julian year, 365.25 d). 0 may go without a unit; any
/// other number needs one. Numbers are read the same in every locale ("1.5", "2e6"; a point, never
/// a comma, before the decimals). Blanks may stand around items, around ".." and ":", and between
/// a number and its unit.
///
/// The times come back sorted, and a time given twice (as where two ranges meet) is kept once.
/// Refused, with the item named: an empty list or item, a number that cannot be read, a missing
/// or unknown unit, a negative or infinite time, a range that starts at 0 (it is log-spaced),
/// does not rise, or has a COUNT not a whole number from 2 to kMaxTimes; and lists of more than
/// kMaxTimes times.
TimeListParse parse_time_list(std::string_view text);

/// Seconds in one time unit of a list ("s", "min", "h", "d", "y"); nothing for any other text.
std::optional<double> time_unit_seconds(std::string_view unit);

}  // namespace kelvarin
