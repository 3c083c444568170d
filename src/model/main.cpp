// The shared fits of alpha range and stopping power, and the planar-surface Monte Carlo model.
#include "model/main.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "common/number_text.hpp"
#include "model/batched_tracks.hpp"
#include "model/batches.hpp"
#include "model/chunked_run.hpp"
#include "model/elementary.hpp"
#include "model/fit_coefficients.hpp"

namespace kelvarin {
namespace {

using fits::kBragg;
using fits::kH2ORange;
using fits::kUO2Loss;
using fits::kUO2Range;

// Sum of c_k v^k in increasing powers, each power by repeated multiplication.
template <std::size_t N>
double power_sum(const std::array<double, N>& c, double v) {
    double sum = 0.0;
    double power = 1.0;
    for (std::size_t k = 0; k < N; ++k) {
        sum += c[k] * power;
        power *= v;
    }
    return sum;
}

}  // namespace

double UO2_range(double E) {
    return power_sum(kUO2Range, E);
}

double exit_E(double E, double x) {
    const double L = power_sum(kUO2Loss, x);
    return E - L;
}

double H2O_range(double Ex_E) {
    return power_sum(kH2ORange, Ex_E);
}

double Bragg(double x_stop) {
    const double xp = 75 - x_stop;
    // Horner: no powers of x' are formed, and at x' = 0 the constant term comes out exactly.
    double sum = kBragg[40];
    for (int k = 39; k >= 0; --k) sum = sum * xp + kBragg[static_cast<std::size_t>(k)];
    return sum;
}

namespace main {

namespace {

// The start depth and angle of a track. The angle functions are the shared ones, which the vector
// kernels use too, so that both paths reach the same cos θ and sin θ bit for bit.
inline void fuel_angle(double delta, double r1, double r2, FuelPath& p) {
    p.x_1 = -delta + delta * r1;
    p.theta_lim = elementary::acos(-p.x_1 / delta);
    p.theta = p.theta_lim * r2;
}

inline void fuel_exit(double E, double delta, double cos_theta, double sin_theta, double layer_dR,
                      FuelPath& p) {
    const double P2x = p.x_1 + delta * cos_theta;
    const double P2y = 0.0 + delta * sin_theta;

    // s0 (P2 − P1) + s1 (B0 − B1) = B0 − P1 with B0 = (0, −δ), B1 = (0, δ): the surface line.
    // Cramer's rule; the determinant −2δ (P2x − x1) is never 0 since θ < π/2.
    const double a0 = P2x - p.x_1;
    const double a1 = P2y - 0.0;
    const double b1 = -delta - delta;
    const double rhs0 = 0.0 - p.x_1;
    const double rhs1 = -delta - 0.0;
    const double det = a0 * b1 - 0.0 * a1;
    const double s1 = (a0 * rhs1 - rhs0 * a1) / det;
    p.C_y = (1 - s1) * (-delta) + s1 * delta;

    const double dx = p.x_1 - 0.0;
    const double dy = 0.0 - p.C_y;
    p.d = std::sqrt(dx * dx + dy * dy);
    p.Ex_E = exit_E(E, p.d);
    p.water_range = H2O_range(p.Ex_E);
    p.x3 = p.water_range * cos_theta;
    p.dx_prime = layer_dR / cos_theta;
}

}  // namespace

FuelPath fuel_path(double E, double delta, double r1, double r2, double layer_dR) {
    FuelPath p;
    fuel_angle(delta, r1, r2, p);
    double sin_theta = 0.0;
    double cos_theta = 0.0;
    elementary::sin_cos(p.theta, sin_theta, cos_theta);
    fuel_exit(E, delta, cos_theta, sin_theta, layer_dR, p);
    return p;
}

}  // namespace main

void detail::fuel_ends(double E, double delta, double layer_dR, double limit,
                       std::span<const double> r1, std::span<const double> r2, std::span<double> x3,
                       std::span<double> stop, std::span<double> scale) {
    const std::size_t n = r1.size();
    assert(n <= kTrackBatch && r2.size() == n && x3.size() == n && stop.size() == n &&
           scale.size() == n);
    simd::fuel_exits(E, delta, layer_dR, limit, n, r1.data(), r2.data(), x3.data(), stop.data(),
                     scale.data(), simd::active_level());
}

void detail::layer_tracks(Uniform& uniform, std::int64_t first, std::int64_t last,
                          const RunOptions& options, double E, double delta, double layer_dR,
                          double limit, AlignedProfile& sums, const AlignedProfile& depth) {
    // The queue and lane-wise sums of this thread's chunks: allocated afresh for every chunk,
    // their pages would be faulted in again each time.
    thread_local GroupedLayers layers;
    layers.begin(depth);
    std::array<double, kTrackBatch> r1, r2, x3, stop, scale;
    for (std::int64_t t = first; t < last;) {
        if (options.cancelled()) return;
        const auto m = static_cast<std::size_t>(std::min<std::int64_t>(kTrackBatch, last - t));
        for (std::size_t k = 0; k < m; ++k) {
            r1[k] = uniform();
            r2[k] = uniform();
        }
        fuel_ends(E, delta, layer_dR, limit, std::span(r1).first(m), std::span(r2).first(m),
                  std::span(x3).first(m), std::span(stop).first(m), std::span(scale).first(m));
        // The layers and scale of the scalar deposit, queued instead of added one by one.
        for (std::size_t k = 0; k < m; ++k) layers.add(x3[k], layer_count(stop[k]), scale[k]);
        t += static_cast<std::int64_t>(m);
    }
    layers.finish(sums);
}

namespace main {

void deposit(double x3, double dx_prime, std::span<double> f) {
    if (f.empty()) return;
    const double scale = dx_prime / dR;
    // Layers up to x3 / dR + 1 and within the profile: for whole-number steps the two bounds
    // combine into one stop.
    const double stop = std::min(x3 / dR + 1, static_cast<double>(f.size() - 1));
    range_float(0, stop, 1, [&](double i) {
        const double position = x3 - i * dR;
        f[static_cast<std::size_t>(i)] += Bragg(position) * scale;
    });
}

void track(double E, double delta, double r1, double r2, std::span<double> f) {
    const FuelPath p = fuel_path(E, delta, r1, r2, dR);
    deposit(p.x3, p.dx_prime, f);
}

std::vector<double> dose(double E, double Activity, std::int64_t decays, std::int64_t layers,
                         const RunOptions& options) {
    const double delta = UO2_range(E);
    if (options.trace != nullptr) *options.trace << "Delta= " << plain_number(delta) << '\n';

    const auto size = static_cast<std::size_t>(layers);
    std::vector<double> f(size, 0.0);
    const detail::AlignedProfile depth = detail::layer_depths(size, dR);
    const detail::AlignedProfile zeros(depth.size(), 0.0);
    RunBatches* const batches = options.batches;
    if (batches != nullptr) batches->clear();
    detail::run_chunked(
        decays, detail::run_seed(options), detail::run_threads(options, decays), options, zeros,
        [](detail::AlignedProfile& acc) { std::fill(acc.begin(), acc.end(), 0.0); },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, detail::AlignedProfile& acc) {
            if (options.scalar_reference) {
                for (std::int64_t t = first; t < last; ++t) {
                    if (options.cancelled()) return;
                    const double r1 = uniform();
                    const double r2 = uniform();
                    track(E, delta, r1, r2, std::span(acc).first(size));
                }
                return;
            }
            if (size == 0) return;
            detail::layer_tracks(uniform, first, last, options, E, delta, dR,
                                 static_cast<double>(size - 1), acc, depth);
        },
        [&, reduced = std::int64_t{0}](const detail::AlignedProfile& acc,
                                       std::int64_t done) mutable {
            for (std::size_t i = 0; i < size; ++i) f[i] += acc[i];
            if (batches != nullptr) batches->add(done - reduced, std::span(acc).first(size));
            reduced = done;
        });

    const double flux = density * Activity * (delta * 0.0001);
    const double time = static_cast<double>(decays) / (flux * 0.25);
    for (double& v : f) v = v * 1000000.0 * 1.62e-19 / (time * dR * 1e-06) * 3600;
    if (batches != nullptr) batches->scale = 1000000.0 * 1.62e-19 / (time * dR * 1e-06) * 3600;
    return f;
}

}  // namespace main
}  // namespace kelvarin
