// Tests of the crack reference model: which slots each wall's tracks reach, where they stop, and
// how a wall's run relates to the planar one.
#include "model/reference/crack.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "model/reference/planar.hpp"
#include "model/seeded_runs.hpp"
#include "reference_checks.hpp"

namespace kelvarin::reference {
namespace {

using testing::exact_water_energy;
using testing::kAm241;
using testing::seeded;

double sum_of(const std::vector<double>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// A track born at the surface going straight across a 1 μm crack: ten layers of 0.1 μm, then
// the far wall takes what is left. From the far wall the same track fills the slots from 9 down.
// The profile has a slot per layer of water and none beyond the far wall.
TEST(ReferenceCrackTrack, TracksCrossFromTheirWallAndStopAtTheOther) {
    const Emitter source = emitter(kAm241);
    const double r2 = 1 - 0x1p-53;  // μ = 1 − 2^-52
    std::vector<double> near(10, 0.0), far(10, 0.0);
    const TrackExit from_near = crack_track(source, 1, Wall::near, 0.0, r2, near);
    const TrackExit from_far = crack_track(source, 1, Wall::far, 0.0, r2, far);
    ASSERT_TRUE(from_near.escaped);
    ASSERT_TRUE(from_far.escaped);
    EXPECT_EQ(from_near.E1, from_far.E1);
    const double R1 = water_table().range(from_near.E1);
    for (int k = 0; k < 10; ++k) {
        const double want =
            exact_water_energy(R1 - 0.1 * k) - exact_water_energy(R1 - 0.1 * (k + 1));
        EXPECT_NEAR(near[k], want, 2 * testing::kWaterTable) << k;
        EXPECT_EQ(far[9 - k], near[k]) << k;
    }
    EXPECT_NEAR(from_near.beyond_MeV, exact_water_energy(R1 - 1.0), testing::kWaterTable);
    EXPECT_EQ(from_far.beyond_MeV, from_near.beyond_MeV);
    EXPECT_NEAR(sum_of(near) + from_near.beyond_MeV, from_near.E1, 1e-14 * from_near.E1);
}

// With the same seed the far wall's share is the near wall's mirrored, and the near wall of a
// crack wider than any track is the planar profile: same draws, same layers, same operations.
TEST(ReferenceCrackDose, WallsMirrorEachOtherAndAWideCrackIsPlanar) {
    const std::int64_t decays = 20000;
    const ProfileRun near = crack_dose(kAm241, 5e8, decays, 100, Wall::near, seeded(4, 2));
    const ProfileRun far = crack_dose(kAm241, 5e8, decays, 100, Wall::far, seeded(4, 2));
    const ProfileRun planar = planar_dose(kAm241, 5e8, decays, 1000, seeded(4, 1));
    ASSERT_EQ(near.dose.size(), 1000u);
    ASSERT_EQ(far.dose.size(), 1000u);
    for (std::size_t k = 0; k < 1000; ++k) {
        ASSERT_EQ(far.dose[999 - k], near.dose[k]) << k;
        ASSERT_EQ(near.dose[k], planar.dose[k]) << k;
    }
    EXPECT_EQ(near.tally.exit_MeV, planar.tally.exit_MeV);
    EXPECT_EQ(near.tally.beyond_MeV, 0.0);
}

// In a narrow crack most tracks reach the far wall; the energy balance still closes with what
// the walls take back, for every width (whose layer thickness is crackw / (10 crackw)).
TEST(ReferenceCrackDose, EnergyBalanceCountsWhatTheFarWallTakes) {
    for (std::int64_t crackw : {1, 3, 7, 50}) {
        const std::int64_t decays = 10000;
        const ProfileRun run = crack_dose(kAm241, 5e8, decays, crackw, Wall::far, seeded(9, 0));
        ASSERT_EQ(run.dose.size(), static_cast<std::size_t>(10 * crackw));
        EXPECT_GT(run.dose.back(), 0.0);  // the layer against the far wall
        const double delta_cm = fuel_table().range(kAm241) * 1e-4;
        const double layer_kg = 1.0 * 0.1e-4 * 1e-3;
        const double want = (run.tally.exit_MeV - run.tally.beyond_MeV) * 1.602176634e-13 *
                            (10.97 * 5e8 * delta_cm) / static_cast<double>(decays) * 3600;
        EXPECT_NEAR(sum_of(run.dose) * layer_kg, want, 1e-12 * want) << crackw;
        EXPECT_EQ(run.tally.beyond_MeV > 0, crackw < 43) << crackw;  // range in water 43.2 μm
    }
}

}  // namespace
}  // namespace kelvarin::reference
