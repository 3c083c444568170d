// Physical constants and unit conversions shared by both transport models and the reports.
#pragma once

namespace kelvarin::units {

/// Density of the UO₂ fuel, g/cm³.
inline constexpr double fuel_density = 10.97;
/// Density of liquid water, g/cm³.
inline constexpr double water_density = 1.0;
/// One MeV in joules, the exact SI value (the reference-data model converts with it).
inline constexpr double joules_per_MeV = 1.602176634e-13;
/// Seconds per hour: Gy/h = 3600 × Gy/s.
inline constexpr double seconds_per_hour = 3600;
/// Centimetres per micrometre, for volumes and fluxes formed in cm.
inline constexpr double cm_per_um = 0.0001;
/// Metres per micrometre, for the layer thickness in the dose conversion.
inline constexpr double m_per_um = 1e-06;
/// Mass of a cubic micrometre of water, kg: water_density g/cm³ × 1e-12 cm³/μm³ × 1e-3 kg/g.
inline constexpr double water_kg_per_um3 = water_density * 1e-12 * 1e-3;
/// Mass of water under one m² of surface in a layer one micrometre thick, kg/m².
inline constexpr double water_kg_per_m2_um = water_density * 1e3 * m_per_um;

}  // namespace kelvarin::units
