// Plain number text: the one way the program writes a number without special formatting.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace kelvarin {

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

/// Writes a whole number in decimal, without a decimal point ("1000", "-3").
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string plain_number(T v) {
    return std::to_string(v);
}

/// Writes the value as a whole number when it is marked whole, as a double otherwise.
std::string plain_number(PlainValue v);

}  // namespace kelvarin
