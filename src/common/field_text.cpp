// Reading number fields and showing a user's text safely in messages.
#include "common/field_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "common/number_text.hpp"

namespace kelvarin {
namespace {

/// The field as from_chars reads it: trimmed, one leading '+' dropped (from_chars takes none).
std::string_view number_text(std::string_view text) {
    text = trimmed(text);
    if (text.size() >= 2 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

template <class T>
Field<T> read_integer(std::string_view text) {
    text = number_text(text);
    T v{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end) return {};
    if (ec == std::errc::result_out_of_range) return {FieldRead::out_of_range, {}};
    return {FieldRead::ok, v};
}

/// Length of the UTF-8 sequence that starts `text`, or 0 when it is not valid UTF-8 (overlong
/// forms, surrogates and values above U+10FFFF included).
std::size_t utf8_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(0);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

void put_hex(std::string& out, unsigned char b) {
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
}

}  // namespace

Field<double> read_number(std::string_view text) {
    text = number_text(text);
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end) return {};
    if (ec == std::errc::result_out_of_range) return {FieldRead::out_of_range, 0.0};
    if (!std::isfinite(v)) return {};  // "inf", "nan": words, not numbers
    return {FieldRead::ok, v};
}

Field<std::int64_t> read_whole(std::string_view text) {
    return read_integer<std::int64_t>(text);
}

Field<std::uint64_t> read_unsigned(std::string_view text) {
    return read_integer<std::uint64_t>(text);
}

std::string shown_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto b = static_cast<unsigned char>(text[0]);
        const std::size_t n = utf8_length(text);
        if (n == 0) {
            put_hex(out, b);
            text.remove_prefix(1);
        } else if (b < 0x20 || b == 0x7F) {
            if (b == '\n')
                out += "\\n";
            else if (b == '\t')
                out += "\\t";
            else if (b == '\r')
                out += "\\r";
            else
                put_hex(out, b);
            text.remove_prefix(1);
        } else if (b == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
            // U+0080 to U+009F: C1 controls, which some terminals obey.
            put_hex(out, b);
            put_hex(out, static_cast<unsigned char>(text[1]));
            text.remove_prefix(2);
        } else {
            out += text.substr(0, n);
            text.remove_prefix(n);
        }
    }
    return out;
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string quoted(std::string_view text) {
    std::string q(1, '\'');
    q += shown_text(text);
    q += '\'';
    return q;
}

}  // namespace kelvarin
