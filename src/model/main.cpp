// The shared fits of alpha range and stopping power, and the planar-surface Monte Carlo model.
#include "model/main.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>

#include "common/number_text.hpp"
#include "model/chunked_run.hpp"

namespace kelvarin {
namespace {

// Fitted coefficients, lowest power first, each the shortest text of its double.
constexpr std::array<double, 4> kUO2Range = {0.15924410713457773, 1.4025489663291928,
                                             0.1692401330655026, 0.00030296058261558676};

constexpr std::array<double, 6> kUO2Loss = {-0.0748023532999904,   0.6225037315332709,
                                            -0.0166026423895669,   -9.5207815644925e-05,
                                            2.310477716497566e-05, -4.13159291327e-07};

constexpr std::array<double, 6> kH2ORange = {0.4910892067117468,    5.721214198823148,
                                             -0.9563591666422817,   0.43854133180117644,
                                             -0.046634729935241065, 0.0017474358784242412};

constexpr std::array<double, 41> kBragg = {
    0.054554233561908985,    0.001993382060367503,    -0.00042195888893602207,
    2.6337308106341468e-05,  3.6869382022456037e-06,  -6.71036610275376e-07,
    4.42039297963802e-08,    -1.5462542470487985e-09, 3.139772973116639e-11,
    -3.242522703880071e-13,  -4.405789912783023e-15,  3.0899274705689867e-16,
    -5.7420910975847635e-18, 2.6094497784818177e-20,  3.3293893160012215e-23,
    3.5427862040635494e-24,  9.822026027266083e-26,   -1.1720811884889775e-27,
    -4.6150898211917356e-29, 6.043068014620444e-31,   -5.8181197611899666e-33,
    5.83451162514145e-35,    1.006605912904787e-36,   7.742219803549404e-39,
    -2.8735490315447147e-40, -3.1493577849888386e-42, 5.485927858809013e-44,
    -5.658044191845635e-46,  4.663986960172619e-48,   -5.383948654993331e-50,
    2.732360161990947e-51,   -4.8456810349738356e-54, -3.747000421763823e-55,
    -3.191436386362533e-57,  8.537770987186082e-59,   1.753136556018284e-61,
    -8.371682816564615e-63,  -9.6040653037547e-66,    3.729419009596262e-68,
    1.2689456112273356e-68,  -8.992019248806812e-71};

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

FuelPath fuel_path(double E, double delta, double r1, double r2, double layer_dR) {
    FuelPath p;
    p.x_1 = -delta + delta * r1;
    p.theta_lim = std::acos(-p.x_1 / delta);
    p.theta = p.theta_lim * r2;
    const double cos_theta = std::cos(p.theta);
    const double P2x = p.x_1 + delta * cos_theta;
    const double P2y = 0.0 + delta * std::sin(p.theta);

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

std::vector<double> dose(double E, double Activity, std::int64_t decays, std::int64_t layers,
                         const RunOptions& options) {
    const double delta = UO2_range(E);
    if (options.trace != nullptr) *options.trace << "Delta= " << plain_number(delta) << '\n';

    const auto size = static_cast<std::size_t>(layers);
    std::vector<double> f(size, 0.0);
    const std::vector<double> zeros(size, 0.0);
    detail::run_chunked(
        decays, detail::run_seed(options), detail::run_threads(options, decays), options, zeros,
        [](std::vector<double>& acc) { std::fill(acc.begin(), acc.end(), 0.0); },
        [&](Uniform& uniform, std::int64_t first, std::int64_t last, std::vector<double>& acc) {
            for (std::int64_t t = first; t < last; ++t) {
                if (options.cancelled()) return;
                const double r1 = uniform();
                const double r2 = uniform();
                track(E, delta, r1, r2, acc);
            }
        },
        [&](const std::vector<double>& acc, std::int64_t) {
            for (std::size_t i = 0; i < size; ++i) f[i] += acc[i];
        });

    const double flux = density * Activity * (delta * 0.0001);
    const double time = static_cast<double>(decays) / (flux * 0.25);
    for (double& v : f) v = v * 1000000.0 * 1.62e-19 / (time * dR * 1e-06) * 3600;
    return f;
}

}  // namespace main
}  // namespace kelvarin
