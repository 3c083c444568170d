// Analytical escape probability of an alpha from a spherical UO2 particle.
#include "model/fitted/escape_probability.hpp"

#include <cmath>

#include "model/fitted/fits.hpp"
#include "model/geometry/stepping.hpp"

namespace kelvarin::fitted {
namespace {

constexpr double kStep = 0.1;

// Distance from the centre to the plane in which the range sphere around a birth point at
// radius r meets the particle surface (r > 0).
double plane_distance(double r, double R, double delta) {
    return (r * r - delta * delta + R * R) / (2 * r);
}

}  // namespace

EscapeSweep sweep(double R, double delta) {
    EscapeSweep s;
    const auto add = [&s](double p) {
        s.samples += 1;
        s.sum += p;
    };
    if (R > delta) {
        // Deeper than the turning radius the plane lies outward of the birth point and only the
        // smaller cap escapes; shallower, the larger part does.
        const double r_t = std::sqrt(std::abs(delta * delta - R * R));
        range_float(R - delta, r_t, kStep, [&](double r) {
            const double c = std::abs(r - plane_distance(r, R, delta));
            const double h = delta - c;
            add(h / (2 * delta));
        });
        range_float(r_t, R, kStep, [&](double r) {
            const double c = std::abs(r - plane_distance(r, R, delta));
            const double h = delta - c;
            add(1 - h / (2 * delta));
        });
    } else if (!(R < delta / 1.9859)) {
        // The range sphere of a point within |R − delta| of the centre encloses the particle.
        const double core = std::abs(R - delta);
        range_float(0, core, kStep, [&](double) { add(1.0); });
        range_float(core, R, kStep, [&](double r) {
            // At r = 0 (R = delta) the birth point is the centre and every direction escapes.
            if (r == 0.0) {
                add(1.0);
                return;
            }
            const double c = r - plane_distance(r, R, delta);
            const double h = delta - c;
            add(1 - h / (2 * delta));
        });
    }
    return s;
}

PlainValue prob(double R, double delta) {
    if (R < delta / 1.9859) return PlainValue{1.0, true};
    const EscapeSweep s = sweep(R, delta);
    return PlainValue{s.sum / static_cast<double>(s.samples), false};
}

PlainValue palpha(double R, double E) {
    return prob(R, UO2_range(E));
}

}  // namespace kelvarin::fitted
