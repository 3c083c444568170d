// The reference model around a UO2 sphere in water: alphas from its outer shell into 1000
// spherical water shells of 0.1 μm, and the closed-form escape probability of a sphere.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/geometry/sphere.hpp"
#include "model/reference/tracks.hpp"
#include "model/run/run_options.hpp"

namespace kelvarin::reference {

/// Water shells of 0.1 μm around the sphere: shell k lies between R + k × 0.1 and
/// R + (k + 1) × 0.1 μm.
inline constexpr int kShells = sphere::kShells;

/// Probability that an alpha of straight range delta μm, born uniformly in a sphere of radius
/// R μm (> 0) and emitted isotropically, leaves it: 3x/4 − x³/16 for x = delta / R ≤ 2, 1 above.
double analytic_escape_probability(double delta, double R);

/// Fraction of the volume of a sphere of radius R μm (> 0) that lies within delta μm of its
/// surface, where the model's births are: 1 − (1 − δ/R)³ for delta < R, 1 above.
double shell_volume_fraction(double delta, double R);

/// One birth in the shell [max(0, R − delta), R] of a sphere of radius R μm (a whole number, 1 to
/// 10^9) with draws r1 (position) and r2 (direction), both in [0, 1): r1 = 0 is the surface and
/// r1 → 1 the inner bound of the shell, uniform in volume; the direction cosine to the outward
/// radius is 2 r2 − 1 (isotropic). When the alpha leaves the sphere, adds the CSDA energy it
/// loses in each water shell to `shells` (kShells slots; shells past the last get nothing, and
/// what reaches past them is returned as beyond_MeV). Distances are written in forms that
/// stay accurate for R up to 10^9 μm and for tracks grazing the surface.
TrackExit sphere_track(const Emitter& source, double R, double r1, double r2,
                       std::span<double> shells);

/// A sphere run: the raw energy per shell and what a report needs beside it.
struct SphereRun {
    std::vector<double> shell_MeV;  ///< energy per shell summed over all births, MeV
    std::int64_t births = 0;        ///< births followed, all in the shell within reach
    ExitTally tally;                ///< escapes, Σ E₁ and the energy past the last shell
    double delta = 0.0;             ///< R_UO2(E), μm
    double shell_fraction = 0.0;    ///< shell_volume_fraction(delta, R)

    /// The simulated probability that an alpha born anywhere in the sphere escapes:
    /// escapes / births × shell_fraction, to set beside analytic_escape_probability. 0 without
    /// births.
    double escape_probability() const;
};

/// Sphere model on the reference stopping data: `decays` births in a UO2 sphere of radius R μm
/// (whole number, 1 to 10^9) with an emitter of E MeV (0 to 10), uniform in the volume within
/// reach of the surface. When options.batches is set it records each chunk's shell sums, with
/// scale 1. No console output.
SphereRun sphere_run(std::int64_t R, double E, std::int64_t decays, const RunOptions& options = {});

}  // namespace kelvarin::reference
