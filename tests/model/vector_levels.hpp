// The instruction sets of the vector kernels that this processor runs, for tests that check each
// against the scalar path.
#pragma once

#include <vector>

#include "model/run/run_options.hpp"
#include "model/simd/level.hpp"

namespace kelvarin::testing {

inline std::vector<simd::Level> supported_levels() {
    std::vector<simd::Level> found;
    for (auto level : {simd::Level::portable, simd::Level::avx2, simd::Level::avx512}) {
        if (simd::supported(level)) found.push_back(level);
    }
    return found;
}

/// `options` with the vector paths run at `level`.
inline RunOptions at_level(RunOptions options, simd::Level level) {
    options.level = level;
    return options;
}

}  // namespace kelvarin::testing
