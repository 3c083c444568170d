// The exit density of one alpha energy from the two range tables, the fuel's exit energy
// integral, and the mean energy left after a water path with its path integrals.
#include "model/reference/exact_tables.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "model/reference/exact_fft.hpp"
#include "model/reference/range_table.hpp"

namespace kelvarin::reference::detail {
namespace {

constexpr double kH = kNodeSpacing_um;

// Four-point Gauss–Legendre on [−1, 1]: exact for polynomials up to degree 7.
constexpr double kGaussX[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                               0.8611363115940526};
constexpr double kGaussW[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                               0.3478548451374538};

}  // namespace

double row_spacing(int level) {
    return std::ldexp(kH, -level);
}

void add_differences(std::span<const double> T, std::span<const double> T0, double weight,
                     double floor, std::span<double> slots, std::span<double> errors) {
    const std::size_t n = slots.size();
    assert(T.size() == n + 1 && T0.size() == n + 1 && errors.size() == n);
    const auto change = [&](std::size_t k) {
        return std::abs((T[k] - T[k + 1]) - (T0[k] - T0[k + 1]));
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double D = T[k] - T[k + 1];
        double largest = 0.0;
        for (std::size_t j = k > 2 ? k - 2 : 0; j <= std::min(k + 2, n - 1); ++j)
            largest = std::max(largest, change(j));
        slots[k] += weight * D;
        errors[k] += weight * (2 * largest + floor +
                               16 * std::numeric_limits<double>::epsilon() * std::abs(D));
    }
}

ExitDensity exit_density(double E) {
    ExitDensity d;
    build_exit_density(E, d);
    return d;
}

void build_exit_density(double E, ExitDensity& d) {
    const RangeTable& fuel = fuel_table();
    const RangeTable& water = water_table();
    const NodeView fn = fuel.nodes();
    const NodeView wn = water.nodes();
    d.E = E;
    d.delta = fuel.range(E);
    d.Umax = water.range(fuel.energy(d.delta));
    assert(d.delta > 0 && d.Umax > 0);

    // Breakpoints in ascending energy, so in ascending u: the water nodes m h and the images
    // water.range(E_f[j]) of the fuel nodes j h < δ, found by walking both tables at once, with
    // RangeTable::range's arithmetic. The cell above a breakpoint lies in water cell kw and
    // fuel cell kf, the last nodes at or below its energy.
    d.u.assign(1, 0.0);
    d.q.clear();
    std::int32_t m = 1;  // next water node
    std::int32_t j = 1;  // next fuel node
    const auto slope_ratio = [&](std::int32_t kw, std::int32_t kf) {
        return (wn.E[kw + 1] - wn.E[kw]) / (d.delta * (fn.E[kf + 1] - fn.E[kf]));
    };
    d.q.push_back(slope_ratio(0, 0));
    for (;;) {
        const bool fuel_left = static_cast<double>(j) * kH < d.delta;
        const double Ew = wn.E[m];
        const double Ef = fuel_left ? fn.E[j] : std::numeric_limits<double>::infinity();
        double u = 0.0;
        if (Ew <= Ef) {
            u = static_cast<double>(m) * kH;
            if (Ew == Ef) ++j;
            ++m;
        } else {
            const std::int32_t kw = m - 1;
            u = (static_cast<double>(kw) + (Ef - wn.E[kw]) / (wn.E[kw + 1] - wn.E[kw])) * kH;
            ++j;
        }
        if (u >= d.Umax) break;
        if (u > d.u.back()) {
            d.u.push_back(u);
            d.q.push_back(0.0);
        }
        d.q.back() = slope_ratio(m - 1, j - 1);  // two breakpoints at one u: the cell above both
    }
    d.u.push_back(d.Umax);
    const std::size_t K = d.u.size() - 1;
    d.dq.resize(K + 1);
    d.dq[0] = -d.q[0];
    for (std::size_t b = 1; b <= K; ++b) d.dq[b] = d.q[b - 1] - (b < K ? d.q[b] : 0.0);

    d.water_first.assign(static_cast<std::size_t>(d.Umax / kH) + 1, 0);
    std::size_t b = 0;
    for (std::size_t cell = 0; cell < d.water_first.size(); ++cell) {
        while (b < K && d.u[b] < static_cast<double>(cell) * kH) ++b;
        d.water_first[cell] = static_cast<std::int32_t>(b);
    }
}

std::size_t ExitDensity::cell_of(double w) const {
    assert(w >= 0 && w < Umax);
    const auto m = std::min(static_cast<std::size_t>(w / kH), water_first.size() - 1);
    auto c = static_cast<std::size_t>(water_first[m]);
    if (c > 0 && u[c] > w) --c;
    while (c + 2 < u.size() && u[c + 1] <= w) ++c;
    return c;
}

double ExitDensity::residual(double l) const {
    assert(l >= 0 && l <= delta);
    return water_table().range(fuel_table().energy(delta - l));
}

double fuel_energy_integral(double x) {
    const NodeView fn = fuel_table().nodes();
    static const std::vector<double> cumulative = [fn] {
        std::vector<double> c(static_cast<std::size_t>(fn.last) + 2, 0.0);
        for (std::size_t k = 1; k < c.size(); ++k)
            c[k] = c[k - 1] + kH * (fn.E[k - 1] + fn.E[k]) / 2;
        return c;
    }();
    assert(x >= 0);
    const auto k = std::min(static_cast<std::int32_t>(x / kH), fn.last);
    const double g = x - static_cast<double>(k) * kH;
    return cumulative[static_cast<std::size_t>(k)] +
           g * (fn.E[k] + g * (fn.E[k + 1] - fn.E[k]) / (2 * kH));
}

PathEnergy::PathEnergy(const ExitDensity& d, int level, bool with_K1) {
    build(d, level, with_K1);
}

void PathEnergy::build(const ExitDensity& d, int level, bool with_K1) {
    assert(level >= 0 && level <= 6);
    Umax_ = d.Umax;
    level_ = level;
    with_K1_ = with_K1;
    const double s = row_spacing(level);
    const auto last = static_cast<std::size_t>(std::floor(d.Umax / s));
    const std::size_t classes = std::size_t{1} << level;
    const std::size_t length = static_cast<std::size_t>(d.Umax / kH) + 2;

    // Row n = n' 2^L + r lies at σ = n' h + φ_r: breakpoint b at j_b h + γ_b is then γ_b − φ_r
    // into cell j_b − n', or, when γ_b < φ_r, γ_b − φ_r + h into cell j_b − n' − 1.
    // Kept per thread: fresh pages for every line cost as much as the transforms.
    thread_local std::vector<CorrelationData> data;
    data.resize(classes);
    for (std::size_t r = 0; r < classes; ++r) {
        CorrelationData& c = data[r];
        c.a.assign(length, 0.0);
        c.b.assign(length, 0.0);
        c.g.assign(length, 0.0);
        const double phi = static_cast<double>(r) * s;
        for (std::size_t b = 1; b < d.u.size(); ++b) {
            const auto [jb, gamma] = cell_offset(d.u[b], phi);
            if (jb < 0) continue;
            const auto i = static_cast<std::size_t>(jb);
            c.a[i] += d.dq[b];
            c.b[i] += d.dq[b] * gamma;
            c.g[i] += d.dq[b] * gamma * gamma;
        }
    }
    C_.resize(last + 1);
    water_correlations(std::span(data.data(), classes), C_);

    integrals_.resize(static_cast<std::size_t>(level) + 1);
    for (int l = 0; l <= level; ++l) integrate(l);
}

void PathEnergy::integrate(int l) {
    const double sl = row_spacing(l);
    const auto top = static_cast<std::size_t>(std::floor(Umax_ / sl));
    const int shift = level_ - l;
    Integrals& I = integrals_[static_cast<std::size_t>(l)];
    // First each interval's two integrals, then their sums from the top. On an interval
    // [σ_m, σ_(m+1)] with rows on both sides the cubic runs through rows m − 1 … m + 2, and its
    // weights at the Gauss points are the same for every such m: those intervals run as plain
    // loops over m; the others (next to 0 and to Umax) interpolate point by point.
    I.K3.assign(top + 1, 0.0);
    I.K1.assign(with_K1_ ? top + 1 : 0, 0.0);
    std::vector<double>& i3 = I.K3;
    thread_local std::vector<double> i1, rows;
    i1.assign(top + 1, 0.0);
    rows.resize(top + 1);
    for (std::size_t m = 0; m <= top; ++m) rows[m] = C_[m << shift];
    const double* C = rows.data();
    // Intervals 1 … inner; indices as 32-bit integers, whose conversion runs in vector lanes.
    const auto inner = static_cast<std::int32_t>(top >= 3 ? top - 2 : 0);
    for (int k = 0; k < 4; ++k) {
        const double t = 1 + (1 + kGaussX[k]) / 2;
        const double w0 = -(t - 1) * (t - 2) * (t - 3) / 6;
        const double w1 = t * (t - 2) * (t - 3) / 2;
        const double w2 = -t * (t - 1) * (t - 3) / 2;
        const double w3 = t * (t - 1) * (t - 2) / 6;
        const double offset = (1 + kGaussX[k]) / 2;
        const double gw = kGaussW[k];
        double* __restrict a3 = i3.data();
        double* __restrict a1 = i1.data();
        for (std::int32_t m = 1; m <= inner; ++m) {
            const double v = w0 * C[m - 1] + w1 * C[m] + w2 * C[m + 1] + w3 * C[m + 2];
            const double x = (static_cast<double>(m) + offset) * sl;
            a3[m] += gw * v / (x * x * x);
            a1[m] += gw * v * x;
        }
    }
    for (std::size_t m = 0; m <= top; ++m) {
        if (m >= 1 && m + 2 <= top) continue;
        const double a = static_cast<double>(m) * sl;
        const double b = m == top ? Umax_ : static_cast<double>(m + 1) * sl;
        const double half = (b - a) / 2;
        for (int k = 0; k < 4; ++k) {
            const double x = a + half * (1 + kGaussX[k]);
            const double v = interpolate(x, l);
            i3[m] += kGaussW[k] * v / (x * x * x) * (half / (sl / 2));
            i1[m] += kGaussW[k] * v * x * (half / (sl / 2));
        }
    }
    const auto first3 = static_cast<std::size_t>(kMinPath_um / sl);
    const double half = sl / 2;
    double k3 = 0.0;
    double k1 = 0.0;
    for (std::size_t m = top + 1; m-- > 0;) {
        if (m >= first3) k3 += i3[m] * half;
        k1 += i1[m] * half;
        I.K3[m] = k3;
        if (with_K1_) I.K1[m] = k1;
    }
}

double PathEnergy::interpolate(double sigma, int l) const {
    const double sl = row_spacing(l);
    const auto top = static_cast<std::ptrdiff_t>(std::floor(Umax_ / sl));
    const int shift = level_ - l;
    const auto value = [&](std::ptrdiff_t m) { return C_[static_cast<std::size_t>(m) << shift]; };
    const double x = sigma / sl;
    if (top < 3) {
        // Too few rows for a cubic: the line through the nearest two.
        const std::ptrdiff_t i0 = std::clamp(static_cast<std::ptrdiff_t>(x), std::ptrdiff_t{0},
                                             std::max<std::ptrdiff_t>(top - 1, 0));
        if (top == 0) return value(0);
        const double f = x - static_cast<double>(i0);
        return value(i0) + f * (value(i0 + 1) - value(i0));
    }
    const std::ptrdiff_t i0 =
        std::clamp(static_cast<std::ptrdiff_t>(std::floor(x)) - 1, std::ptrdiff_t{0}, top - 3);
    const double t = x - static_cast<double>(i0);
    const double t1 = t - 1;
    const double t2 = t - 2;
    const double t3 = t - 3;
    return -t1 * t2 * t3 / 6 * value(i0) + t * t2 * t3 / 2 * value(i0 + 1) -
           t * t1 * t3 / 2 * value(i0 + 2) + t * t1 * t2 / 6 * value(i0 + 3);
}

double PathEnergy::at(double sigma, int l) const {
    assert(l >= 0 && l <= level_ && sigma >= 0);
    if (sigma >= Umax_) return 0.0;
    return interpolate(sigma, l);
}

double PathEnergy::piece(double a, double b, int l, bool cube) const {
    const double mid = (a + b) / 2;
    const double half = (b - a) / 2;
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double x = mid + half * kGaussX[k];
        const double weight = cube ? 1.0 / (x * x * x) : x;
        sum += kGaussW[k] * weight * interpolate(x, l);
    }
    return sum * half;
}

double PathEnergy::K3(double x, int l) const {
    assert(x >= kMinPath_um && l >= 0 && l <= level_);
    if (x >= Umax_) return 0.0;
    const double sl = row_spacing(l);
    const Integrals& I = integrals_[static_cast<std::size_t>(l)];
    const auto m = static_cast<std::size_t>(x / sl);
    if (m + 1 >= I.K3.size()) return piece(x, Umax_, l, true);
    return I.K3[m + 1] + piece(x, static_cast<double>(m + 1) * sl, l, true);
}

double PathEnergy::K1(double x, int l) const {
    assert(x >= 0 && l >= 0 && l <= level_ && with_K1_);
    if (x >= Umax_) return 0.0;
    const double sl = row_spacing(l);
    const Integrals& I = integrals_[static_cast<std::size_t>(l)];
    const auto m = static_cast<std::size_t>(x / sl);
    if (m + 1 >= I.K1.size()) return piece(x, Umax_, l, false);
    return I.K1[m + 1] + piece(x, static_cast<double>(m + 1) * sl, l, false);
}

}  // namespace kelvarin::reference::detail
