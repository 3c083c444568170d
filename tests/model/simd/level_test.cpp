// Tests of the instruction-set levels that the vector kernels are compiled for.
#include "model/simd/level.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin {
namespace {

TEST(Level, PortableAlwaysRunsAndTheBestLevelIsSupported) {
    EXPECT_TRUE(simd::supported(simd::Level::portable));
    EXPECT_TRUE(simd::supported(simd::best_level()));
    EXPECT_EQ(std::string(simd::name(simd::Level::avx512)), "avx512");
}

}  // namespace
}  // namespace kelvarin
