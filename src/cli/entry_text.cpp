// Parsing and checking of command-line entries against the catalogue.
#include "cli/entry_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "inventory/catalogue.hpp"

namespace kelvarin::cli {
namespace {

char lower(char c) {
    // Only ASCII letters change. The bytes of UTF-8 characters such as μ pass through unchanged,
    // so case is ignored for ASCII alone.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs count as blanks; other whitespace stays in the field.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

/// The whole text as a finite double, or nothing (trailing characters, "inf" and "nan" refused).
std::optional<double> finite_number(std::string_view text) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string quoted(std::string_view text) {
    std::string q(1, '\'');
    q += text;
    q += '\'';
    return q;
}

}  // namespace

std::optional<std::string_view> catalogue_unit_text(std::string_view cli_unit) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kUnits = {{
        {"GBq/g", "GBqg⁻¹"},
        {"MBq/g", "MBqg⁻¹"},
        {"kBq/g", "kBqg⁻¹"},
        {"Bq/g", "Bqg⁻¹"},
        {"Ci/g", "Cig⁻¹"},
        {"mCi/g", "mCig⁻¹"},
        {"uCi/g", "μCig⁻¹"},
        {"μCi/g", "μCig⁻¹"},  // Greek mu, U+03BC
        {"µCi/g", "μCig⁻¹"},  // micro sign, U+00B5, which some keyboards type instead
        {"nCi/g", "nCig⁻¹"},
    }};
    // The lookup is a linear scan with exact byte comparison, so "MBQ/g" or "mbq/g" find nothing.
    // The three micro spellings all map to the same catalogue text.
    for (const auto& [name, text] : kUnits)
        if (name == cli_unit) return text;
    return std::nullopt;
}

std::string nuclide_name(std::string_view option_text) {
    std::string name;
    // Only spaces are dropped. For example, " Am-241  " becomes "Am-241".
    for (char c : option_text)
        if (c != ' ') name += c;
    return name;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    // A single row of the distance table is kept. row[j] holds the distance from the first i bytes
    // of `a` to the first j bytes of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // `diagonal` carries the previous row's value at j-1, which the substitution cost needs
        // after row[j-1] has been overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution =
                diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            diagonal = row[j];
            // row[j] + 1 is a deletion from `a`, row[j-1] + 1 an insertion, and `substitution` a
            // match or a change. For example, "am241" against "Am-241" gives 1: one inserted '-',
            // the case ignored.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitution});
        }
    }
    return row[b.size()];
}

std::vector<std::string> nearest_nuclides(std::string_view name, std::size_t count) {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const auto& nuclide : NUCLIDES) {
        std::string candidate = nuclide_name(nuclide.text);
        const std::size_t d = edit_distance(name, candidate);
        // A candidate is kept only if it differs in at most half of the longer text. With lengths
        // 4 and 6, a distance of 3 is kept and 4 is not.
        if (2 * d <= std::max(name.size(), candidate.size()))
            ranked.emplace_back(d, std::move(candidate));
    }
    // Stable, so equal distances keep catalogue order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // Only the closest: a name one edit away makes any two edits away a poor suggestion.
    std::vector<std::string> names;
    // Only names tied with the closest distance are taken. When nothing was ranked, the size test
    // fails first, so ranked[0] is never read.
    for (std::size_t k = 0; k < ranked.size() && k < count && ranked[k].first == ranked[0].first;
         ++k)
        names.push_back(ranked[k].second);
    return names;
}

EntryParse parse_entry(std::string_view text) {
    const auto refuse = [&](const std::string& why) {
        return EntryParse{std::nullopt, "entry " + quoted(text) + ": " + why};
    };
    // Exactly two colons are required. With none, `second` stays npos; a third colon is refused
    // too. Example: "Am-241:5:MBq/g" gives first = 6 and second = 8, so the value field is "5".
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        return refuse("expected NUCLIDE:VALUE:UNIT or E=MEV:VALUE:UNIT");
    const std::string_view source = trimmed(text.substr(0, first));
    const std::string_view value_text = trimmed(text.substr(first + 1, second - first - 1));
    const std::string_view unit = trimmed(text.substr(second + 1));

    CliEntry entry;
    // The 'e' may be either case, but the '=' must follow it directly. The text after '=' is not
    // trimmed again, and from_chars accepts no leading blank, so "E= 5.2" is refused as no number.
    if (source.size() >= 2 && lower(source[0]) == 'e' && source[1] == '=') {
        const std::string_view energy_text = source.substr(2);
        const auto E = finite_number(energy_text);
        if (!E) return refuse("energy " + quoted(energy_text) + " is not a number");
        // Both bounds are inclusive: 0.01 and 10 are accepted.
        if (*E < kMinEntryEnergy_MeV || *E > kMaxEntryEnergy_MeV)
            return refuse("energy " + quoted(energy_text) + " MeV is outside 0.01 to 10 MeV");
        // The name keeps the energy text as typed. For example, "e=5.20" is named "E=5.20".
        entry.name = "E=" + std::string(energy_text);
        entry.option_text = std::string(kAvgEOption);
        entry.E_MeV = *E;
    } else {
        // The first catalogue nuclide whose blank-free name matches, ignoring ASCII case, wins.
        const auto match = std::find_if(NUCLIDES.begin(), NUCLIDES.end(), [&](const Nuclide& n) {
            return same_ignoring_case(nuclide_name(n.text), source);
        });
        if (match == NUCLIDES.end()) {
            std::string why = "unknown nuclide " + quoted(source);
            const auto near = nearest_nuclides(source);
            if (!near.empty()) {
                why += "; did you mean ";
                for (std::size_t k = 0; k < near.size(); ++k)
                    why += (k == 0 ? "" : k + 1 == near.size() ? " or " : ", ") + near[k];
                why += "?";
            }
            return refuse(why + " ('kelvarin-cli isotopes' lists them all)");
        }
        entry.name = nuclide_name(match->text);
        entry.option_text = std::string(match->text);
        entry.E_MeV = match->E_MeV;
    }

    // The value is checked only after the source, so an entry with both wrong reports the source.
    const auto value = finite_number(value_text);
    if (!value) return refuse("activity " + quoted(value_text) + " is not a number");
    if (*value <= 0.0) return refuse("activity " + quoted(value_text) + " must be positive");
    const auto unit_text = catalogue_unit_text(unit);
    if (!unit_text)
        return refuse("unknown unit " + quoted(unit) + "; use one of " + std::string(kUnitNames));
    entry.value = *value;
    entry.unit_text = std::string(*unit_text);
    entry.activity = *activity_of(*value, *unit_text);
    // A value that is finite alone can still give a non-finite activity once converted to Bq/g,
    // and that is refused here.
    if (!std::isfinite(entry.activity))
        return refuse("activity " + quoted(value_text) + " " + std::string(unit) + " is too large");
    return EntryParse{std::move(entry), {}};
}

Inventory inventory_of(const std::vector<CliEntry>& entries) {
    Inventory inventory;
    for (const CliEntry& entry : entries) {
        // Iso_num is read and then advanced, so each entry takes the next slot after those already
        // counted, and Iso_num ends up counting them.
        const auto slot = static_cast<std::size_t>(inventory.Iso_num++);
        inventory.data_collector.at(slot) = entry.E_MeV;
        inventory.activity_collector.at(slot) = entry.activity;
    }
    return inventory;
}

}  // namespace kelvarin::cli
