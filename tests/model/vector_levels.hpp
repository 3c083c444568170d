// The instruction sets of the vector kernels that this processor runs, for tests that check each
// against the scalar path.
#pragma once

#include <vector>

#include "model/kernels.hpp"

namespace kelvarin::testing {

inline std::vector<simd::Level> supported_levels() {
    std::vector<simd::Level> found;
    for (auto level : {simd::Level::portable, simd::Level::avx2, simd::Level::avx512}) {
        if (simd::supported(level)) found.push_back(level);
    }
    return found;
}

// Runs the models' vector paths at one level for its lifetime, then at the best level again.
class ActiveLevel {
  public:
    explicit ActiveLevel(simd::Level level) { simd::set_active_level(level); }
    ~ActiveLevel() { simd::set_active_level(simd::best_level()); }
    ActiveLevel(const ActiveLevel&) = delete;
    ActiveLevel& operator=(const ActiveLevel&) = delete;
};

}  // namespace kelvarin::testing
