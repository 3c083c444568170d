// The fitted range, energy-loss and Bragg curves.
#include "model/fitted/fits.hpp"

#include <array>
#include <cstddef>

#include "model/fitted/fit_coefficients.hpp"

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

}  // namespace kelvarin
