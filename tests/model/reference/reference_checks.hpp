// What the reference model's tests share: the closed-form energies that the tables approximate,
// the emitters they run, and the statistical allowance of seeded estimates.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/reference/stopping.hpp"
#include "model/units.hpp"

namespace kelvarin::testing {

/// Mean alpha energies of the catalogue, MeV.
inline constexpr double kU238 = 4.18439559014267;
inline constexpr double kPo212 = 8.7849;

/// Standard deviations a seeded estimate may stray from its expectation: a fault shows as a
/// bias far larger, and a correct estimate strays further only with probability 7e-6.
inline constexpr double kZ = 4.5;

/// Energy at residual range R μm in UO2 at the fuel density, from the closed-form inverse of the
/// range integral rather than the node table.
inline double exact_fuel_energy(double R) {
    return reference::mass_range_energy(reference::Material::uo2, R * units::fuel_density * 1e-4);
}

/// The same in water (1 g/cm³); 0 for R ≤ 0.
inline double exact_water_energy(double R) {
    return R <= 0 ? 0.0 : reference::mass_range_energy(reference::Material::water, R * 1e-4);
}

/// How far the node tables may stray from the closed forms, MeV (range_table.hpp): a sum of two
/// water energies, or a fuel energy.
inline constexpr double kWaterTable = 5.5e-6;
inline constexpr double kFuelTable = 2e-5;

/// Standard error of a binomial proportion p from n trials.
inline double binomial_sd(double p, std::int64_t n) {
    return std::sqrt(p * (1 - p) / static_cast<double>(n));
}

}  // namespace kelvarin::testing
