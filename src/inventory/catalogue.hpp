// The fixed catalogue of the input windows: alpha emitters and their mean energies, activity
// units and their conversions to Bq/g, dose-rate units and particle-radius choices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvarin {

/// One nuclide of the isotope menu: its option text (blanks included, never trimmed) and its
/// mean alpha energy in MeV.
struct Nuclide {
    std::string_view text;
    double E_MeV;
};

/// The option that stands for an entry given by its mean decay energy (energy slider ÷ 100).
inline constexpr std::string_view kAvgEOption = " Avg E ";

/// The 74 nuclides in menu order (by element symbol, then mass number), with their mean alpha
/// energies in MeV, digit for digit.
inline constexpr std::array<Nuclide, 74> NUCLIDES = {{
    {" Ac-225  ", 5.78676497633266},
    {" Ac-227  ", 4.93030222712238},
    {" Am-241  ", 5.47905653355526},
    {" Am-242m ", 5.20757734113712},
    {" Am-243  ", 5.2700509632566},
    {" At-211  ", 5.86692757826832},
    {" At-217  ", 7.065707158},
    {" Bi-211  ", 6.56708094999348},
    {" Bi-212  ", 6.05084850736504},
    {" Bi-213  ", 5.84625194444445},
    {" Cf-248  ", 6.25319986399728},
    {" Cf-249  ", 5.83168542760296},
    {" Cf-250  ", 6.02359330476776},
    {" Cf-251  ", 5.78330637254902},
    {" Cf-252  ", 6.11127538893686},
    {" Cf-253  ", 5.97593161290323},
    {" Cf-254  ", 5.82686},
    {" Cm-242  ", 6.10162420344283},
    {" Cm-243  ", 5.8086536484323},
    {" Cm-244  ", 5.79499868034311},
    {" Cm-245  ", 5.36066984769848},
    {" Cm-246  ", 5.37696980214856},
    {" Cm-247  ", 4.946722},
    {" Cm-248  ", 5.07064524844216},
    {" Cm-250  ", 5.19},
    {" Es-253  ", 6.62720945951081},
    {" Es-254  ", 6.42347304845296},
    {" Es-254m ", 6.39970888147923},
    {" Es-255  ", 6.2934665},
    {" Fm-254  ", 7.18186174085926},
    {" Fm-255  ", 7.01783615847222},
    {" Fm-256  ", 6.915},
    {" Fr-221  ", 6.30282713881863},
    {" Gd-152  ", 2.1496},
    {" Np-237  ", 4.76842282937581},
    {" Os-186  ", 2.7564},
    {" Pa-231  ", 4.93788777037308},
    {" Po-209  ", 4.88049493776203},
    {" Po-210  ", 5.30449141450859},
    {" Po-211  ", 7.44262767827678},
    {" Po-212  ", 8.7849},
    {" Po-213  ", 8.3769694},
    {" Po-214  ", 7.68701576146305},
    {" Po-215  ", 7.386157912},
    {" Po-216  ", 6.77848571697143},
    {" Po-218  ", 6.00249096170138},
    {" Pu-236  ", 5.75449315725211},
    {" Pu-238  ", 5.48696511658139},
    {" Pu-239  ", 5.14750943911272},
    {" Pu-240  ", 5.1563360143253},
    {" Pu-242  ", 4.89058114167105},
    {" Pu-244  ", 4.58053341647129},
    {" Ra-222  ", 6.54611374428159},
    {" Ra-223  ", 5.66395904817902},
    {" Ra-224  ", 5.67390446641391},
    {" Ra-226  ", 4.7743400002797},
    {" Rn-218  ", 7.13224054},
    {" Rn-219  ", 6.75459109927581},
    {" Rn-220  ", 6.287774939},
    {" Rn-222  ", 5.48930458956884},
    {" Sm-147  ", 2.2476},
    {" Th-226  ", 6.310050565526},
    {" Th-227  ", 5.88334404178184},
    {" Th-228  ", 5.3998401340134},
    {" Th-229  ", 4.87212365602172},
    {" Th-230  ", 4.67071594926595},
    {" Th-232  ", 3.99655688622755},
    {" U-230  ", 5.86439142396811},
    {" U-232  ", 5.30207449527094},
    {" U-233  ", 4.81667520161068},
    {" U-234  ", 4.76111943443504},
    {" U-235  ", 4.39162387161484},
    {" U-236  ", 4.48087293038101},
    {" U-238  ", 4.18439559014267},
}};

