// The planar-surface Monte Carlo model of the fitted model.
#include "model/fitted/planar.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "common/number_text.hpp"
#include "model/fitted/flat_run.hpp"
#include "model/run/batches.hpp"
#include "model/run/chunked_run.hpp"
#include "model/simd/elementary.hpp"
#include "model/units.hpp"

namespace kelvarin::fitted {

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

std::vector<double> planar_dose(double E, double Activity, std::int64_t decays,
                                std::int64_t layers, const RunOptions& options) {
    const double delta = UO2_range(E);
    if (options.trace != nullptr) *options.trace << "Delta= " << plain_number(delta) << '\n';
    std::vector<double> f = flat_run(
        E, delta, decays, static_cast<std::size_t>(layers), dR, false, options,
        [&](double r1, double r2, std::span<double> acc) { track(E, delta, r1, r2, acc); });

    const double flux = units::fuel_density * Activity * (delta * 0.0001);
    const double time = static_cast<double>(decays) / (flux * 0.25);
    for (double& v : f) v = fitted_joules(v) / (time * dR * 1e-06) * 3600;
    if (options.batches != nullptr)
        options.batches->scale = fitted_joules(1.0) / (time * dR * 1e-06) * 3600;
    return f;
}

}  // namespace kelvarin::fitted
