// Pins the catalogue: every option text, every energy, the unit conversions and the radii.
#include "inventory/catalogue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin {
namespace {

// Each pinned row holds the option text, its length in characters, and its mean alpha energy in
// MeV. Because the texts are ASCII, the length is also the byte count that size() returns.
struct PinnedNuclide {
    const char* text;
    std::size_t length;  // characters, blanks included
    double E_MeV;
};

// Written out independently of the catalogue so that a changed digit or blank is caught.
constexpr PinnedNuclide kPinned[] = {
    {" Ac-225  ", 9, 5.78676497633266},
    {" Ac-227  ", 9, 4.93030222712238},
    {" Am-241  ", 9, 5.47905653355526},
    {" Am-242m ", 9, 5.20757734113712},
    {" Am-243  ", 9, 5.2700509632566},
    {" At-211  ", 9, 5.86692757826832},
    {" At-217  ", 9, 7.065707158},
    {" Bi-211  ", 9, 6.56708094999348},
    {" Bi-212  ", 9, 6.05084850736504},
    {" Bi-213  ", 9, 5.84625194444445},
    {" Cf-248  ", 9, 6.25319986399728},
    {" Cf-249  ", 9, 5.83168542760296},
    {" Cf-250  ", 9, 6.02359330476776},
    {" Cf-251  ", 9, 5.78330637254902},
    {" Cf-252  ", 9, 6.11127538893686},
    {" Cf-253  ", 9, 5.97593161290323},
    {" Cf-254  ", 9, 5.82686},
    {" Cm-242  ", 9, 6.10162420344283},
    {" Cm-243  ", 9, 5.8086536484323},
    {" Cm-244  ", 9, 5.79499868034311},
    {" Cm-245  ", 9, 5.36066984769848},
    {" Cm-246  ", 9, 5.37696980214856},
    {" Cm-247  ", 9, 4.946722},
    {" Cm-248  ", 9, 5.07064524844216},
    {" Cm-250  ", 9, 5.19},
    {" Es-253  ", 9, 6.62720945951081},
    {" Es-254  ", 9, 6.42347304845296},
    {" Es-254m ", 9, 6.39970888147923},
    {" Es-255  ", 9, 6.2934665},
    {" Fm-254  ", 9, 7.18186174085926},
    {" Fm-255  ", 9, 7.01783615847222},
    {" Fm-256  ", 9, 6.915},
    {" Fr-221  ", 9, 6.30282713881863},
    {" Gd-152  ", 9, 2.1496},
    {" Np-237  ", 9, 4.76842282937581},
    {" Os-186  ", 9, 2.7564},
    {" Pa-231  ", 9, 4.93788777037308},
    {" Po-209  ", 9, 4.88049493776203},
    {" Po-210  ", 9, 5.30449141450859},
    {" Po-211  ", 9, 7.44262767827678},
    {" Po-212  ", 9, 8.7849},
    {" Po-213  ", 9, 8.3769694},
    {" Po-214  ", 9, 7.68701576146305},
    {" Po-215  ", 9, 7.386157912},
    {" Po-216  ", 9, 6.77848571697143},
    {" Po-218  ", 9, 6.00249096170138},
    {" Pu-236  ", 9, 5.75449315725211},
    {" Pu-238  ", 9, 5.48696511658139},
    {" Pu-239  ", 9, 5.14750943911272},
    {" Pu-240  ", 9, 5.1563360143253},
    {" Pu-242  ", 9, 4.89058114167105},
    {" Pu-244  ", 9, 4.58053341647129},
    {" Ra-222  ", 9, 6.54611374428159},
    {" Ra-223  ", 9, 5.66395904817902},
    {" Ra-224  ", 9, 5.67390446641391},
    {" Ra-226  ", 9, 4.7743400002797},
    {" Rn-218  ", 9, 7.13224054},
    {" Rn-219  ", 9, 6.75459109927581},
    {" Rn-220  ", 9, 6.287774939},
    {" Rn-222  ", 9, 5.48930458956884},
    {" Sm-147  ", 9, 2.2476},
    {" Th-226  ", 9, 6.310050565526},
    {" Th-227  ", 9, 5.88334404178184},
    {" Th-228  ", 9, 5.3998401340134},
    {" Th-229  ", 9, 4.87212365602172},
    {" Th-230  ", 9, 4.67071594926595},
    {" Th-232  ", 9, 3.99655688622755},
    {" U-230  ", 8, 5.86439142396811},
    {" U-232  ", 8, 5.30207449527094},
    {" U-233  ", 8, 4.81667520161068},
    {" U-234  ", 8, 4.76111943443504},
    {" U-235  ", 8, 4.39162387161484},
    {" U-236  ", 8, 4.48087293038101},
    {" U-238  ", 8, 4.18439559014267},
};

// ELEMENT_OPTIONS starts with " Avg E " and then lists one option per pinned nuclide in the same
// order, which gives 1 + 74 = 75 entries. That is why index i + 1 is compared with row i.
TEST(Catalogue, EveryIsotopeOptionAndEnergyIsPinned) {
    ASSERT_EQ(std::size(kPinned), NUCLIDES.size());
    ASSERT_EQ(ELEMENT_OPTIONS.size(), 75u);
    EXPECT_EQ(ELEMENT_OPTIONS[0], " Avg E ");
    for (std::size_t i = 0; i < std::size(kPinned); ++i) {
        SCOPED_TRACE(kPinned[i].text);
        EXPECT_EQ(ELEMENT_OPTIONS[i + 1], kPinned[i].text);
        EXPECT_EQ(ELEMENT_OPTIONS[i + 1].size(), kPinned[i].length);
        // The slider argument is 0 here. For a nuclide text it does not change the result: a
        // slider value of 7 gives the same energy in the whole-text test below.
        const auto E = isotope_energy(kPinned[i].text, 0);
        ASSERT_TRUE(E.has_value());
        // This exact double comparison holds because both sides are parsed from the same decimal
        // literal.
        EXPECT_EQ(*E, kPinned[i].E_MeV);  // exact: the same decimal digits
    }
}

TEST(Catalogue, OtherListsAndPromptsArePinned) {
    // These are the eight activity units, from GBq down to nCi per gram, each ending in a
    // superscript minus one. Comparing the arrays checks both their order and their size.
    const std::array<std::string_view, 8> units = {
        "GBqg\u207b\u00b9", "MBqg\u207b\u00b9", "kBqg\u207b\u00b9",      "Bqg\u207b\u00b9",
        "Cig\u207b\u00b9",  "mCig\u207b\u00b9", "\u03bcCig\u207b\u00b9", "nCig\u207b\u00b9"};
    EXPECT_EQ(PREFIX_OPTIONS, units);
    EXPECT_EQ(UNIT_OPTIONS, (std::array<std::string_view, 2>{"Gy/s", "Gy/h"}));
    EXPECT_EQ(kInitialDoseUnit, "Gy/s");
    // The radius menu holds the radius prompt's "less than" entry followed by three fixed radii;
    // the digit groups use commas.
    EXPECT_EQ(R_OPTIONS, (std::array<std::string_view, 4>{"R < 50\u03bcm", "100\u03bcm",
                                                          "1,000\u03bcm", "10,000\u03bcm"}));
    EXPECT_EQ(kIsotopePrompt, " Isotope ");
    EXPECT_EQ(kUnitPrompt, "Unit");
    EXPECT_EQ(kRadiusPrompt, "R > 50 \u03bcm");
}

// Lookup matches the whole text, blanks and case included. " Am-241 " with one trailing blank
// misses the catalogue's two-blank text, and the isotope prompt is not a nuclide whatever the
// slider says.
TEST(Catalogue, TextsAreComparedWhole) {
    EXPECT_EQ(isotope_energy(" U-238  ", 7), 4.18439559014267);
    EXPECT_EQ(isotope_energy(" Am-242m ", 7), 5.20757734113712);
    EXPECT_FALSE(isotope_energy("Am-241", 0));
    EXPECT_FALSE(isotope_energy(" Am-241 ", 0));
    EXPECT_FALSE(isotope_energy(" am-241  ", 0));
    EXPECT_FALSE(isotope_energy(kIsotopePrompt, 500));
}

// " Avg E " takes its energy from the slider in hundredths of an MeV: 548 gives 5.48 MeV and 0
// gives 0.0.
TEST(Catalogue, AvgEIsTheEnergySliderInHundredths) {
    EXPECT_EQ(isotope_energy(" Avg E ", 1), 0.01);
    EXPECT_EQ(isotope_energy(" Avg E ", 548), 5.48);
    EXPECT_EQ(isotope_energy(" Avg E ", 1000), 10.0);
    EXPECT_EQ(isotope_energy(" Avg E ", 0), 0.0);
}

// One conversion case: the number typed, the unit text chosen, and the exact activity in Bq per
// gram expected.
struct ActivityCase {
    double value;
    const char* unit;
    double Bq_per_g;
};

// Each product must match exactly. Curie units scale by 3.7e10 Bq, so 999 μCi gives 999 × 3.7e4 =
// 36963000 and 1.5 nCi gives 1.5 × 37 = 55.5.
TEST(Catalogue, ActivityConversionsAreExact) {
    const ActivityCase cases[] = {
        {500, "MBqg\u207b\u00b9", 5e8},
        {1000, "GBqg\u207b\u00b9", 1e12},
        {7, "kBqg\u207b\u00b9", 7000.0},
        {3, "Bqg\u207b\u00b9", 3.0},
        {1000, "Cig\u207b\u00b9", 3.7e13},
        {1, "mCig\u207b\u00b9", 3.7e7},
        {999, "\u03bcCig\u207b\u00b9", 36963000.0},
        {1000, "nCig\u207b\u00b9", 3.7e4},
        {1.5, "nCig\u207b\u00b9", 55.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(activity_of(c.value, c.unit), c.Bq_per_g);
    }
    // Zero converts to 0.0 in every unit. A text outside PREFIX_OPTIONS, such as the unit prompt
    // or the ASCII spelling "MBqg-1", gives an empty result.
    for (const auto unit : PREFIX_OPTIONS) EXPECT_EQ(activity_of(0, unit), 0.0) << unit;
    EXPECT_FALSE(activity_of(500, kUnitPrompt));
    EXPECT_FALSE(activity_of(500, "MBqg-1"));
}

// The prompt and the "R < 50μm" entry both return the slider value. A fixed menu radius ignores
// the slider, so "1,000μm" with a slider of 0 still gives 1000.
TEST(Catalogue, RadiusComesFromTheMenuOrTheSlider) {
    EXPECT_EQ(particle_radius(kRadiusPrompt, 20), 20);
    EXPECT_EQ(particle_radius("R < 50\u03bcm", 20), 20);
    EXPECT_EQ(particle_radius("100\u03bcm", 20), 100);
    EXPECT_EQ(particle_radius("1,000\u03bcm", 0), 1000);
    EXPECT_EQ(particle_radius("10,000\u03bcm", 50), 10000);
}

}  // namespace
}  // namespace kelvarin
