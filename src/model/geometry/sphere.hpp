// The spherical geometry: a fuel particle of a whole number of micrometres in radius, in water
// divided into spherical shells of 0.1 μm around it.
#pragma once

namespace kelvarin::sphere {

/// Water shells around the particle (100 μm of water); shell 0 touches the surface.
inline constexpr int kShells = 1000;
/// Thickness of a shell, μm.
inline constexpr double shell_thickness = 0.1;

}  // namespace kelvarin::sphere
