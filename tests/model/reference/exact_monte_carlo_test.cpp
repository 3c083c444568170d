// The exact method against the Monte Carlo method of the same model: slot by slot within the
// Monte Carlo's own batch-means standard errors, on a flat surface, a crack's far wall, and
// spheres whose chords hold the range or cut it short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "exact_checks.hpp"
#include "model/reference/crack.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/batches.hpp"

namespace kelvarin::reference {
namespace {

using testing::kAm241;
using testing::seeded;

// Decays of a seeded run: `release` in the release build, a tenth under the sanitizers, where
// 10⁷ decays of the reference model take minutes rather than seconds.
std::int64_t decays(std::int64_t release) {
    return testing::kSanitized ? release / 10 : release;
}

// Every slot above 10⁻³ of the exact peak: the Monte Carlo's deviation in standard errors z
// stays within testing::kZ, and the mean of z² over the slots within 2.5. The slots share their
// tracks, so the mean of z² has far fewer than one degree of freedom per slot (it came out 0.3
// to 1.1 over several seeds); a bias of a standard error and more over a whole profile passes
// neither check.
void expect_within_errors(const std::vector<double>& mc, const std::vector<double>& errors,
                          const std::vector<double>& exact, const std::string& what) {
    ASSERT_EQ(mc.size(), exact.size()) << what;
    ASSERT_EQ(errors.size(), exact.size()) << what;
    const double peak = *std::max_element(exact.begin(), exact.end());
    double squares = 0.0;
    int slots = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
        if (exact[i] < 1e-3 * peak) continue;
        ASSERT_GT(errors[i], 0.0) << what << ", slot " << i;
        const double z = (mc[i] - exact[i]) / errors[i];
        EXPECT_LE(std::abs(z), testing::kZ) << what << ", slot " << i;
        squares += z * z;
        ++slots;
    }
    ASSERT_GT(slots, 5) << what;
    EXPECT_LE(squares / slots, 2.5) << what;
}

TEST(ExactMonteCarlo, PlanarLayersAgreeWithinTheirStandardErrors) {
    RunBatches batches;
    RunOptions options = seeded(31, 0);
    options.batches = &batches;
    const ProfileRun mc = planar_dose(kAm241, 5e8, decays(10000000), 1000, options);
    expect_within_errors(mc.dose, layer_standard_errors(batches),
                         exact_planar_dose(kAm241, 5e8, 1000).dose, "planar");
}

TEST(ExactMonteCarlo, CrackLayersAgreeWithinTheirStandardErrors) {
    RunBatches batches;
    RunOptions options = seeded(32, 0);
    options.batches = &batches;
    const ProfileRun mc = crack_dose(testing::kPo212, 5e8, decays(2000000), 10, Wall::far, options);
    expect_within_errors(mc.dose, layer_standard_errors(batches),
                         exact_crack_dose(testing::kPo212, 5e8, 10, Wall::far).dose, "crack");
}

// Per birth within reach: sphere_run's shell sums over its births, the exact energies per decay
// over the share of the decays within reach.
void expect_sphere_within_errors(std::int64_t R, std::int64_t count, std::uint64_t seed) {
    RunBatches batches;
    RunOptions options = seeded(seed, 0);
    options.batches = &batches;
    const SphereRun mc = sphere_run(R, kAm241, count, options);
    const ExactSphere exact = exact_sphere(kAm241, static_cast<double>(R));
    std::vector<double> per_birth = mc.shell_MeV;
    std::vector<double> errors = layer_standard_errors(batches);
    std::vector<double> want = exact.shell_MeV;
    for (std::size_t k = 0; k < want.size(); ++k) {
        per_birth[k] /= static_cast<double>(count);
        errors[k] /= static_cast<double>(count);
        want[k] /= exact.shell_fraction;
    }
    expect_within_errors(per_birth, errors, want, "R = " + std::to_string(R));
}

// R = 50 μm: the chords hold the range for most exits.
TEST(ExactMonteCarlo, LargeSphereShellsAgreeWithinTheirStandardErrors) {
    expect_sphere_within_errors(50, decays(10000000), 33);
}

// R = 5 μm: the chords cut most fuel paths short. Every birth there leaves and crosses some 400
// shells, each costing ten births of the large sphere.
TEST(ExactMonteCarlo, SmallSphereShellsAgreeWithinTheirStandardErrors) {
    expect_sphere_within_errors(5, decays(1000000), 34);
}

}  // namespace
}  // namespace kelvarin::reference
