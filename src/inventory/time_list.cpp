// Reading lists of times: single times with units and log-spaced ranges, in the C locale.
#include "inventory/time_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/number_text.hpp"
#include "inventory/decay.hpp"

namespace kelvarin {
namespace {

// Shared by the missing-unit and unknown-unit messages.
constexpr std::string_view kUnitHint = "use s, min, h, d or y";

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string quoted(std::string_view text) {
    // Wraps the text in single quotes as it is, with nothing escaped.
    std::string q(1, '\'');
    q += text;
    q += '\'';
    return q;
}

/// A time in seconds, or why the text is not one.
struct Reading {
    double seconds = 0.0;
    std::string error;
};

Reading read_time(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return {0.0, "a time is missing"};
    double value = 0.0;
    const char* end = text.data() + text.size();
    // from_chars reads the leading number and the rest becomes the unit. "1.5e5 y" gives 150000
    // and "y". A leading '+' is not accepted, so "+5y" does not start with a number.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc::invalid_argument)
        return {0.0, quoted(text) + " does not start with a number"};
    // The part from_chars consumed, used so a range error names only the number.
    const std::string_view number(text.data(), static_cast<std::size_t>(ptr - text.data()));
    if (ec == std::errc::result_out_of_range)
        return {0.0, "the number " + quoted(number) + " is out of range"};
    // from_chars reads "inf" and "nan" as values, so they are refused here rather than as
    // unreadable.
    if (!std::isfinite(value)) return {0.0, quoted(number) + " is not a finite number"};
    // Checked before the unit, so "-3" is called negative, not unitless. -0 passes because -0.0 <
    // 0.0 is false.
    if (value < 0.0) return {0.0, quoted(text) + " is negative"};
    const std::string_view unit =
        trimmed(std::string_view(ptr, static_cast<std::size_t>(end - ptr)));
    if (unit.empty()) {
        // Only a bare zero may omit its unit. "0y" still goes through the unit look-up.
        if (value == 0.0) return {0.0, ""};  // -0 too
        return {0.0, quoted(text) + " has no unit (" + std::string(kUnitHint) + ")"};
    }
    const auto unit_s = time_unit_seconds(unit);
    if (!unit_s) return {0.0, "unknown unit " + quoted(unit) + " (" + std::string(kUnitHint) + ")"};
    const double seconds = value * *unit_s;
    // A finite number times a unit can overflow: 1e300 y becomes infinite and is refused.
    if (!std::isfinite(seconds)) return {0.0, quoted(text) + " is too long a time"};
    return {seconds + 0.0, ""};  // + 0.0 turns -0 into 0
}

/// The count of a range: a whole number from 2 to kMaxTimes.
std::optional<std::size_t> read_count(std::string_view text) {
    text = trimmed(text);
    std::size_t count = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, count);
    // For size_t, from_chars accepts no sign. ptr != end refuses trailing text such as "5x".
    if (text.empty() || ec != std::errc() || ptr != end || count < 2 || count > kMaxTimes)
        return std::nullopt;
    return count;
}

/// Appends the times of one item; returns why it was refused, or nothing.
std::string read_item(std::string_view item, std::vector<double>& times) {
    // The first ".." splits a range. "1y..1e6y:50" has dots at 2 and rest "1e6y:50", with its
    // colon at 4.
    const std::size_t dots = item.find("..");
    if (dots == std::string_view::npos) {
        const Reading t = read_time(item);
        if (t.error.empty()) times.push_back(t.seconds);
        return t.error;
    }
    const std::string_view rest = item.substr(dots + 2);
    const std::size_t colon = rest.find(':');
    // Only a colon after the dots counts as the count separator.
    if (colon == std::string_view::npos)
        return "a range needs its count of times: START..END:COUNT";
    const Reading first = read_time(item.substr(0, dots));
    if (!first.error.empty()) return "start: " + first.error;
    const Reading last = read_time(rest.substr(0, colon));
    if (!last.error.empty()) return "end: " + last.error;
    const auto count = read_count(rest.substr(colon + 1));
    if (!count)
        return "the count " + quoted(trimmed(rest.substr(colon + 1))) +
               " is not a whole number from 2 to " + std::to_string(kMaxTimes);
    // Checked after the count is read. The spacing below takes log(first), which is undefined at
    // 0.
    if (first.seconds == 0.0) return "a range is log-spaced and cannot start at 0";
    if (!(first.seconds < last.seconds)) return "a range must end above its start";
    // Refuses before generating any times. parse_time_list checks the total again after each item.
    if (times.size() + *count > kMaxTimes)
        return "the list would hold more than " + std::to_string(kMaxTimes) + " times";
    // Equal ratios between neighbours; the ends are kept exactly as written.
    const double log_first = std::log(first.seconds);
    const double log_span = std::log(last.seconds) - log_first;
    times.push_back(first.seconds);
    // Writes count − 2 inner times; count ≥ 2 keeps k + 1 < count meaningful. For 1 s..100 s:3 the
    // one inner time is exp(ln 100 · 1/2) = 10 s.
    for (std::size_t k = 1; k + 1 < *count; ++k)
        times.push_back(std::exp(log_first + log_span * static_cast<double>(k) /
                                                 static_cast<double>(*count - 1)));
    times.push_back(last.seconds);
    return "";
}

}  // namespace

std::optional<double> time_unit_seconds(std::string_view unit) {
    // Exact, case-sensitive comparisons: "Y" and "sec" are unknown.
    if (unit == "s") return 1.0;
    if (unit == "min") return 60.0;
    if (unit == "h") return 3600.0;
    if (unit == "d") return 86400.0;
    if (unit == "y") return kSecondsPerYear;
    return std::nullopt;
}

TimeListParse parse_time_list(std::string_view text) {
    if (trimmed(text).empty())
        return {{}, "The time list is empty: give times such as 0,10y,1y..1e6y:50"};
    std::vector<double> times;
    // One-based item number, used only in error messages.
    std::size_t number = 1;
    for (std::size_t from = 0;; ++number) {
        const std::size_t comma = text.find(',', from);
        const std::string_view item =
            trimmed(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from));
        std::string error = item.empty() ? "the item is empty" : read_item(item, times);
        // A single time can take a list already at kMaxTimes one past it. Duplicates count toward
        // the limit before they are merged.
        if (error.empty() && times.size() > kMaxTimes)
            error = "the list would hold more than " + std::to_string(kMaxTimes) + " times";
        if (!error.empty())
            return {
                {},
                "Time list, item " + std::to_string(number) + " " + quoted(item) + ": " + error};
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    std::sort(times.begin(), times.end());
    // Sort and then unique removes exact repeats. "1y..10y:2,10y..100y:2" yields four times and
    // keeps three.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return {std::move(times), ""};
}

}  // namespace kelvarin
