// Typed activities, decays and seeds: what each field accepts, in every locale, and what it
// refuses.
#include "inventory/typed_values.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "comma_locale.hpp"
#include "inventory/entry_log.hpp"

namespace kelvarin {
namespace {

// typed_activity reads any finite decimal number with a point, including signs, exponents, zero
// and negatives. It refuses commas, trailing units, hex, inf, nan and overflow.
TEST(TypedValues, ActivitiesAreAnyFiniteNumberWithAPoint) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"2.5", 2.5},  {"1e3", 1000.0}, {"1500", 1500.0}, {" 7.25e-1\t", 0.725},
        {"+4", 4.0},   {"-3", -3.0},    {"0", 0.0},       {".5", 0.5},
        {"2,5", {}},   {"1,500", {}},   {"", {}},         {"  ", {}},
        {"abc", {}},   {"2.5 MBq", {}}, {"inf", {}},      {"nan", {}},
        {"1e999", {}}, {"0x10", {}},    {"+", {}},        {"2.5.1", {}},
    };
    // An empty optional means the text is not a number.
    for (const Case& c : cases) EXPECT_EQ(typed_activity(c.text), c.value) << '"' << c.text << '"';
}

// Decays are counted in thousands and must be plain digits from 1 to kMaxDecayThousands,
// 1000000000. Signs, points and exponents are refused.
TEST(TypedValues, DecaysAreWholeThousandsFromOneToTheLimit) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"1", 1},    {" 150 ", 150},     {"1000000000", kMaxDecayThousands},
        {"0", {}},   {"1000000001", {}}, {"99999999999999999999", {}},
        {"-5", {}},  {"+5", {}},         {"1.5", {}},
        {"1e3", {}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(typed_decays(c.text), c.value) << '"' << c.text << '"';
}

// The energy field takes what the energy slider can stand on: 0 to 10 MeV in steps of 0.01; the
// width and radius fields whole micrometres within their slider.
TEST(TypedValues, EnergiesAndMicrometresAreWhatTheirSlidersHold) {
    // typed_energy_steps returns the count of 0.01 MeV steps, up to the maximum given. 5.485 lies
    // between steps and is refused, while 1e0 is allowed and gives 100.
    struct EnergyCase {
        const char* text;
        std::optional<int> steps;
    };
    const EnergyCase energies[] = {
        {"5.48", 548}, {"5", 500},    {" 0.01 ", 1}, {"10", 1000}, {"0", 0}, {"1e0", 100},
        {"5.485", {}}, {"10.01", {}}, {"-1", {}},    {"5,48", {}}, {"", {}}, {"abc", {}},
    };
    for (const EnergyCase& c : energies)
        EXPECT_EQ(typed_energy_steps(c.text, 1000), c.steps) << '"' << c.text << '"';
    // typed_micrometres takes plain digits only, from 0 to the maximum given, here 100.
    struct LengthCase {
        const char* text;
        std::optional<int> um;
    };
    const LengthCase lengths[] = {{"12", 12},   {" 0 ", 0}, {"100", 100}, {"101", {}},
                                  {"12.5", {}}, {"-3", {}}, {"1e2", {}},  {"", {}}};
    for (const LengthCase& c : lengths)
        EXPECT_EQ(typed_micrometres(c.text, 100), c.um) << '"' << c.text << '"';
}

// A blank seed is valid with no value. Otherwise the seed is plain digits up to 2^64 − 1, and one
// more is refused.
TEST(TypedValues, SeedsAreBlankOrA64BitWholeNumber) {
    struct Case {
        const char* text;
        bool valid;
        std::optional<std::uint64_t> seed;
    };
    const Case cases[] = {
        {"", true, {}},
        {"   ", true, {}},
        {"0", true, 0},
        {" 42 ", true, 42},
        {"18446744073709551615", true, 18446744073709551615u},
        {"18446744073709551616", false, {}},
        {"-1", false, {}},
        {"+1", false, {}},
        {"4.2", false, {}},
        {"1e3", false, {}},
        {"seed", false, {}},
    };
    for (const Case& c : cases) {
        const TypedSeed s = typed_seed(c.text);
        EXPECT_EQ(s.valid, c.valid) << '"' << c.text << '"';
        EXPECT_EQ(s.seed, c.seed) << '"' << c.text << '"';
    }
}

// A desktop in a comma-decimal locale reads "2.5" as two and a half, and "2,5" as no number,
// never as 25 or 2.
TEST(TypedValues, ACommaLocaleReadsTheSameNumbers) {
    // When the comma locale cannot be set, the test is skipped rather than failed.
    testing::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(typed_activity("2.5"), 2.5);
    EXPECT_EQ(typed_activity("1.5e3"), 1500.0);
    // Under the comma locale, "2,5" is still no number, rather than 2.5, 25 or 2.
    EXPECT_EQ(typed_activity("2,5"), std::nullopt);
}

}  // namespace
}  // namespace kelvarin
