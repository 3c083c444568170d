// The physics checks of the reports: each must pass, and the validation page must be what the
// program prints today.
#include "physics_checks.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvarin::validation {
namespace {

// One test for both, since the checks take seconds (a minute under the sanitizers).
TEST(PhysicsChecks, EveryCheckPassesAndTheValidationPageIsWhatTheProgramPrints) {
    const std::vector<PhysicsCheck> checks = physics_checks();
    ASSERT_FALSE(checks.empty());
    for (const PhysicsCheck& c : checks) {
        EXPECT_TRUE(c.passed) << c.check << " (" << c.model << "): program " << c.program
                              << ", physics " << c.expected << ", " << c.agreement;
    }
    std::ifstream file(KELVARIN_SOURCE_DIR "/docs/validation.md");
    ASSERT_TRUE(file) << "docs/validation.md is missing: make validation writes it";
    std::stringstream page;
    page << file.rdbuf();
    EXPECT_EQ(page.str(), validation_markdown(checks))
        << "docs/validation.md differs from what kelvarin-validation prints: make validation "
           "writes it anew";
}

}  // namespace
}  // namespace kelvarin::validation
