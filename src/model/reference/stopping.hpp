// Stopping powers and CSDA ranges of alpha particles from the ASTAR tables (ICRU Report 49):
// water, uranium, oxygen and UO2 by Bragg additivity.
#pragma once

#include <span>

namespace kelvarin::reference {

/// The materials whose stopping the reference model knows. Water, uranium and oxygen are tables
/// of their own; UO2 adds the uranium and oxygen stopping powers by mass fraction.
enum class Material { water, uranium, oxygen, uo2 };

/// Standard atomic weights (IUPAC Commission on Isotopic Abundances and Atomic Weights, 2021):
/// uranium 238.02891; oxygen 15.999, the conventional value of its interval [15.99903, 15.99977].
inline constexpr double kUraniumAtomicWeight = 238.02891;
inline constexpr double kOxygenAtomicWeight = 15.999;

/// Mass fraction of uranium in UO2 (about 0.8815); the rest, about 0.1185, is oxygen.
inline constexpr double kUraniumMassFraction =
    kUraniumAtomicWeight / (kUraniumAtomicWeight + 2 * kOxygenAtomicWeight);

/// One row of an ASTAR table: energy in MeV, electronic and nuclear mass stopping power in
/// MeV cm²/g, CSDA range in g/cm², detour factor (none).
struct AstarRow {
    double E_MeV;
    double electronic;
    double nuclear;
    double csda_range;
    double detour;
};

/// The ASTAR table of water, uranium or oxygen: 122 rows from 0.001 to 1000 MeV, the same
/// energies in each. Empty for UO2, which has no table of its own.
std::span<const AstarRow> astar_table(Material material);

/// Lowest and highest energy of the tables, MeV.
inline constexpr double kTableLowest_MeV = 0.001;
inline constexpr double kTableHighest_MeV = 1000.0;

/// Total (electronic + nuclear) mass stopping power of `material` at E MeV, MeV cm²/g, for
/// 0 < E ≤ 1000 MeV. Between the tables' energies log-log interpolation (a power law of E on
/// each interval; for UO2 of the mass-fraction sum at the tables' energies); below 1 keV the
/// power law of mass_range's low-energy law.
double mass_stopping(Material material, double E);

/// CSDA mass range of an alpha of E MeV in `material`, g/cm², 0 ≤ E ≤ 1000 MeV: the integral
/// ∫₀ᴱ dE′ / S(E′) of mass_stopping, in closed form on each power-law interval. Below 1 keV,
/// where the tables end, R(E) = R₁ (E / 1 keV)^q with R₁ the table's CSDA range at 1 keV and
/// q = 1 keV / (S(1 keV) R₁): the one power law that keeps both tabulated quantities, the range
/// at 1 keV and the stopping power there (S is continuous). Below 1 keV the electronic stopping
/// falls with the velocity while the nuclear stopping still rises, so the total changes slowly:
/// the law gives S ∝ E^(1−q), with q = 0.93 for water, 0.59 for uranium, 0.80 for oxygen. The law
/// governs only the last keV of a track, its last 0.03 μm. For UO2, R₁ is the harmonic
/// mass-fraction mean of the uranium and oxygen ranges, exact when the two stopping powers share
/// one shape below 1 keV.
double mass_range(Material material, double E);

/// Energy in MeV whose mass_range is R g/cm², 0 ≤ R ≤ mass_range(material, 1000): the exact
/// inverse of mass_range (closed form on each interval), up to rounding.
double mass_range_energy(Material material, double R);

}  // namespace kelvarin::reference
