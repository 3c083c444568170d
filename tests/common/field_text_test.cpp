// Reading number fields (blanks, signs, range) and escaping command-line text for messages.
#include "common/field_text.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

// Blanks around the number and a single leading sign are accepted. Overflow of either sign and
// underflow past the smallest denormal (1e-400) count as out of range, yet 4.9e-324 reads as
// denorm_min itself. A second sign, a lone sign, trailing text, inf and nan are not numbers.
TEST(ReadNumber, AcceptsBlanksAndOnePlusAndTellsOutOfRangeFromNotANumber) {
    const struct {
        const char* text;
        FieldRead status;
        double value;
    } cases[] = {
        {"5", FieldRead::ok, 5.0},
        {"+5", FieldRead::ok, 5.0},
        {" \t+2.5e3\n", FieldRead::ok, 2500.0},
        {"-1", FieldRead::ok, -1.0},
        {"4.9e-324", FieldRead::ok, std::numeric_limits<double>::denorm_min()},
        {"1e400", FieldRead::out_of_range, 0.0},
        {"-1e400", FieldRead::out_of_range, 0.0},
        {"1e-400", FieldRead::out_of_range, 0.0},
        {"++5", FieldRead::not_a_number, 0.0},
        {"+-5", FieldRead::not_a_number, 0.0},
        {"+", FieldRead::not_a_number, 0.0},
        {"", FieldRead::not_a_number, 0.0},
        {"5 x", FieldRead::not_a_number, 0.0},
        {"inf", FieldRead::not_a_number, 0.0},
        {"nan", FieldRead::not_a_number, 0.0},
    };
    for (const auto& c : cases) {
        const auto field = read_number(c.text);
        EXPECT_EQ(field.status, c.status) << c.text;
        // The value column is compared only when the expected status is ok.
        if (c.status == FieldRead::ok) {
            EXPECT_EQ(field.value, c.value) << c.text;
        }
    }
}

TEST(ReadWhole, SignedAndUnsignedLimits) {
    EXPECT_EQ(read_whole(" +42 ").value, 42);
    EXPECT_EQ(read_whole("-42").value, -42);
    // 9223372036854775808 is 2^63, one past the largest signed 64-bit value, so it is out of
    // range. A decimal point or an exponent makes the text not a whole number.
    EXPECT_EQ(read_whole("9223372036854775808").status, FieldRead::out_of_range);
    EXPECT_EQ(read_whole("1.5").status, FieldRead::not_a_number);
    EXPECT_EQ(read_whole("1e3").status, FieldRead::not_a_number);
    EXPECT_EQ(read_unsigned("18446744073709551615").value, 18446744073709551615u);
    EXPECT_EQ(read_unsigned("18446744073709551616").status, FieldRead::out_of_range);
    // A minus sign in the unsigned reader is rejected as not a number, not as out of range.
    EXPECT_EQ(read_unsigned("-3").status, FieldRead::not_a_number);
}

TEST(ShownText, EscapesControlsAndInvalidBytesKeepsUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"Am-241", "Am-241"},
        {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"μCi/g ₂", "μCi/g ₂"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // U+009B, the C1 form of ESC [
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xe2\x82", "\\xe2\\x82"},  // a cut UTF-8 sequence
        {"\xc0\xaf", "\\xc0\\xaf"},  // an overlong '/'
        {"back\\slash", "back\\slash"},
    };
    // Control bytes, DEL, the C1 byte pair and invalid, cut or overlong UTF-8 sequences become
    // \xNN or \n, \t, \r. Valid UTF-8 and a backslash pass through unchanged.
    for (const auto& [text, shown] : cases) EXPECT_EQ(shown_text(text), shown) << shown;
    // The explicit length of 3 keeps the embedded NUL, which a plain C string would end at.
    EXPECT_EQ(shown_text(std::string_view("a\0b", 3)), "a\\x00b");
}

}  // namespace
}  // namespace kelvarin
