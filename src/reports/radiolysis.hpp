// Radiolysis rates of water from a dose rate, with the G-values and texts of the report panels.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelvarin {

/// One radiolysis product: how the panel shows it, its name, and its G-value.
struct GValue {
    std::string_view species;  ///< as shown, with subscript ₂
    std::string_view name;
    double G;
};

/// The eight products in the order every column lists them (Veltmark et al. 2001, 25 °C).
inline constexpr std::array<GValue, 8> G_VALUES = {{
    {"H₂", "H2", 0.1284},
    {"H₂O₂", "H2O2", 0.104},
    {"e(aq)", "e_aq", 0.01},
    {"H(rad)", "H_rad", 0.0104},
    {"OH(rad)", "OH_rad", 0.0364},
    {"HO₂(rad)", "HO2_rad", 0.0104},
    {"H+", "H_plus", 0.01872},
    {"OH-", "OH_minus", 0.00312},
}};

/// Title of the radiolysis panel.
inline constexpr std::string_view kRadiolysisTitle = "Radiolysis Rates";
/// Caption of the planar report's radiolysis panel.
inline constexpr std::string_view kPlanarRadiolysisCaption =
    "G-values taken from \n Veltmark et al (2001) \n at 25°C (μmolL⁻¹)";
/// Caption of the spherical report's radiolysis panel.
inline constexpr std::string_view kSphericalRadiolysisCaption =
    "G-values taken from Veltmark et al (2001) \n at 25°C (μmolL⁻¹)";
/// The species column; its blank lines keep each name level with its rate in a rates column.
inline constexpr std::string_view kSpeciesColumn =
    "H₂ \n\n H₂O₂ \n\n e(aq) \n\n H(rad) \n\n OH(rad) \n\n HO₂(rad) \n\n H+ \n\n OH- ";
/// Heading of the spherical report's diffusion-layer rates column.
inline constexpr std::string_view kDiffusionLayerHeading = "Diffusion Layer \n\n";
/// Heading of the spherical report's per-gram rates column.
inline constexpr std::string_view kPerGramHeading = "Per gram \n\n";

/// The eight rates G × D in table order, in μmol/L per unit time of the dose rate D (Gy/s or
/// Gy/h).
std::array<double, 8> radiolysis_rates(double D);

/// Unit of the radiolysis rates for dose rates in `dose_unit`: μmol per litre per unit time
/// ("μmolL⁻¹h⁻¹" for "Gy/h", "μmolL⁻¹s⁻¹" otherwise; water of 1 kg/L).
inline std::string radiolysis_rate_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "μmolL⁻¹h⁻¹" : "μmolL⁻¹s⁻¹";
}

/// A rates column: `heading`, then the eight rates in sci_notation with 3 digits joined by
/// "\n\n", nothing after the last.
std::string rates_column(double D, std::string_view heading = "");

}  // namespace kelvarin
