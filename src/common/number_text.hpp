// Plain number text, scientific text and decimal rounding: how the program writes its numbers;
// and the blanks around text that it reads.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin {

/// `text` without the ASCII blanks at its ends: spaces, tabs, line breaks, vertical tabs and form
/// feeds. Every field the program reads is read through it, so blanks never decide whether a
/// field is accepted.
std::string_view trimmed(std::string_view text);

/// A value that the program prints either as a whole number ("1") or as a double ("1.0").
/// Escape probabilities are the one place where the same quantity can be either.
struct PlainValue {
    double value = 0.0;
    bool whole = false;  ///< true: printed as a whole number, without a decimal point
};

/// Writes a double as the shortest decimal text that reads back as the same double, with at
/// least one digit after the point ("5.0", "0.25", "500000000.0"), in exponent form for
/// magnitudes of 1e16 and above or below 1e-4 ("1e+16", "5e-05", "1.5e-07"); "inf", "-inf" and
/// "nan" for non-finite values.
std::string plain_number(double v);

/// Writes a double as its shortest text that reads back as the same double, in fixed or exponent
/// form, whichever is shorter ("500", "0.25", "2.5e+09", "1e-05"); for a value a user typed and
/// reads again, such as an activity in a table cell.
std::string compact_number(double v);

/// `v` with exactly `decimals` digits after the point, as printf's "%.*f" writes it in the C
/// locale ("5.00", "0.31"), whatever the user's locale.
std::string fixed_number(double v, int decimals);

/// `v` with `digits` significant digits, as printf's "%.*g" writes it in the C locale ("35.94",
/// "1e+05"), whatever the user's locale.
std::string significant_number(double v, int digits);

/// A whole number with its digits in groups of three, `separator` between the groups
/// ("250 000"; a no-break space keeps the number on one line in a wrapped label).
std::string grouped(std::uint64_t n, std::string_view separator = " ");

/// Writes a whole number in decimal, without a decimal point ("1000", "-3").
template <std::integral T>
requires(!std::same_as<T, bool>) std::string plain_number(T v) {
    return std::to_string(v);
}

/// Writes the value as a whole number when it is marked whole, as a double otherwise.
std::string plain_number(PlainValue v);

/// Replaces each digit and each "-" of `text` by its superscript form (⁰¹²³⁴⁵⁶⁷⁸⁹ and ⁻);
/// every other character stays as it is.
std::string SuperScriptinate(std::string_view text);

/// Scientific text: the mantissa with `digits` digits after the point (as printf's "%.*e"
/// rounds it), " x10" and the exponent in superscript ("5.000 x10⁸", "1.200 x10⁻⁴",
/// "-0.000 x10⁰"). Reports use 3 digits. A non-finite value gives "n/a".
std::string sci_notation(double v, int digits = 2);

/// v rounded to `decimals` places (0 to 17): the exact value of v to the nearest multiple of
/// 10^-decimals, exact ties to even, then the double nearest to that decimal. Non-finite values
/// are returned as they are.
double round_decimal(double v, int decimals);

}  // namespace kelvarin
