// Tests of the ASTAR stopping curves and their closed-form CSDA ranges.
#include "model/reference/stopping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kelvarin::reference {
namespace {

constexpr Material kTabled[] = {Material::water, Material::uranium, Material::oxygen};

std::string name(Material m) {
    switch (m) {
        case Material::water:
            return "water";
        case Material::uranium:
            return "uranium";
        case Material::oxygen:
            return "oxygen";
        case Material::uo2:
            return "UO2";
    }
    return "?";
}

// ∫ dE / S from a to b by composite Simpson in ln E (dE = E d ln E): an integration that does
// not use the closed forms of mass_range.
double simpson_range(Material m, double a, double b, int intervals) {
    const double la = std::log(a);
    const double h = (std::log(b) - la) / intervals;
    double sum = 0.0;
    for (int k = 0; k <= intervals; ++k) {
        const double E = std::exp(la + k * h);
        const double weight = k == 0 || k == intervals ? 1 : (k % 2 == 1 ? 4 : 2);
        sum += weight * E / mass_stopping(m, E);
    }
    return sum * h / 3;
}

TEST(ReferenceStopping, TotalIsElectronicPlusNuclearAtTheTablesEnergies) {
    for (Material m : kTabled) {
        for (const AstarRow& row : astar_table(m)) {
            EXPECT_NEAR(mass_stopping(m, row.E_MeV), row.electronic + row.nuclear,
                        1e-13 * (row.electronic + row.nuclear))
                << name(m) << " at " << row.E_MeV << " MeV";
        }
    }
    // UO2 by Bragg additivity over the mass fractions of U (238.02891) and O (15.999).
    const double wU = 238.02891 / (238.02891 + 2 * 15.999);
    for (std::size_t i = 0; i < astar_table(Material::water).size(); i += 10) {
        const AstarRow& u = astar_table(Material::uranium)[i];
        const AstarRow& o = astar_table(Material::oxygen)[i];
        const double want = wU * (u.electronic + u.nuclear) + (1 - wU) * (o.electronic + o.nuclear);
        EXPECT_NEAR(mass_stopping(Material::uo2, u.E_MeV), want, 1e-13 * want) << u.E_MeV;
    }
}

TEST(ReferenceStopping, InterpolatesLogLogBetweenTableEnergies) {
    // Halfway in ln E between two rows, a power law gives the geometric mean of the two values.
    for (Material m : kTabled) {
        const auto rows = astar_table(m);
        for (std::size_t i = 0; i + 1 < rows.size(); i += 7) {
            const double S0 = rows[i].electronic + rows[i].nuclear;
            const double S1 = rows[i + 1].electronic + rows[i + 1].nuclear;
            const double E = std::sqrt(rows[i].E_MeV * rows[i + 1].E_MeV);
            EXPECT_NEAR(mass_stopping(m, E), std::sqrt(S0 * S1), 1e-12 * S0) << name(m) << E;
        }
    }
}

// The closed forms against an independent quadrature of 1/S, over stretches that cross table
// rows and the 1 keV join of the low-energy law. Simpson with 4000 intervals in ln E over a
// stretch where ln S bends at most at the rows leaves errors near 1e-8 of the range; the
// tolerance allows 1e-7.
TEST(ReferenceStopping, ClosedFormRangeMatchesQuadratureOfInverseStopping) {
    const double stretches[][2] = {
        {0.0002, 0.003}, {0.001, 0.1}, {0.1, 2.0}, {2.0, 10.0}, {10.0, 900.0}};
    for (Material m : {Material::water, Material::uranium, Material::oxygen, Material::uo2}) {
        for (const auto& s : stretches) {
            const double want = simpson_range(m, s[0], s[1], 4000);
            const double got = mass_range(m, s[1]) - mass_range(m, s[0]);
            EXPECT_NEAR(got, want, 1e-7 * want) << name(m) << " from " << s[0] << " to " << s[1];
        }
    }
}

// The range integrates the interpolated stopping power; ASTAR's CSDA column integrates its own,
// finer curve. Log-log interpolation between rows misses the bend of ln S near the stopping
// maximum (0.5 to 3 MeV), where the rows are furthest apart relative to that bend: measured,
// the integrals differ from the column by at most 1.3e-3 (uranium, 2 MeV) and mostly by a few
// 1e-4. At 1 keV the low-energy law is anchored to the column, so they agree to rounding.
TEST(ReferenceStopping, RangeReproducesTheTablesCsdaColumn) {
    for (Material m : kTabled) {
        const auto rows = astar_table(m);
        EXPECT_NEAR(mass_range(m, rows[0].E_MeV), rows[0].csda_range, 1e-15 * rows[0].csda_range);
        for (const AstarRow& row : rows) {
            EXPECT_NEAR(mass_range(m, row.E_MeV), row.csda_range, 1.5e-3 * row.csda_range)
                << name(m) << " at " << row.E_MeV << " MeV";
        }
    }
}

TEST(ReferenceStopping, LowEnergyLawJoinsTheTableSmoothly) {
    for (Material m : {Material::water, Material::uranium, Material::oxygen, Material::uo2}) {
        const double below = mass_stopping(m, 0.001 * (1 - 1e-9));
        const double at = mass_stopping(m, 0.001);
        EXPECT_NEAR(below, at, 1e-8 * at) << name(m);
        EXPECT_EQ(mass_range(m, 0.0), 0.0) << name(m);
        // dR/dE = 1/S just below the join, by a central difference.
        const double E = 0.0005;
        const double dE = 1e-7;
        const double slope = (mass_range(m, E + dE) - mass_range(m, E - dE)) / (2 * dE);
        EXPECT_NEAR(slope, 1 / mass_stopping(m, E), 1e-6 / mass_stopping(m, E)) << name(m);
    }
}

TEST(ReferenceStopping, RangeEnergyInvertsRange) {
    for (Material m : {Material::water, Material::uranium, Material::oxygen, Material::uo2}) {
        for (double E :
             {1e-6, 0.0004, 0.001, 0.0123, 0.75, 1.0, 5.47905653355526, 8.7849, 10.0, 999.0}) {
            EXPECT_NEAR(mass_range_energy(m, mass_range(m, E)), E, 1e-13 * E) << name(m) << E;
        }
        EXPECT_EQ(mass_range_energy(m, 0.0), 0.0);
    }
}

}  // namespace
}  // namespace kelvarin::reference
