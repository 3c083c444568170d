// The reference model without random numbers: the expected profiles that its Monte Carlo runs
// estimate, computed by quadrature on the same range tables, for a flat surface, a crack and a
// sphere, each with a bound on its quadrature error in place of a statistical error.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/alpha_line.hpp"
#include "model/reference/crack.hpp"

namespace kelvarin::reference {

/// How finely the exact profiles are computed.
struct ExactOptions {
    /// Refinement level, 1 to 5. Level L tabulates the energy left after a water path on rows
    /// kNodeSpacing_um / 2^L apart and integrates the sphere's short chords on 2^L sub-panels of
    /// each of its panels; every step of level L + 1 is half that of level L, at two to four
    /// times the cost. The error bound of a slot is twice the largest difference from level
    /// L − 1 over the slot and its two neighbours on either side, plus 10⁻¹¹ of the energy that
    /// crosses the surface (what no refinement resolves) and 16 ulps of the value. Level 1
    /// changes by less than 10⁻⁶ from level 2 in any slot above 10⁻³ of the peak.
    int level = 1;
};

/// The expected profile of a flat surface (planar) or of one wall of a crack, per cm² of fuel
/// surface. For one line of E MeV it is the expectation of planar_dose / crack_dose with the
/// same arguments; several lines give the weighted sum of their profiles.
struct ExactProfile {
    std::vector<double> dose;        ///< dose rate per slot, Gy/h (the Monte Carlo's `dose`)
    std::vector<double> dose_error;  ///< bound on the quadrature error of each slot, Gy/h
    /// Births per second within reach of 1 cm² of surface: Σ weight ρ A δ(E), 1/s. The Monte
    /// Carlo's birth_rate for one line; a per-birth value is a rate below divided by it.
    double birth_rate = 0.0;
    double escape_rate = 0.0;  ///< alphas entering the water per second per cm²: birth_rate / 4
    /// Energy the alphas carry across the fuel surface, MeV per second per cm², from the fuel
    /// table in closed form.
    double exit_MeV_rate = 0.0;
    /// Energy carried past the last slot (a crack: into the opposite wall), MeV/s per cm².
    double beyond_MeV_rate = 0.0;
    double beyond_error = 0.0;  ///< bound on the quadrature error of beyond_MeV_rate
};

/// Expected planar profile in `layers` water layers of 0.1 μm (slot 0 at the surface) in front
/// of UO2 whose emitter has these alpha lines (energies 0 to 10 MeV, weights summing to 1 per
/// alpha decay) at a specific alpha activity of Activity Bq/g: the expectation of planar_dose.
/// The slots, plus what passes the last, add up to exit_MeV_rate (as dose × layer mass).
ExactProfile exact_planar_dose(std::span<const AlphaLine> lines, double Activity,
                               std::int64_t layers, const ExactOptions& options = {});

/// exact_planar_dose for one line of E MeV.
ExactProfile exact_planar_dose(double E, double Activity, std::int64_t layers,
                               const ExactOptions& options = {});

/// Expected crack profile of one wall across a water slab of crackw μm (at least 1), on
/// crack_layers(crackw) slots ordered from the near wall: the expectation of crack_dose. A track
/// stops at the opposite wall; beyond_MeV_rate is the energy carried into it.
ExactProfile exact_crack_dose(std::span<const AlphaLine> lines, double Activity,
                              std::int64_t crackw, Wall wall, const ExactOptions& options = {});

/// exact_crack_dose for one line of E MeV.
ExactProfile exact_crack_dose(double E, double Activity, std::int64_t crackw, Wall wall,
                              const ExactOptions& options = {});

/// The expected energies around a UO2 sphere of radius R μm per decay anywhere in it. For one
/// line, shell_MeV / shell_fraction is the expectation of sphere_run's shell_MeV / births (its
/// births lie within reach of the surface), and escape_probability that of
/// SphereRun::escape_probability(); several lines give the weighted sums.
struct ExactSphere {
    std::vector<double> shell_MeV;    ///< energy per water shell of 0.1 μm (kShells), MeV
    std::vector<double> shell_error;  ///< bound on the quadrature error of each shell, MeV
    double escape_probability = 0.0;  ///< alphas leaving the sphere per decay
    double exit_MeV = 0.0;            ///< energy they carry out of it, MeV (closed form)
    double beyond_MeV = 0.0;          ///< energy carried past the last shell, MeV
    double beyond_error = 0.0;        ///< bound on the quadrature error of beyond_MeV
    /// Σ weight shell_volume_fraction(δ(E), R): the decays within reach of the surface, per
    /// decay, over which the Monte Carlo spreads its births.
    double shell_fraction = 0.0;
};

/// Expected energies around a sphere of radius R μm (1 to 10⁹; the quadrature keeps its
/// accuracy at any radius) whose emitter has these alpha lines, per decay.
ExactSphere exact_sphere(std::span<const AlphaLine> lines, double R,
                         const ExactOptions& options = {});

/// exact_sphere for one line of E MeV.
ExactSphere exact_sphere(double E, double R, const ExactOptions& options = {});

}  // namespace kelvarin::reference
