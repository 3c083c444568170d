// The progress bar's text: its cells, its percentage and the elapsed time.
#include "cli/terminal_output.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace kelvarin::cli {
namespace {

// The bar has ten cells and the filled count follows the fraction: 0.5 and 0.57 both give five
// '#', while the percentage keeps 57. A fraction of 1.5 is clamped to ten cells and 100%.
TEST(ProgressBarText, FillsTenCellsAndClampsTheFraction) {
    EXPECT_EQ(ProgressBar::text("Planar model", 1, 2, 0.0), "Planar model  1/2  [----------]  0%");
    // The elapsed time is appended only when passed: 7 s shows as 0:07, and 3723 s as 1:02:03.
    EXPECT_EQ(ProgressBar::text("Planar model", 1, 2, 0.0, std::chrono::seconds(7)),
              "Planar model  1/2  [----------]  0%  0:07");
    EXPECT_EQ(ProgressBar::text("Spherical model", 2, 2, 0.5, std::chrono::seconds(3723)),
              "Spherical model  2/2  [#####-----]  50%  1:02:03");
    EXPECT_EQ(ProgressBar::text("Planar model", 1, 2, 0.57),
              "Planar model  1/2  [#####-----]  57%");
    EXPECT_EQ(ProgressBar::text("Crack model", 3, 3, 1.5), "Crack model  3/3  [##########]  100%");
}

}  // namespace
}  // namespace kelvarin::cli
