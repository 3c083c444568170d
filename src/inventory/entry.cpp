// The checks every entry passes, and the texts of their refusals.
#include "inventory/entry.hpp"

#include <charconv>
#include <cmath>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

// A number as refusals write it: shortest round-trip text ("1e+39", "0.5").
std::string number(double v) {
    return compact_number(v);
}

// An activity in Bq/g to six significant digits: a unit's conversion may leave a last digit
// that says nothing ("1.0000000000000001e+39").
std::string activity_text(double Bq_per_g) {
    char buffer[32];
    // General format with 6 significant digits: 1234567.8 gives "1.23457e+06", and 1e+39 carrying
    // a stray last bit still prints as "1e+39".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Bq_per_g,
                                   std::chars_format::general, 6)
                         .ptr;
    return std::string(buffer, end) + " Bq/g";
}

}  // namespace

std::string entry_name(const Entry& entry) {
    // Other names lose every space, so " Am-241  " becomes "Am-241"; tabs are kept.
    if (entry.isotope_text == kAvgEOption) return "E=" + plain_number(entry.E_MeV);
    std::string name;
    for (const char c : entry.isotope_text)
        if (c != ' ') name += c;
    return name;
}

std::optional<double> entry_activity(const Entry& entry) {
    return activity_of(entry.value, entry.unit_text);
}

std::string refusal_text(const Refusal& refusal) {
    return refusal.field + ": " + refusal.message;
}

std::vector<Refusal> check_entry(const Entry& entry, const std::string& field) {
    using Reason = Refusal::Reason;
    // The energy look-up with slider 0 serves only to test whether the catalogue knows the
    // nuclide; returning early means a bad nuclide yields that single refusal.
    if (entry.isotope_text != kAvgEOption && !isotope_energy(entry.isotope_text, 0)) {
        const std::string name(trimmed(entry.isotope_text));
        return {{Reason::unknown_nuclide, field, name,
                 "no nuclide \"" + name + "\" in the catalogue"}};
    }
    const std::optional<double> activity = entry_activity(entry);
    if (!activity) {
        return {{Reason::unknown_unit, field, entry.unit_text,
                 "\"" + entry.unit_text + "\" is no activity unit; use one of " +
                     std::string(kPlainUnitList)}};
    }
    std::vector<Refusal> refusals;
    // A NaN energy fails both comparisons and so is refused as out of range.
    if (entry.isotope_text == kAvgEOption &&
        !(entry.E_MeV >= kMinEntryEnergy_MeV && entry.E_MeV <= kMaxEntryEnergy_MeV)) {
        refusals.push_back({Reason::energy_out_of_range, field, number(entry.E_MeV) + " MeV",
                            "mean energy " + number(entry.E_MeV) + " MeV is outside " +
                                number(kMinEntryEnergy_MeV) + " to " +
                                number(kMaxEntryEnergy_MeV) + " MeV"});
    }
    // The refusal shows the unit by its plain name when it has one, and otherwise as typed.
    const std::string given = number(entry.value) + " " +
                              std::string(plain_unit_of(entry.unit_text).value_or(entry.unit_text));
    // These tests form an else-if chain, so an entry gets at most one activity refusal, and at
    // most two refusals in all with the energy one; the !(v > 0) form also catches NaN.
    if (!(entry.value > 0)) {
        refusals.push_back({Reason::activity_not_positive, field, given,
                            "activity " + given + " is not above 0"});
    } else if (!(*activity <= kMaxActivity_Bq_per_g)) {
        // An infinite converted activity fails the <= test and lands here; the message then quotes
        // the value as given, since printing infinity would only show "inf".
        refusals.push_back({Reason::activity_too_large, field, given,
                            "activity " +
                                (std::isfinite(*activity) ? activity_text(*activity) : given) +
                                " is above " + activity_text(kMaxActivity_Bq_per_g)});
    } else if (*activity < kMinActivity_Bq_per_g) {
        refusals.push_back({Reason::activity_too_small, field, given,
                            "activity " + activity_text(*activity) + " is below " +
                                activity_text(kMinActivity_Bq_per_g)});
    }
    return refusals;
}

}  // namespace kelvarin
