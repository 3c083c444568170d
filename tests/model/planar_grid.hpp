// An independent estimate of the planar model's total: the per-track total integrated over the
// two draws on a fine grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "model/fitted/planar.hpp"
#include "model/units.hpp"

namespace kelvarin::testing {

/// Mean and standard deviation over (r1, r2) of one planar track's summed deposits.
struct TrackTotal {
    double mean = 0.0;
    double sd = 0.0;
};

/// The per-track total of energy E (MeV) into `layers` layers, by the midpoint rule on a
/// grid × grid lattice of (r1, r2).
inline TrackTotal planar_track_total(double E, int grid, std::size_t layers = 1000) {
    const double delta = UO2_range(E);
    double sum = 0.0;
    double sum_sq = 0.0;
    std::vector<double> f(layers);
    for (int a = 0; a < grid; ++a) {
        for (int b = 0; b < grid; ++b) {
            std::fill(f.begin(), f.end(), 0.0);
            fitted::track(E, delta, (a + 0.5) / grid, (b + 0.5) / grid, f);
            const double total = std::accumulate(f.begin(), f.end(), 0.0);
            sum += total;
            sum_sq += total * total;
        }
    }
    const double n = static_cast<double>(grid) * grid;
    const double mean = sum / n;
    return {mean, std::sqrt(sum_sq / n - mean * mean)};
}

/// Gy/h per unit of a planar slot's sum for `decays` tracks of energy E at `activity` Bq/g:
/// the normalisation of the planar model.
inline double planar_unit(double E, double activity, double decays) {
    const double delta = UO2_range(E);
    const double flux = units::fuel_density * activity * (delta * 0.0001);
    return 1000000.0 * 1.62e-19 * 3600 * flux * 0.25 / (decays * fitted::dR * 1e-06);
}

}  // namespace kelvarin::testing
