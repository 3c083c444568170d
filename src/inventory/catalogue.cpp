// Look-ups in the catalogue: isotope energies, activity conversions and particle radii.
#include "inventory/catalogue.hpp"

#include <algorithm>

namespace kelvarin {

std::optional<double> isotope_energy(std::string_view text, int energy_slider) {
    // The " Avg E " option gives the slider over 100: slider 537 gives 5.37 MeV. Other texts are
    // compared whole, so "Am-241" without its blanks finds nothing.
    if (text == kAvgEOption) return energy_slider / 100.0;
    for (const auto& nuclide : NUCLIDES)
        if (nuclide.text == text) return nuclide.E_MeV;
    return std::nullopt;
}

std::optional<double> activity_of(double value, std::string_view unit_text) {
    // Curies are multiplied by 37 before the power of ten, keeping whole results exact.
    if (unit_text == "GBqg⁻¹") return value * 1000000000.0;
    if (unit_text == "MBqg⁻¹") return value * 1000000.0;
    if (unit_text == "kBqg⁻¹") return value * 1000.0;
    if (unit_text == "Bqg⁻¹") return value;
    if (unit_text == "Cig⁻¹") return (value * 37) * 1000000000.0;
    if (unit_text == "mCig⁻¹") return (value * 37) * 1000000.0;
    if (unit_text == "μCig⁻¹") return (value * 37) * 1000.0;
    if (unit_text == "nCig⁻¹") return value * 37;
    return std::nullopt;
}

std::optional<std::int64_t> menu_radius(std::string_view radius_text) {
    // "R < 50μm" and the prompt fall through to nothing, which leaves the choice to the slider.
    if (radius_text == "100μm") return 100;
    if (radius_text == "1,000μm") return 1000;
    if (radius_text == "10,000μm") return 10000;
    return std::nullopt;
}

std::int64_t particle_radius(std::string_view radius_text, int slider) {
    // For example, "R < 50μm" with slider 30 gives 30, and "1,000μm" gives 1000 whatever the
    // slider.
    return menu_radius(radius_text).value_or(slider);
}

std::optional<std::string_view> unit_text_of(std::string_view unit) {
    for (std::size_t i = 0; i < PREFIX_OPTIONS.size(); ++i) {
        // Both arrays share their order, so a match at i returns the menu form of the same unit.
        if (unit == PLAIN_UNITS[i] || unit == PREFIX_OPTIONS[i]) return PREFIX_OPTIONS[i];
    }
    // The Greek mu (U+03BC) and the micro sign (U+00B5), which some keyboards type instead.
    if (unit == "μCi/g" || unit == "µCi/g") return PREFIX_OPTIONS[6];
    return std::nullopt;
}

std::optional<std::string_view> plain_unit_of(std::string_view unit_text) {
    for (std::size_t i = 0; i < PREFIX_OPTIONS.size(); ++i)
        if (unit_text == PREFIX_OPTIONS[i]) return PLAIN_UNITS[i];
    return std::nullopt;
}

std::optional<std::string_view> isotope_text_of(std::string_view name) {
    // Folds only ASCII A–Z; any other byte, multibyte UTF-8 included, must match exactly.
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (const Nuclide& n : NUCLIDES) {
        std::string_view text = n.text;
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        // The sizes are checked first, so std::equal never reads past the end of `name`.
        if (text.size() == name.size() &&
            std::equal(text.begin(), text.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return n.text;
    }
    return std::nullopt;
}

}  // namespace kelvarin
