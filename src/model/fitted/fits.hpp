// The fitted range, energy-loss and stopping-power curves of the fitted model.
#pragma once

namespace kelvarin {

/// Range of an alpha particle in UO2, μm, from its energy E in MeV (cubic fit).
double UO2_range(double E);

/// Energy in MeV left after a straight path of x μm through UO2 from energy E MeV:
/// E − L(x), with L the fitted energy loss (quintic). Not limited below.
double exit_E(double E, double x);

/// Range of an alpha particle in water, μm, from its energy on entering the water, MeV (quintic).
double H2O_range(double Ex_E);

/// Bragg curve of water: energy in MeV that one normal crossing of a 0.1 μm layer deposits
/// when the particle still has x_stop μm to travel. Degree-40 polynomial in x' = 75 − x_stop,
/// evaluated without clamping outside the fitted track.
double Bragg(double x_stop);

/// Energy in J of `MeV` as the fitted model converts it: MeV × 1000000.0 × 1.62e-19, in that order
/// (1 MeV taken as 1.62e-13 J). Every dose of the fitted model and its reports goes through it.
inline double fitted_joules(double MeV) {
    return MeV * 1000000.0 * 1.62e-19;
}

}  // namespace kelvarin
