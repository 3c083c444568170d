// Parsing and checking of entry texts against the catalogue.
#include "inventory/entry_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "common/field_text.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

// Folds only ASCII A to Z; every other byte, including each byte of a UTF-8 character such as μ,
// compares as it is.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lengths are compared first, so std::equal never reads past the end of b, and texts of different
// lengths never match.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

/// Why a number field was refused: "<what> '<text>' is not a number" or "... is out of range".
std::string number_refusal(std::string_view what, std::string_view text, FieldRead status) {
    std::string why(what);
    why += ' ';
    why += quoted(text);
    // Any status other than out_of_range is reported as not a number.
    why += status == FieldRead::out_of_range ? " is out of range" : " is not a number";
    return why;
}

}  // namespace

std::optional<std::string_view> catalogue_unit_text(std::string_view cli_unit) {
    return unit_text_of(cli_unit);
}

// Drops only the space character, not tabs; "A B" gives "AB".
std::string nuclide_name(std::string_view option_text) {
    std::string name;
    for (char c : option_text)
        if (c != ' ') name += c;
    return name;
}

// Keeps a single DP row: after pass i, row[j] is the distance between the first i bytes of a and
// the first j bytes of b. Memory is b.size() + 1 entries. "am" against "cm" gives 1, one
// substitution.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j − 1 before row[0] and then row[j] are overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution =
                diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            diagonal = row[j];
            // row[j] + 1 deletes from a (previous row), row[j − 1] + 1 inserts (current row), and
            // substitution costs 0 on a case-blind match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitution});
        }
    }
    // For an empty a this is b.size(), and for an empty b it is a.size().
    return row[b.size()];
}

std::vector<std::string> nearest_names(std::string_view name,
                                       const std::vector<std::string>& candidates,
                                       std::size_t count) {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const std::string& candidate : candidates) {
        const std::size_t d = edit_distance(name, candidate);
        // Candidates are kept only when twice the distance is at most the longer length. "Pu238x"
        // against "Pu238" has d = 1, and 2 ≤ 6, so it is kept. Two empty texts give d = 0 and are
        // kept.
        if (2 * d <= std::max(name.size(), candidate.size())) ranked.emplace_back(d, candidate);
    }
    // Stable, so equal distances keep the candidates' order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // Only the closest: a name one edit away makes any two edits away a poor suggestion.
    std::vector<std::string> names;
    // Stops at the first rank farther than the closest. ranked[0] is read only after the size test
    // succeeds, and count 0 yields no names.
    for (std::size_t k = 0; k < ranked.size() && k < count && ranked[k].first == ranked[0].first;
         ++k)
        names.push_back(ranked[k].second);
    return names;
}

std::vector<std::string> nearest_nuclides(std::string_view name, std::size_t count) {
    std::vector<std::string> catalogue;
    // Rebuilds the name list from NUCLIDES on every call.
    for (const auto& nuclide : NUCLIDES) catalogue.push_back(nuclide_name(nuclide.text));
    return nearest_names(name, catalogue, count);
}

std::string did_you_mean(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = "; did you mean ";
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
    return text + "?";
}

std::optional<std::array<std::string_view, 3>> entry_fields(std::string_view text) {
    const std::size_t first = text.find(':');
    // When there is no first colon, the second search is skipped and second is set to npos.
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    // A third colon anywhere after the second refuses the text. "a:b" and "a:b:c:d" both give
    // nothing.
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        return std::nullopt;
    return std::array{trimmed(text.substr(0, first)),
                      trimmed(text.substr(first + 1, second - first - 1)),
                      trimmed(text.substr(second + 1))};
}

EntryParse parse_entry(std::string_view text) {
    const auto fields = entry_fields(text);
    if (!fields) {
        // Only a wrong count of colons reaches this message. Field contents are judged by
        // parse_entry_fields.
        return EntryParse{std::nullopt, "entry " + quoted(text) +
                                            ": expected NUCLIDE:VALUE:UNIT or E=MEV:VALUE:UNIT"};
    }
    return parse_entry_fields(text, (*fields)[0], (*fields)[1], (*fields)[2]);
}

EntryParse parse_entry_fields(std::string_view shown, std::string_view source,
                              std::string_view value_text, std::string_view unit) {
    const auto refuse = [&](const std::string& why) {
        return EntryParse{std::nullopt, "entry " + quoted(shown) + ": " + why};
    };
    // Trimmed again because callers such as the three-field form pass fields straight in.
    // Re-trimming an already trimmed field changes nothing.
    source = trimmed(source);
    value_text = trimmed(value_text);
    unit = trimmed(unit);

    Entry entry;
    // The source is an energy only when the text before its first '=' trims to "E" or "e". Any
    // other "X=..." goes to the nuclide lookup and is refused there.
    const std::size_t equals = source.find('=');
    if (equals != std::string_view::npos &&
        same_ignoring_case(trimmed(source.substr(0, equals)), "E")) {
        const std::string_view energy_text = trimmed(source.substr(equals + 1));
        const auto E = read_number(energy_text);
        if (E.status != FieldRead::ok)
            return refuse(number_refusal("energy", energy_text, E.status));
        // kAvgEOption as isotope text marks the entry as given by energy rather than by a
        // catalogue nuclide.
        entry.isotope_text = std::string(kAvgEOption);
        entry.E_MeV = E.value;
    } else {
        // A linear search in catalogue order takes the first nuclide whose blank-free name matches
        // ignoring ASCII case.
        const auto match = std::find_if(NUCLIDES.begin(), NUCLIDES.end(), [&](const Nuclide& n) {
            return same_ignoring_case(nuclide_name(n.text), source);
        });
        if (match == NUCLIDES.end()) {
            return refuse("unknown nuclide " + quoted(source) +
                          did_you_mean(nearest_nuclides(source)) +
                          " ('kelvarin-cli isotopes' lists them all)");
        }
        entry.isotope_text = std::string(match->text);
        entry.E_MeV = match->E_MeV;
    }

    // Refusals come in a fixed order: source, then value, then unit, then check_entry. An entry
    // with several faults reports only the first.
    const auto value = read_number(value_text);
    if (value.status != FieldRead::ok)
        return refuse(number_refusal("activity", value_text, value.status));
    const auto unit_text = catalogue_unit_text(unit);
    if (!unit_text)
        return refuse("unknown unit " + quoted(unit) + "; use one of " + std::string(kUnitNames));
    // The value and unit are stored only after both have been read, so check_entry sees a complete
    // entry.
    entry.value = value.value;
    entry.unit_text = std::string(*unit_text);
    const std::vector<Refusal> refusals = check_entry(entry, "entry");
    // Only the first of check_entry's refusals becomes the error.
    if (!refusals.empty()) return refuse(refusals.front().message);
    return EntryParse{std::move(entry), {}};
}

}  // namespace kelvarin
