// The spherical geometry: a fuel particle of a whole number of micrometres in radius, in water
// divided into spherical shells of 0.1 μm around it.
#pragma once

#include <numbers>

#include "model/units.hpp"

namespace kelvarin::sphere {

/// Water shells around the particle (100 μm of water); shell 0 touches the surface.
inline constexpr int kShells = 1000;
/// Thickness of a shell, μm.
inline constexpr double shell_thickness = 0.1;

/// Volume of water shell k around a particle of radius R μm, μm³: between R + k × 0.1 and
/// R + (k + 1) × 0.1, written as 4π/3 × t (a² + ab + b²), which keeps its digits at any R.
inline double shell_volume_um3(double R, int k) {
    const double a = R + k * shell_thickness;
    const double b = a + shell_thickness;
    return 4.0 * std::numbers::pi / 3.0 * shell_thickness * (a * a + a * b + b * b);
}

/// Volume of a flat water layer of one shell's thickness over the particle's surface, μm³:
/// 4πR² × 0.1, what shell k would hold if it did not widen away from the surface.
inline double surface_layer_volume_um3(double R) {
    return 4.0 * std::numbers::pi * R * R * shell_thickness;
}

/// Mass of water in shell k around a particle of radius R μm, kg.
inline double shell_water_kg(double R, int k) {
    return shell_volume_um3(R, k) * units::water_kg_per_um3;
}

/// Mass of a flat water layer of one shell's thickness over the particle's surface, kg.
inline double surface_layer_water_kg(double R) {
    return surface_layer_volume_um3(R) * units::water_kg_per_um3;
}

/// Area of the particle's surface, m².
inline double surface_m2(double R) {
    const double R_m = R * units::m_per_um;
    return 4.0 * std::numbers::pi * R_m * R_m;
}

}  // namespace kelvarin::sphere
