// Typed numbers: std::from_chars reads them, which never consults the locale.
#include "inventory/typed_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "inventory/entry_log.hpp"

namespace kelvarin {
namespace {

std::string_view trimmed(std::string_view text) {
    // Only space and tab count as blanks. A newline or carriage return stays and makes the reading
    // fail.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

/// `text` as a whole number of decimal digits only: from_chars alone would take a sign.
template <class T>
std::optional<T> digits_of(std::string_view text) {
    // The first character must be a digit, so signs and empty text are refused before from_chars,
    // which would take '-' for signed types.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    T v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // ptr != end refuses "12.5" and "1e2". A value too large for T gives result_out_of_range and
    // is refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> typed_activity(std::string_view text) {
    text = trimmed(text);
    // from_chars takes no '+', so one is dropped. The size test leaves a lone "+", which then
    // fails to read.
    if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // "1e999" fails with result_out_of_range, and "inf" reads but fails isfinite.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int64_t> typed_decays(std::string_view text) {
    const auto v = digits_of<std::int64_t>(trimmed(text));
    if (!v || *v < 1 || *v > kMaxDecayThousands) return std::nullopt;
    return v;
}

std::optional<int> typed_energy_steps(std::string_view text, int max_steps) {
    const std::optional<double> MeV = typed_activity(text);
    if (!MeV || *MeV < 0.0) return std::nullopt;
    // "5.48" is 548.0000000000001 hundredths: a whole number of steps to within rounding.
    const double steps = *MeV * 100.0;
    const double whole = std::round(steps);
    // whole is checked against max_steps before the cast, so the int conversion stays in range.
    if (std::abs(steps - whole) > 1e-9 * std::max(1.0, whole) || whole > max_steps)
        return std::nullopt;
    return static_cast<int>(whole);
}

std::optional<int> typed_micrometres(std::string_view text, int max_um) {
    const auto v = digits_of<int>(trimmed(text));
    // digits_of already refuses signs, so the lower bound is 0.
    if (!v || *v > max_um) return std::nullopt;
    return v;
}

std::string energy_text_message(int max_steps) {
    // max_steps 1000 gives "10", 1005 gives "10.05", and 1050 gives "10.50".
    std::string most = std::to_string(max_steps / 100);
    if (const int cents = max_steps % 100; cents != 0)
        most += (cents < 10 ? ".0" : ".") + std::to_string(cents);
    return "  Error: Please give the average energy as a number of MeV from 0 to " + most +
           " with at most two decimals, such as 5.48";
}

TypedSeed typed_seed(std::string_view text) {
    text = trimmed(text);
    // A blank field is valid with no seed.
    if (text.empty()) return {};
    const auto v = digits_of<std::uint64_t>(text);
    // Non-digit text, or a number above 2^64 − 1, gives valid false.
    return {v.has_value(), v};
}

std::string activity_text_message(std::string_view text) {
    // The text is inserted exactly as typed, between double quotes.
    return "  Error: The activity \"" + std::string(text) +
           "\" is no number; type a positive number with a decimal point, such as 2.5, 1e3 or "
           "1500";
}

}  // namespace kelvarin