/// The 75 texts of the isotope menu, in menu order: " Avg E ", then the nuclides of NUCLIDES.
inline constexpr std::array<std::string_view, 75> ELEMENT_OPTIONS = [] {
    std::array<std::string_view, 75> options{};
    options[0] = kAvgEOption;
    for (std::size_t i = 0; i < NUCLIDES.size(); ++i) options[i + 1] = NUCLIDES[i].text;
    return options;
}();

/// Prompt of the isotope menu while no isotope is chosen (not an option).
inline constexpr std::string_view kIsotopePrompt = " Isotope ";
/// Prompt of the activity unit menu while no unit is chosen (not an option).
inline constexpr std::string_view kUnitPrompt = "Unit";
/// Prompt of the radius menu while no radius is chosen (not an option); the slider decides.
inline constexpr std::string_view kRadiusPrompt = "R > 50 μm";

/// The 8 activity units, per gram of fuel, in menu order.
inline constexpr std::array<std::string_view, 8> PREFIX_OPTIONS = {
    "GBqg⁻¹", "MBqg⁻¹", "kBqg⁻¹", "Bqg⁻¹", "Cig⁻¹", "mCig⁻¹", "μCig⁻¹", "nCig⁻¹"};

/// The activity units in plain text, as files and the command line write them, in the order of
/// PREFIX_OPTIONS.
inline constexpr std::array<std::string_view, 8> PLAIN_UNITS = {"GBq/g", "MBq/g", "kBq/g", "Bq/g",
                                                                "Ci/g",  "mCi/g", "uCi/g", "nCi/g"};

/// The plain units as a message lists them.
inline constexpr std::string_view kPlainUnitList =
    "GBq/g, MBq/g, kBq/g, Bq/g, Ci/g, mCi/g, uCi/g (or μCi/g), nCi/g";

/// The unit text of PREFIX_OPTIONS for an activity unit written in plain text (one of
/// PLAIN_UNITS, or μCi/g with the Greek mu or the micro sign) or as the menu writes it; compared
/// exactly. Nothing for any other text.
std::optional<std::string_view> unit_text_of(std::string_view unit);

/// The plain text (one of PLAIN_UNITS) of a unit text of PREFIX_OPTIONS; nothing for others.
std::optional<std::string_view> plain_unit_of(std::string_view unit_text);

/// The isotope menu text (" Am-241  ") of a nuclide written without its blanks ("Am-241"), in any
/// case; nothing when the catalogue lacks it.
std::optional<std::string_view> isotope_text_of(std::string_view name);

/// The dose-rate units, in menu order; the menu starts on the first.
inline constexpr std::array<std::string_view, 2> UNIT_OPTIONS = {"Gy/s", "Gy/h"};
/// The dose-rate unit a new input window shows.
inline constexpr std::string_view kInitialDoseUnit = "Gy/s";

/// The radius menu of the spherical input window, in menu order.
inline constexpr std::array<std::string_view, 4> R_OPTIONS = {"R < 50μm", "100μm", "1,000μm",
                                                              "10,000μm"};

/// Mean alpha energy in MeV of an isotope menu text: the nuclide's energy, energy_slider / 100
/// for " Avg E " (slider 0 to 1000, so 0.0 to 10.0 MeV), and nothing for any other text (the
/// prompt included). The text is compared whole, blanks included.
std::optional<double> isotope_energy(std::string_view text, int energy_slider);

/// Specific activity in Bq/g of `value` given in the unit `unit_text` (one of PREFIX_OPTIONS);
/// nothing for any other text (the prompt "Unit" included). One curie is 3.7e10 Bq; the curie
/// units multiply by 37 first, then by the power of ten, so whole slider values give exact
/// whole results.
std::optional<double> activity_of(double value, std::string_view unit_text);

/// Particle radius in μm from the radius menu text and the radius slider (0 to 50): 100, 1000
/// or 10000 when the menu names one, otherwise the slider's value (the prompt and "R < 50μm").
std::int64_t particle_radius(std::string_view radius_text, int slider);

/// The radius that a radius menu text names (100, 1000, 10000), or nothing when the slider
/// decides.
std::optional<std::int64_t> menu_radius(std::string_view radius_text);

}  // namespace kelvarin
