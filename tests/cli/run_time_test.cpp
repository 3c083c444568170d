// The estimate of a long run: the line through two timed runs, and its wording.
#include "cli/run_time.hpp"

#include <gtest/gtest.h>

namespace kelvarin::cli {
namespace {

TEST(ExtrapolatedSeconds, FixedCostPlusCostPerDecay) {
    // 0.5 s fixed and 1 μs per decay.
    EXPECT_NEAR(extrapolated_seconds(2e4, 0.52, 8e4, 0.58, 1e9), 1000.5, 1e-9);
    // Noise that makes the longer run no slower: the cost per decay from the longer run alone.
    EXPECT_NEAR(extrapolated_seconds(2e4, 0.3, 8e4, 0.2, 8e8), 2000.0, 1e-9);
    // A fixed cost below 0 is 0: the line through (2e4, 0.01) and (8e4, 0.08) crosses 0 late.
    EXPECT_NEAR(extrapolated_seconds(2e4, 0.01, 8e4, 0.08, 6e6), 7.0, 1e-9);
}

TEST(DurationText, MinutesHoursDays) {
    const std::pair<double, const char*> cases[] = {
        {10.0, "about 1 min"},         {61.0, "about 1 min"},   {150.0, "about 3 min"},
        {7140.0, "about 119 min"},     {7200.0, "about 2 h"},   {47.4 * 3600, "about 47 h"},
        {48 * 3600.0, "about 2 days"}, {1e7, "about 116 days"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace kelvarin::cli
