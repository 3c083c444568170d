// The far-wall Monte Carlo model of the fitted model across a water-filled crack between two
// fuel surfaces.
#include "model/fitted/crack.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "model/fitted/flat_run.hpp"
#include "model/fitted/planar.hpp"
#include "model/geometry/crack.hpp"
#include "model/run/batches.hpp"
#include "model/units.hpp"

namespace kelvarin::fitted {

using crack::layer_thickness;

void crack_deposit(double x3, double dx_prime, double layer_dR, std::span<double> f) {
    // An empty profile has no last slot, and f.size() − 1 would wrap around, so nothing is
    // deposited.
    if (f.empty()) return;
    const double scale = dx_prime / layer_dR;
    const std::size_t K = f.size() - 1;
    // Layers up to x3 / dR + 1 that still lie within the crack (k = K − i ≥ 0).
    const double stop = std::min(x3 / layer_dR + 1, static_cast<double>(K));
    // Walks i = 0, 1, … up to stop. For example, x3 = 2.5, layer_dR = 1 and K = 10 give stop =
    // 3.5, so i runs 0 to 3 and fills slots 10, 9, 8 and 7.
    range_float(0, stop, 1, [&](double i) {
        const double position = x3 - i * layer_dR;
        f[K - static_cast<std::size_t>(i)] += Bragg(position) * scale;
    });
}

void crack_track(double E, double delta, std::int64_t crackw, double r1, double r2,
                 std::span<double> f) {
    assert(f.size() == static_cast<std::size_t>(10 * crackw + 1));
    const double layer_dR = layer_thickness(crackw);
    const FuelPath p = fuel_path(E, delta, r1, r2, layer_dR);
    crack_deposit(p.x3, p.dx_prime, layer_dR, f);
}

std::vector<double> crack_dose(double E, double Activity, std::int64_t decays,
                               std::int64_t crackw, const RunOptions& options) {
    const double layer_dR = layer_thickness(crackw);
    const auto size = static_cast<std::size_t>(10 * crackw + 1);
    const double delta = UO2_range(E);
    // far_wall is true, so the vector path's sums by layer index are mirrored to slot K − k. The
    // scalar path does its own mirroring in crack_deposit.
    std::vector<double> f = flat_run(
        E, delta, decays, size, layer_dR, true, options,
        [&](double r1, double r2, std::span<double> acc) {
            crack_track(E, delta, crackw, r1, r2, acc);
        });

    const double flux = units::fuel_density * Activity * (delta * 0.0001);
    const double time = static_cast<double>(decays) / (flux * 0.25);
    // The ×3600 turns the per-second rate into the Gy/h the header promises.
    for (double& v : f) v = fitted_joules(v) / (time * (layer_dR * 1e-06)) * 3600;
    if (options.batches != nullptr)
        options.batches->scale = fitted_joules(1.0) / (time * (layer_dR * 1e-06)) * 3600;
    return f;
}

}  // namespace kelvarin::fitted
