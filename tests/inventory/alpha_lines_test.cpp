// The compiled-in alpha lines: normalisation, the catalogue nuclides without lines, lines read
// against the text of the data, and their mean energies against the catalogue's.
#include "inventory/alpha_lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/decay_data.hpp"

namespace kelvarin {
namespace {

std::string_view name_of(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

double mean_energy(const std::vector<AlphaLine>& lines) {
    double sum = 0.0;
    for (const AlphaLine& l : lines) sum += l.weight * l.E_MeV;
    return sum;
}

// Every alpha emitter of the decay data with an alpha spectrum: 121 of them (alpha_lines.md),
// each with weights adding up to 1, energies falling, all within the models' 0 to 10 MeV.
TEST(AlphaLines, EachNuclidesLinesShareOneAlphaPerAlphaDecay) {
    std::size_t with_lines = 0;
    for (const DecayNuclide& n : decay_nuclides()) {
        SCOPED_TRACE(n.name);
        const std::vector<AlphaLine> lines = alpha_lines(n.name);
        if (n.alpha_ratio == 0.0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        const auto without = catalogue_nuclides_without_lines();
        if (lines.empty() || std::find(without.begin(), without.end(), n.name) != without.end())
            continue;
        ++with_lines;
        double sum = 0.0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            sum += lines[i].weight;
            EXPECT_GT(lines[i].weight, 0.0);
            EXPECT_GT(lines[i].E_MeV, 0.0);
            EXPECT_LT(lines[i].E_MeV, 10.0);
            if (i > 0) {
                EXPECT_LT(lines[i].E_MeV, lines[i - 1].E_MeV);
            }
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);
    }
    EXPECT_EQ(with_lines, 121u);
}

// Six catalogue nuclides have no alpha spectrum in their evaluation: they keep the catalogue's
// mean energy as one line. Every other catalogue nuclide has lines of its own.
TEST(AlphaLines, CatalogueNuclidesWithoutLinesKeepTheirMeanEnergy) {
    const std::string_view six[] = {"Cf-254", "Cm-250", "Es-254m", "Es-255", "Fm-256", "Os-186"};
    const auto without = catalogue_nuclides_without_lines();
    ASSERT_EQ(without.size(), std::size(six));
    for (std::size_t i = 0; i < without.size(); ++i) EXPECT_EQ(without[i], six[i]);
    for (const Nuclide& n : NUCLIDES) {
        SCOPED_TRACE(n.text);
        const std::vector<AlphaLine> lines = alpha_lines(n.text);
        ASSERT_FALSE(lines.empty());
        if (std::find(std::begin(six), std::end(six), name_of(n.text)) != std::end(six)) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].E_MeV, n.E_MeV);
            EXPECT_EQ(lines[0].weight, 1.0);
        }
    }
}

// Lines as data/decay/alpha_lines.csv writes them: "Am-241,5544.5,0.37,…", its two strongest
// at 5485.56 keV (84.8 per 100 decays) and 5442.8 keV (13.1); Po-210's two lines, 5304.33 keV
// (100.0) and 4516.58 keV (0.00104). Weights keep the intensities' ratios.
TEST(AlphaLines, LinesReadAsTheDataWritesThem) {
    const std::vector<AlphaLine> am = alpha_lines("Am-241");
    ASSERT_EQ(am.size(), 25u);
    EXPECT_EQ(am[0].E_MeV, 5544.5 / 1000);
    EXPECT_EQ(am[2].E_MeV, 5485.56 / 1000);
    EXPECT_EQ(am[4].E_MeV, 5442.8 / 1000);
    EXPECT_NEAR(am[2].weight / am[4].weight, 84.8 / 13.1, 1e-14);
    EXPECT_NEAR(am[0].weight / am[2].weight, 0.37 / 84.8, 1e-15);

    const std::vector<AlphaLine> po = alpha_lines(" Po-210  ");  // a catalogue text
    ASSERT_EQ(po.size(), 2u);
    EXPECT_EQ(po[0].E_MeV, 5304.33 / 1000);
    EXPECT_EQ(po[1].E_MeV, 4516.58 / 1000);
    EXPECT_NEAR(po[0].weight, 100.0 / 100.00104, 1e-15);
    EXPECT_NEAR(po[1].weight, 0.00104 / 100.00104, 1e-20);

    for (std::string_view other : {"Pb-208", "Bk-248", "Xx-1", "", "am-241"})
        EXPECT_TRUE(alpha_lines(other).empty()) << other;
}

// The catalogue's mean energies and the lines' intensity-weighted means agree within 5 keV,
// except Pa-231, whose catalogue energy lies 32 keV below its lines (alpha_lines.md).
TEST(AlphaLines, MeanLineEnergiesMatchTheCatalogue) {
    for (const Nuclide& n : NUCLIDES) {
        const double tolerance = name_of(n.text) == "Pa-231" ? 0.033 : 0.005;
        EXPECT_NEAR(mean_energy(alpha_lines(n.text)), n.E_MeV, tolerance) << n.text;
    }
}

}  // namespace
}  // namespace kelvarin
