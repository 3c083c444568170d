// The planar geometry: a flat fuel surface against an unbounded body of water, the water in
// layers of 0.1 μm numbered from the surface.
#pragma once

#include <cstdint>

namespace kelvarin::planar {

/// Layers of a planar dose-rate profile (100 μm of water).
inline constexpr std::int64_t kLayers = 1000;
/// Thickness of a water layer, μm.
inline constexpr double dR = 0.1;

}  // namespace kelvarin::planar
