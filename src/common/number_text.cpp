// Plain number text (shortest round-trip decimal), scientific text and decimal rounding.
#include "common/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelvarin {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string grouped(std::uint64_t n, std::string_view separator) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string compact_number(double v) {
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    (void)ec;  // 64 characters hold every double
    return {buf.data(), end};
}

std::string fixed_number(double v, int decimals) {
    // std::to_chars never reads the locale; 400 characters hold any double with 17 decimals.
    std::array<char, 400> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals)
            .ptr;
    return {buf.data(), end};
}

std::string significant_number(double v, int digits) {
    std::array<char, 64> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, digits)
            .ptr;
    return {buf.data(), end};
}

std::string plain_number(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";

    // Shortest digits that read back as v, in scientific form: "-d.ddde+XX".
    std::array<char, 64> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    (void)ec;
    std::string sci(buf.data(), end);
    const bool negative = sci.front() == '-';
    if (negative) sci.erase(0, 1);
    const auto e_pos = sci.find('e');
    std::string digits = sci.substr(0, e_pos);
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);
    if (const auto dot = digits.find('.'); dot != std::string::npos) digits.erase(dot, 1);

    std::string out = negative ? "-" : "";
    if (v != 0.0 && (exponent < -4 || exponent >= 16)) {
        out.push_back(digits.front());
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        const int mag = std::abs(exponent);
        if (mag < 10) out += "0";
        out += std::to_string(mag);
        return out;
    }
    if (exponent >= 0) {
        // Integer part: the first exponent+1 digits, padded with zeros.
        const auto int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            out.append(digits);
            out.append(int_len - digits.size(), '0');
            out.append(".0");
        } else {
            out.append(digits, 0, int_len);
            out.push_back('.');
            out.append(digits, int_len);
        }
    } else {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return out;
}

std::string plain_number(PlainValue v) {
    return v.whole ? plain_number(std::llround(v.value)) : plain_number(v.value);
}

std::string SuperScriptinate(std::string_view text) {
    static constexpr std::array<const char*, 10> kDigits = {"⁰", "¹", "²", "³", "⁴",
                                                            "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        if (ch >= '0' && ch <= '9')
            out += kDigits[static_cast<std::size_t>(ch - '0')];
        else if (ch == '-')
            out += "⁻";
        else
            out.push_back(ch);
    }
    return out;
}

std::string sci_notation(double v, int digits) {
    if (!std::isfinite(v)) return "n/a";
    // As printf's "%.*e" in the C locale: the exact binary value rounded, ties to even, carried
    // into the exponent ("9.9996" → "1.000e+01"). std::to_chars never reads the locale, so a
    // comma-decimal locale cannot change the text.
    std::array<char, 64> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, digits)
            .ptr;
    const std::string text(buf.data(), end);
    const auto e_pos = text.find('e');
    const int exponent = std::atoi(text.c_str() + e_pos + 1);
    return text.substr(0, e_pos) + " x10" + SuperScriptinate(std::to_string(exponent));
}

double round_decimal(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    // "%.*f" (here std::to_chars, which is the same in every locale) rounds the exact value of
    // the double; reading the decimal back gives the double nearest to it.
    std::array<char, 512> buf{};
    const auto end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals)
            .ptr;
    double rounded = v;
    std::from_chars(buf.data(), end, rounded);
    return rounded;
}

}  // namespace kelvarin
