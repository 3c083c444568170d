// The crack geometry: a water-filled crack of a whole number of micrometres between two fuel
// surfaces, its water in layers numbered from the near wall.
#pragma once

#include <cstdint>

namespace kelvarin::crack {

/// Slots of the fitted model's crack profile of crackw μm: 10 × crackw + 1 points 0.1 μm apart,
/// slot 0 at the near wall.
constexpr std::int64_t slots(std::int64_t crackw) {
    return 10 * crackw + 1;
}

/// Layer thickness of a crack of crackw μm (at least 1), μm: crackw / (10 × crackw), exactly the
/// double 0.1 for every whole width.
constexpr double layer_thickness(std::int64_t crackw) {
    return static_cast<double>(crackw) / static_cast<double>(10 * crackw);
}

}  // namespace kelvarin::crack
