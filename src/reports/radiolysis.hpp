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
/// The species column; its blank lines keep each name level with its rate in a rates column.
inline constexpr std::string_view kSpeciesColumn =
    "H₂ \n\n H₂O₂ \n\n e(aq) \n\n H(rad) \n\n OH(rad) \n\n HO₂(rad) \n\n H+ \n\n OH- ";

/// The time of a dose-rate unit as the units of rates write it: "h" for "Gy/h", "s" otherwise.
inline std::string_view unit_time(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "h" : "s";
}

/// Unit of an energy per unit time for dose rates in `dose_unit`: "W", or "J/h" for "Gy/h".
inline std::string energy_rate_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "J/h" : "W";
}

/// Unit of an energy flux into the water for dose rates in `dose_unit`: "Wm⁻²", or "Jm⁻²h⁻¹"
/// for "Gy/h".
inline std::string energy_flux_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "Jm⁻²h⁻¹" : "Wm⁻²";
}

/// Unit of a concentration rate, G × a dose rate in `dose_unit`: μmol per litre of water (1 kg)
/// per unit time, "μmolL⁻¹s⁻¹" or "μmolL⁻¹h⁻¹".
inline std::string radiolysis_rate_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "μmolL⁻¹h⁻¹" : "μmolL⁻¹s⁻¹";
}

/// Unit of a production per unit area, G × an energy flux: "molm⁻²s⁻¹" or "molm⁻²h⁻¹".
inline std::string surface_radiolysis_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "molm⁻²h⁻¹" : "molm⁻²s⁻¹";
}

/// Unit of a production per gram of fuel, G × an energy rate per gram: "μmolg⁻¹s⁻¹" or
/// "μmolg⁻¹h⁻¹".
inline std::string per_gram_radiolysis_unit(std::string_view dose_unit) {
    return dose_unit == "Gy/h" ? "μmolg⁻¹h⁻¹" : "μmolg⁻¹s⁻¹";
}

/// Caption of the planar report's radiolysis panel, whose rates are productions per m² of fuel
/// surface (per m² of crack for a crack report), in the time of `dose_unit`.
std::string planar_radiolysis_caption(std::string_view dose_unit);

/// Caption of the spherical report's radiolysis panel; its columns name their units.
inline constexpr std::string_view kSphericalRadiolysisCaption =
    "G-values taken from Veltmark et al (2001) \n at 25°C";

/// Heading of the spherical report's diffusion-layer column: its rates are concentration rates
/// in the water within 30 μm of the particle, in the time of `dose_unit`.
std::string diffusion_layer_heading(std::string_view dose_unit);

/// Heading of the spherical report's per-gram column: its rates are productions per gram of
/// fuel, in the time of `dose_unit`.
std::string per_gram_heading(std::string_view dose_unit);

/// The eight values G × D in table order. G is in μmol per joule, so a dose rate D in Gy per unit
/// time gives μmol per kg (litre) of water per unit time, an energy flux in J m⁻² per unit time
/// gives μmol m⁻², and an energy rate per gram of fuel μmol per gram.
std::array<double, 8> radiolysis_rates(double D);

/// The eight productions per m² of surface, mol m⁻² per unit time, from the energy flux F into
/// the water in J m⁻² per unit time: G × F × 1e-6.
std::array<double, 8> surface_radiolysis(double F);

/// A rates column: `heading`, then the eight rates in sci_notation with 3 digits joined by
/// "\n\n", nothing after the last.
std::string rates_column(const std::array<double, 8>& rates, std::string_view heading = "");

/// rates_column of radiolysis_rates(D).
std::string rates_column(double D, std::string_view heading = "");

}  // namespace kelvarin
