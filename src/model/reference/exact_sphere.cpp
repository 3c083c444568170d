// The exact sphere: the energy an alpha still carries at each shell boundary, per decay in the
// sphere, as the path integral of the mean energy left after a water path over the exits whose
// chord holds the whole range δ, plus the exits through shorter chords, whose fuel path is
// limited by the chord, integrated over the chord.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/reference/exact.hpp"
#include "model/reference/exact_sweep.hpp"
#include "model/reference/exact_tables.hpp"
#include "model/reference/layer_kernels.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"

namespace kelvarin::reference {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr std::size_t kBoundaries = kShells + 1;

// Six-point Gauss–Legendre on [−1, 1].
constexpr double kGaussX[6] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                               0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
constexpr double kGaussW[6] = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                               0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

// The panels of the chord integrals: at most kLongestPanel_um and a sixteenth of the interval
// long (a short chord spans few cells of the fuel table, whose kinks the panels must not
// straddle by many), and halving towards the chord where they end down to kNarrowestPanel_um.
// There the residual range at the shell goes to 0 and the kinks of the stopping data (at its
// tabulated energies, a geometric series of residual ranges) crowd together.
constexpr double kLongestPanel_um = 0.5;
constexpr double kNarrowestPanel_um = 0.004;

// What one line gives per decay anywhere in the sphere.
struct SphereLine {
    double delta = 0.0;
    double escape = 0.0;
    double exit_MeV = 0.0;
    double fraction = 0.0;
    std::vector<double> T, T0;  // energy carried at shell boundary k, level L and L − 1
};

// The geometry of one shell boundary at radius R + t. An alpha leaving the surface at exit
// cosine μ with a fuel path l < min(δ, 2Rμ) (the chord) reaches it after the water path
// σ = g / (√(g + s²) + s), g = t (2R + t), s = Rμ. Per decay in the sphere the exits have density
// (3 / 2R) μ dμ dl: the flux across the surface of an isotropic source uniform in a convex body.
// With Λ = 2Rμ, the chord: μ dμ = Λ dΛ / 4R², and for μ ≥ μ* = δ / 2R the chord holds δ.
struct Boundary {
    double t = 0.0;
    double g = 0.0;
    double sigma(double Lambda) const {
        return g / (std::sqrt(g + Lambda * Lambda / 4) + Lambda / 2);
    }
};

// The chord Λ_r in (0, top] at which the residual range at the boundary, R1(Λ) − σ(Λ), reaches
// 0; `top` when it stays positive. Both terms fall with Λ, R1 the faster (the fuel stops
// alphas three times as hard as water, and σ falls at most half as fast as Λ), so the root is
// unique; bisection on the tables' own composition.
double ridge(const detail::ExitDensity& d, const Boundary& B, double top) {
    const auto rho = [&](double Lambda) { return d.residual(Lambda) - B.sigma(Lambda); };
    if (rho(top) >= 0) return top;
    double lo = 0.0;
    double hi = top;
    while (hi - lo > 4 * kEpsilon * hi) {
        const double mid = (lo + hi) / 2;
        if (mid <= lo || mid >= hi) break;
        (rho(mid) > 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Calls f(Λ, weight) for the Gauss points of [0, b]: panels halving towards b down to
// kNarrowestPanel_um, those longer than kLongestPanel_um or b / 16 cut into equal parts, each
// cut again into 2^level.
template <class F>
void graded_points(double b, int level, F f) {
    if (!(b > 0)) return;
    const int halvings =
        std::max(1, static_cast<int>(std::ceil(std::log2(b / kNarrowestPanel_um))));
    const double longest = std::min(kLongestPanel_um, b / 16);
    double lo = 0.0;
    for (int i = 1; i <= halvings + 1; ++i) {
        const double hi = i <= halvings ? b - std::ldexp(b, -i) : b;
        const int pieces = static_cast<int>(std::ceil((hi - lo) / longest)) << level;
        const double step = (hi - lo) / pieces;
        for (int p = 0; p < pieces; ++p) {
            const double a = lo + step * p;
            const double half = step / 2;
            for (int k = 0; k < 6; ++k) f(a + half * (1 + kGaussX[k]), kGaussW[k] * half);
        }
        lo = hi;
    }
}

// ∫₀ᵇ L F(L) dL with F(L) = ∫₀ᴸ E_UO2(δ − l) dl, the exit energy of chords up to b: F is
// quadratic between the fuel nodes, so Simpson's rule on each piece is exact.
double chord_exit_moment(double delta, double b) {
    const double whole = detail::fuel_energy_integral(delta);
    const auto F = [&](double L) { return whole - detail::fuel_energy_integral(delta - L); };
    double sum = 0.0;
    double lo = 0.0;
    while (lo < b) {
        // The next fuel node below δ − lo.
        const double r = delta - lo;
        double node = std::ceil(r / kNodeSpacing_um) - 1;
        double hi = delta - node * kNodeSpacing_um;
        if (!(hi > lo)) hi = delta - (node - 1) * kNodeSpacing_um;
        hi = std::min(hi, b);
        const double mid = (lo + hi) / 2;
        sum += (hi - lo) / 6 * (lo * F(lo) + 4 * mid * F(mid) + hi * F(hi));
        lo = hi;
    }
    return sum;
}

// The queries of the short chords of boundary B at both levels: Λ from 0 to Λ_r, the alpha
// entering the water with residual range R1(Λ) and having gone σ(Λ), weighted (3/2R) Λ/4R² δ.
void chord_queries(const detail::ExitDensity& d, const Boundary& B, double Lambda_r, double R,
                   int level, std::size_t k, std::vector<detail::PathQuery>& queries) {
    const double scale = 3 / (2 * R) * d.delta / (4 * R * R);
    for (int v = 0; v < 2; ++v) {
        const int l = level - v;
        graded_points(Lambda_r, l, [&](double Lambda, double weight) {
            const double w = d.residual(Lambda);
            const double sigma = B.t == 0 ? 0.0 : std::min(B.sigma(Lambda), w);
            queries.push_back({sigma, w, scale * Lambda * weight,
                               static_cast<std::uint32_t>(v * kBoundaries + k),
                               static_cast<std::uint8_t>(l)});
        });
    }
}

SphereLine sphere_line(double E, double R, int level) {
    SphereLine line;
    line.T.assign(kBoundaries, 0.0);
    line.T0.assign(kBoundaries, 0.0);
    assert(E <= kMaxEnergy_MeV);
    if (!(E > 0)) return line;
    thread_local detail::ExitDensity d;
    thread_local detail::PathEnergy path;
    thread_local std::vector<detail::PathQuery> queries;
    detail::build_exit_density(E, d);
    path.build(d, level, true);
    queries.clear();

    const double delta = d.delta;
    const double coef = 3 / (2 * R);
    const double mu_star = delta / (2 * R);
    const double chord = std::min(delta, 2 * R);  // the longest fuel path
    const double long_chords = mu_star < 1 ? (1 - mu_star * mu_star) / 2 : 0.0;
    line.delta = delta;
    line.fraction = shell_volume_fraction(delta, R);
    line.escape = coef * (chord * chord * chord / (12 * R * R) + delta * long_chords);
    line.exit_MeV = coef * (long_chords * detail::fuel_energy_integral(delta) +
                            chord_exit_moment(delta, chord) / (4 * R * R));

    // At the surface every exit has σ = 0: C(0) for the chords that hold δ, the rest queried.
    line.T[0] = line.T0[0] = coef * delta * long_chords * path.row(0);
    chord_queries(d, Boundary{0.0, 0.0}, chord, R, level, 0, queries);
    for (std::size_t k = 1; k < kBoundaries; ++k) {
        const Boundary B{
            static_cast<double>(k) * kLayer_um,
            static_cast<double>(k) * kLayer_um * (2 * R + static_cast<double>(k) * kLayer_um)};
        if (B.t >= d.Umax) break;
        // The exits that reach the boundary with nothing cut off by their chord take C(σ) over
        // σ from t to σ_hi; the others are queried up to the ridge Λ_r. In σ,
        // (3/2R) μ dμ = (3/2R) w_t(σ) dσ with w_t = (g²σ⁻³ − σ) / 4R².
        const double root_g = std::sqrt(B.g);
        double sigma_hi = root_g;
        if (root_g < d.Umax) {
            const double Lambda_r = ridge(d, B, chord);
            sigma_hi = B.sigma(Lambda_r);
            chord_queries(d, B, Lambda_r, R, level, k, queries);
        }
        const double x = std::min(sigma_hi, d.Umax);
        if (x <= B.t) continue;
        const double a = B.g / (2 * R);
        for (int v = 0; v < 2; ++v) {
            const int l = level - v;
            const double W = a * a * (path.K3(B.t, l) - path.K3(x, l)) -
                             (path.K1(B.t, l) - path.K1(x, l)) / (4 * R * R);
            (v == 0 ? line.T : line.T0)[k] += coef * delta * W;
        }
    }
    thread_local std::vector<double> targets;
    targets.assign(2 * kBoundaries, 0.0);
    detail::sweep_queries(d, level, queries, targets);
    for (std::size_t k = 0; k < kBoundaries; ++k) {
        line.T[k] += targets[k];
        line.T0[k] += targets[kBoundaries + k];
    }
    return line;
}

}  // namespace

ExactSphere exact_sphere(std::span<const AlphaLine> lines, double R, const ExactOptions& options) {
    assert(R > 0 && options.level >= 1 && options.level <= 5);
    ExactSphere s;
    s.shell_MeV.assign(kShells, 0.0);
    s.shell_error.assign(kShells, 0.0);
    for (const AlphaLine& l : lines) {
        const SphereLine line = sphere_line(l.E_MeV, R, options.level);
        if (line.delta == 0.0) continue;
        const double floor_MeV = detail::kNoiseFloor * line.T[0];
        detail::add_differences(line.T, line.T0, l.weight, floor_MeV, s.shell_MeV, s.shell_error);
        s.escape_probability += l.weight * line.escape;
        s.exit_MeV += l.weight * line.exit_MeV;
        s.beyond_MeV += l.weight * line.T[kShells];
        s.beyond_error += l.weight * (2 * std::abs(line.T[kShells] - line.T0[kShells]) + floor_MeV);
        s.shell_fraction += l.weight * line.fraction;
    }
    return s;
}

ExactSphere exact_sphere(double E, double R, const ExactOptions& options) {
    const AlphaLine line{E, 1.0};
    return exact_sphere(std::span(&line, 1), R, options);
}

}  // namespace kelvarin::reference
