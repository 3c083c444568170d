// How the front ends read the number fields a user types (blanks, signs, ranges), and how their
// messages show text the user gave.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarin {

/// How reading a number field went.
enum class FieldRead {
    ok,            ///< the value is in `value`
    not_a_number,  ///< the text is not a number of the asked kind (letters, "inf", "nan", "1.5")
    out_of_range,  ///< a number, but outside what the type holds ("1e400", "1e-400", 2^64)
};

/// A number field read from text.
template <class T>
struct Field {
    FieldRead status = FieldRead::not_a_number;
    T value{};
};

/// The whole of `text`, blanks around it ignored and one leading '+' allowed, as a finite double.
/// A decimal number whose value overflows a double, or underflows to zero, is out_of_range; a
/// subnormal result is kept (callers bound their values).
Field<double> read_number(std::string_view text);

/// The whole of `text`, as read_number reads it, as a whole number of 64 bits, signed.
Field<std::int64_t> read_whole(std::string_view text);

/// The whole of `text`, as read_number reads it, as a whole number of 64 bits, unsigned; a
/// minus sign is not_a_number.
Field<std::uint64_t> read_unsigned(std::string_view text);

/// `text` as a message can show it on a terminal: control characters (bytes 0x00 to 0x1F and
/// 0x7F, and the code points U+0080 to U+009F) and bytes that are not part of valid UTF-8 are
/// written as escapes ("\n", "\t", "\r", "\x1b", "\xff", "\xc2\x9b"); every other character,
/// multi-byte UTF-8 included, stays as it is.
std::string shown_text(std::string_view text);

/// shown_text(text) in single quotes, as an error line names what it refuses ("'Xx-1'").
std::string quoted(std::string_view text);

}  // namespace kelvarin
