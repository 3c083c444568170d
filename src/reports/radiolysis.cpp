// Radiolysis rates G × D and the rates column of the report panels.
#include "reports/radiolysis.hpp"

#include "common/number_text.hpp"

namespace kelvarin {

// G is in μmol per joule, so each rate is just G × D; D = 2 Gy/s gives H₂ 0.1284 × 2 = 0.2568 μmol
// L⁻¹ s⁻¹, and a NaN D gives eight NaNs.
std::array<double, 8> radiolysis_rates(double D) {
    std::array<double, 8> rates{};
    for (std::size_t i = 0; i < G_VALUES.size(); ++i) rates[i] = G_VALUES[i].G * D;
    return rates;
}

std::array<double, 8> surface_radiolysis(double F) {
    std::array<double, 8> rates{};
    // The 1e-6 turns μmol into mol; F = 5e-3 W/m² gives H₂ 0.1284 × 1e-6 × 5e-3 = 6.42e-10 mol m⁻²
    // s⁻¹.
    for (std::size_t i = 0; i < G_VALUES.size(); ++i) rates[i] = G_VALUES[i].G * 1e-6 * F;
    return rates;
}

std::string rates_column(const std::array<double, 8>& rates, std::string_view heading) {
    std::string out(heading);
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // Separators go only between rates, not after the heading, so a heading must end in its
        // own newline, as the two headings below do.
        if (i > 0) out += "\n\n";
        out += sci_notation(rates[i], 3);
    }
    return out;
}

std::string rates_column(double D, std::string_view heading) {
    return rates_column(radiolysis_rates(D), heading);
}

std::string planar_radiolysis_caption(std::string_view dose_unit) {
    // The unit in brackets follows the dose unit's time, so a Gy/h report reads molm⁻²h⁻¹.
    return "G-values taken from \n Veltmark et al (2001) \n at 25°C (" +
           surface_radiolysis_unit(dose_unit) + ")";
}

std::string diffusion_layer_heading(std::string_view dose_unit) {
    return "Diffusion Layer \n(" + radiolysis_rate_unit(dose_unit) + ")\n";
}

std::string per_gram_heading(std::string_view dose_unit) {
    return "Per gram \n(" + per_gram_radiolysis_unit(dose_unit) + ")\n";
}

}  // namespace kelvarin
