// Tests of the texts of statistical errors: the relative error and the convergence hint.
#include "reports/error_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvarin {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RelativeCase {
    double value, err;
    const char* expected;
};

TEST(RelativeErrorText, PercentWithTwoDecimalsOrNotAvailable) {
    const std::vector<RelativeCase> cases = {
        {100.0, 0.31, "± 0.31 % (1σ, statistical)"},
        {-2.0, 0.01, "± 0.50 % (1σ, statistical)"},  // the size of the error, whatever the sign
        {3.0e-7, 4.5e-8, "± 15.00 % (1σ, statistical)"},
        {3.0, 0.0001, "± 0.00 % (1σ, statistical)"},
        {1.0, 0.0, "± 0.00 % (1σ, statistical)"},
        {0.0, 0.0, "± n/a (1σ, statistical)"},
        {0.0, 1.0, "± n/a (1σ, statistical)"},
        {1.0, kNaN, "± n/a (1σ, statistical)"},  // a run of one batch
        {kInf, 1.0, "± n/a (1σ, statistical)"},
        {kNaN, 1.0, "± n/a (1σ, statistical)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relative_error_text(c.value, c.err), c.expected) << c.value << ' ' << c.err;
}

struct HintCase {
    double value, err;
    std::int64_t decays;
    const char* expected;
};

TEST(ConvergenceHint, IsASentenceNamingWhatItIsAbout) {
    EXPECT_EQ(convergence_hint("the total dose rate", 100.0, 5.0, 10000),
              "The statistical error of the total dose rate is above 1 %: about 250 000 decays "
              "per entry would bring it below 1 %.");
}

TEST(ConvergenceHint, DecaysThatBringTheErrorBelowOnePercent) {
    // `expected` is the count of decays the sentence names; empty where no sentence is due.
    const std::vector<HintCase> cases = {
        // 5 %: 25 times the decays.
        {100.0, 5.0, 10000, "250 000"},
        // 2 %: exactly 4000, not rounded up past it.
        {-100.0, 2.0, 1000, "4 000"},
        // 1.1 %: 1210 decays, up to the next whole thousand.
        {100.0, 1.1, 1000, "2 000"},
        {1.0, 10.0, 100000, "100 000 000 000"},
        // A result near 0 beside a large error: the count stops at 10^18.
        {1.0, 1e6, 1000, "1 000 000 000 000 000 000"},
        {100.0, 1.0, 1000, ""},  // exactly 1 %
        {100.0, 0.3, 1000, ""},
        {0.0, 1.0, 1000, ""},
        {100.0, kNaN, 1, ""},
    };
    for (const auto& c : cases) {
        const std::string count = c.expected;
        EXPECT_EQ(convergence_hint("x", c.value, c.err, c.decays),
                  count.empty() ? ""
                                : "The statistical error of x is above 1 %: about " + count +
                                      " decays per entry would bring it below 1 %.")
            << c.value << ' ' << c.err << ' ' << c.decays;
    }
}

}  // namespace
}  // namespace kelvarin
