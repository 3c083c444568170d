// The far-wall Monte Carlo model of the fitted model across a water-filled crack between two
// fuel surfaces.
#include "model/fitted/crack.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "model/fitted/layer_tracks.hpp"
#include "model/fitted/planar.hpp"
#include "model/geometry/crack.hpp"
#include "model/run/batches.hpp"
#include "model/run/chunked_run.hpp"
#include "model/units.hpp"

namespace kelvarin::maincrack {

using crack::layer_thickness;

void deposit(double x3, double dx_prime, double layer_dR, std::span<double> f) {
    if (f.empty()) return;
    const double scale = dx_prime / layer_dR;
    const std::size_t K = f.size() - 1;
    // Layers up to x3 / dR + 1 that still lie within the crack (k = K − i ≥ 0).
    const double stop = std::min(x3 / layer_dR + 1, static_cast<double>(K));
    range_float(0, stop, 1, [&](double i) {
        const double position = x3 - i * layer_dR;
        f[K - static_cast<std::size_t>(i)] += Bragg(position) * scale;
    });
}

void track(double E, double delta, std::int64_t crackw, double r1, double r2, std::span<double> f) {
    assert(f.size() == static_cast<std::size_t>(10 * crackw + 1));
    const double layer_dR = layer_thickness(crackw);
    const main::FuelPath p = main::fuel_path(E, delta, r1, r2, layer_dR);
    deposit(p.x3, p.dx_prime, layer_dR, f);
}

std::vector<double> dose(double E, double Activity, std::int64_t decays, std::int64_t crackw,
                         const RunOptions& options) {
    const std::int64_t layers = 10 * crackw;
    const double layer_dR = layer_thickness(crackw);
    const auto size = static_cast<std::size_t>(layers + 1);
    std::vector<double> f(size, 0.0);
    const double delta = UO2_range(E);

    // The scalar path sums a chunk in profile order; the vector path sums it by layer index from
    // the far wall (index k is profile slot K − k), so that every track's layers start at index 0
    // and a chunk's sums reach only as deep as its deepest track.
    const std::size_t K = size - 1;
    RunBatches* const batches = options.batches;
    if (batches != nullptr) {
        batches->begin(size,
                       options.scalar_reference ? std::nullopt : std::optional<std::size_t>(K));
    }
    detail::run_chunked(
        decays, detail::run_seed(options), detail::run_threads(options, decays), options,
        detail::AlignedProfile{},
        [](detail::AlignedProfile& acc) { std::fill(acc.begin(), acc.end(), 0.0); },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, detail::AlignedProfile& acc) {
            if (options.scalar_reference) {
                acc.resize(size, 0.0);
                for (std::int64_t t = first; t < last; ++t) {
                    if (options.cancelled()) return;
                    const double r1 = uniform();
                    const double r2 = uniform();
                    track(E, delta, crackw, r1, r2, acc);
                }
                return;
            }
            detail::layer_tracks(uniform, first, last, options, E, delta, layer_dR,
                                 static_cast<double>(K), acc);
        },
        [&, reduced = std::int64_t{0}](const detail::AlignedProfile& acc,
                                       std::int64_t done) mutable {
            const std::size_t reach = std::min(size, acc.size());
            if (options.scalar_reference) {
                for (std::size_t k = 0; k < reach; ++k) f[k] += acc[k];
            } else {
                for (std::size_t k = 0; k < reach; ++k) f[K - k] += acc[k];
            }
            if (batches != nullptr) batches->add(done - reduced, std::span(acc).first(reach));
            reduced = done;
        });

    const double flux = units::fuel_density * Activity * (delta * 0.0001);
    const double time = static_cast<double>(decays) / (flux * 0.25);
    for (double& v : f) v = fitted_joules(v) / (time * (layer_dR * 1e-06)) * 3600;
    if (batches != nullptr)
        batches->scale = fitted_joules(1.0) / (time * (layer_dR * 1e-06)) * 3600;
    return f;
}

}  // namespace kelvarin::maincrack
