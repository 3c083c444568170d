// Radiolysis rates and the texts of the radiolysis panels.
#include "reports/radiolysis.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvarin {
namespace {

std::vector<std::string> split_rates(const std::string& column) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t pos; (pos = column.find("\n\n", start)) != std::string::npos; start = pos + 2)
        out.push_back(column.substr(start, pos - start));
    out.push_back(column.substr(start));
    return out;
}

TEST(Radiolysis, GValueTableInPanelOrder) {
    const double G[] = {0.1284, 0.104, 0.01, 0.0104, 0.0364, 0.0104, 0.01872, 0.00312};
    const char* names[] = {"H2",     "H2O2",    "e_aq",   "H_rad",
                           "OH_rad", "HO2_rad", "H_plus", "OH_minus"};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(G_VALUES[i].G, G[i]);
        EXPECT_EQ(G_VALUES[i].name, names[i]);
        EXPECT_EQ(radiolysis_rates(2.0)[i], G[i] * 2.0);
    }
    EXPECT_EQ(G_VALUES[5].species, "HO\u2082(rad)");
}

TEST(Radiolysis, RatesColumnsForOneHourAndZero) {
    EXPECT_EQ(rates_column(1.0),
              "1.284 x10\u207b\u00b9\n\n1.040 x10\u207b\u00b9\n\n1.000 x10\u207b\u00b2\n\n"
              "1.040 x10\u207b\u00b2\n\n3.640 x10\u207b\u00b2\n\n1.040 x10\u207b\u00b2\n\n"
              "1.872 x10\u207b\u00b2\n\n3.120 x10\u207b\u00b3");
    const auto hour = split_rates(rates_column(3600.0));
    ASSERT_EQ(hour.size(), 8u);
    EXPECT_EQ(hour[0], "4.622 x10\u00b2");
    EXPECT_EQ(hour[7], "1.123 x10\u00b9");
    EXPECT_EQ(hour[3], hour[5]);  // H(rad) and HO2(rad) share a G-value
    for (const auto& rate : split_rates(rates_column(0.0))) EXPECT_EQ(rate, "0.000 x10\u2070");
    EXPECT_EQ(rates_column(1.0, per_gram_heading("Gy/s")).rfind("Per gram \n(", 0), 0u);
}

// G is in μmol per joule: an energy flux of 1 W/m² makes G μmol per m² and second.
TEST(Radiolysis, ProductionPerAreaIsGTimesTheEnergyFlux) {
    const auto rates = surface_radiolysis(2.5);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(rates[i], G_VALUES[i].G * 2.5e-6);
}

TEST(Radiolysis, PanelTexts) {
    // Each caption or heading names the unit of its rates, with its time.
    EXPECT_EQ(planar_radiolysis_caption("Gy/s"),
              "G-values taken from \n Veltmark et al (2001) \n at 25\u00b0C (molm\u207b\u00b2s\u207b\u00b9)");
    EXPECT_EQ(planar_radiolysis_caption("Gy/h"),
              "G-values taken from \n Veltmark et al (2001) \n at 25\u00b0C (molm\u207b\u00b2h\u207b\u00b9)");
    EXPECT_EQ(kSphericalRadiolysisCaption, "G-values taken from Veltmark et al (2001) \n at 25\u00b0C");
    EXPECT_EQ(kSpeciesColumn,
              "H\u2082 \n\n H\u2082O\u2082 \n\n e(aq) \n\n H(rad) \n\n OH(rad) \n\n HO\u2082(rad) "
              "\n\n H+ \n\n OH- ");
    // The headings keep their two lines before the rates, so that the rates stay level with the
    // species column.
    EXPECT_EQ(diffusion_layer_heading("Gy/s"), "Diffusion Layer \n(\u03bcmolL\u207b\u00b9s\u207b\u00b9)\n");
    EXPECT_EQ(per_gram_heading("Gy/h"), "Per gram \n(\u03bcmolg\u207b\u00b9h\u207b\u00b9)\n");
    EXPECT_EQ(kRadiolysisTitle, "Radiolysis Rates");
    // A non-finite dose rate still gives a complete column.
    EXPECT_EQ(split_rates(rates_column(std::numeric_limits<double>::infinity()))[0], "n/a");
}

}  // namespace
}  // namespace kelvarin
