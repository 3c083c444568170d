// Tests of the range-energy node tables: consistency of range and energy, accuracy against the
// closed forms and the ASTAR CSDA column.
#include "model/reference/range_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "model/units.hpp"

namespace kelvarin::reference {
namespace {

constexpr double kUlp = std::numeric_limits<double>::epsilon();

TEST(ReferenceRangeTable, RangeAndEnergyInvertEachOther) {
    for (const RangeTable* table : {&water_table(), &fuel_table()}) {
        // The node index and fraction are exact (the spacing is a power of two), so a round trip
        // costs only the rounding of the fraction and of the interpolation: a few ulp.
        for (int i = 0; i <= 10000; ++i) {
            const double E = 10.0 * i / 10000;
            EXPECT_NEAR(table->energy(table->range(E)), E, 4 * kUlp * E) << E;
        }
        for (int i = 0; i <= 1000; ++i) {
            const double R = table->range(10.0) * i / 1000;
            EXPECT_NEAR(table->range(table->energy(R)), R, 1e-12 * (R + 1)) << R;
        }
        EXPECT_EQ(table->energy(0.0), 0.0);
        EXPECT_EQ(table->energy(-1.0), 0.0);
        EXPECT_EQ(table->range(0.0), 0.0);
        EXPECT_GE(table->max_energy(), kMaxEnergy_MeV);
    }
}

// The table is linear between nodes 2^-7 μm apart; the documented bound of its departure from
// the exact inverse of the range integral is 5e-6 MeV in water and 2e-5 MeV in UO2.
TEST(ReferenceRangeTable, EnergyFollowsTheExactInverseBetweenNodes) {
    struct Case {
        const RangeTable* table;
        Material material;
        double density, bound;
    };
    for (const Case& c : {Case{&water_table(), Material::water, 1.0, 5.5e-6},
                          Case{&fuel_table(), Material::uo2, units::fuel_density, 2e-5}}) {
        const double top = c.table->range(10.0);
        for (int i = 0; i <= 200000; ++i) {
            const double R = top * i / 200000;
            const double exact = mass_range_energy(c.material, R * c.density * 1e-4);
            ASSERT_NEAR(c.table->energy(R), exact, c.bound) << R;
        }
    }
}

// The range in μm against ASTAR's CSDA column up to 10 MeV: what the range integral allows
// (1.3e-3 at most, see the stopping tests), to which the chords between nodes add at most
// 2.6e-4 (measured; at 1 to 2 keV, where a range spans only a few nodes). Measured in all:
// 1.3e-3 for uranium, 8e-4 for water and oxygen.
TEST(ReferenceRangeTable, RangeReproducesTheCsdaColumn) {
    const RangeTable uranium(Material::uranium, 1.0);
    const RangeTable oxygen(Material::oxygen, 1.0);
    const std::pair<Material, const RangeTable*> cases[] = {{Material::water, &water_table()},
                                                            {Material::uranium, &uranium},
                                                            {Material::oxygen, &oxygen}};
    for (const auto& [m, table] : cases) {
        for (const AstarRow& row : astar_table(m)) {
            if (row.E_MeV > kMaxEnergy_MeV) break;
            const double csda_um = row.csda_range * 1e4;  // at 1 g/cm³
            EXPECT_NEAR(table->range(row.E_MeV), csda_um, 1.5e-3 * csda_um) << row.E_MeV;
        }
    }
}

}  // namespace
}  // namespace kelvarin::reference
