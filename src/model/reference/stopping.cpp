// The ASTAR tables compiled in, their log-log stopping curves and the closed-form CSDA ranges.
#include "model/reference/stopping.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kelvarin::reference {
namespace {

constexpr AstarRow kWater[] = {
#include "astar_water_liquid.inc"
};
constexpr AstarRow kUranium[] = {
#include "astar_uranium.inc"
};
constexpr AstarRow kOxygen[] = {
#include "astar_oxygen.inc"
};

constexpr std::size_t kRows = std::size(kWater);
static_assert(std::size(kUranium) == kRows && std::size(kOxygen) == kRows);

// A material's stopping on the tables' energies: S_i at E_i, the power b_i of S = S_i (E/E_i)^b_i
// up to E_(i+1), and the range R_i at E_i.
struct Curve {
    std::array<double, kRows> E{}, S{}, b{}, R{};
    double q = 1.0;  // power of the low-energy law R = R_0 (E / E_0)^q
};

// ∫ dE′/S from E_i to E_i·x on interval i: (E_i/S_i) (x^c − 1)/c with c = 1 − b, written with
// expm1 so that it stays exact as c → 0 (where it becomes ln x).
double interval_range(const Curve& curve, std::size_t i, double log_x) {
    const double a = curve.E[i] / curve.S[i];
    const double c = 1.0 - curve.b[i];
    return c == 0.0 ? a * log_x : a * (std::expm1(c * log_x) / c);
}

Curve build(Material material) {
    Curve curve;
    for (std::size_t i = 0; i < kRows; ++i) {
        const double E = kWater[i].E_MeV;
        assert(kUranium[i].E_MeV == E && kOxygen[i].E_MeV == E);
        const auto total = [i](const AstarRow* rows) {
            return rows[i].electronic + rows[i].nuclear;
        };
        curve.E[i] = E;
        switch (material) {
            case Material::water:
                curve.S[i] = total(kWater);
                break;
            case Material::uranium:
                curve.S[i] = total(kUranium);
                break;
            case Material::oxygen:
                curve.S[i] = total(kOxygen);
                break;
            case Material::uo2:
                curve.S[i] = kUraniumMassFraction * total(kUranium) +
                             (1.0 - kUraniumMassFraction) * total(kOxygen);
                break;
        }
    }
    switch (material) {
        case Material::water:
            curve.R[0] = kWater[0].csda_range;
            break;
        case Material::uranium:
            curve.R[0] = kUranium[0].csda_range;
            break;
        case Material::oxygen:
            curve.R[0] = kOxygen[0].csda_range;
            break;
        case Material::uo2:
            curve.R[0] = 1.0 / (kUraniumMassFraction / kUranium[0].csda_range +
                                (1.0 - kUraniumMassFraction) / kOxygen[0].csda_range);
            break;
    }
    curve.q = curve.E[0] / (curve.S[0] * curve.R[0]);
    for (std::size_t i = 0; i + 1 < kRows; ++i) {
        const double log_x = std::log(curve.E[i + 1] / curve.E[i]);
        curve.b[i] = std::log(curve.S[i + 1] / curve.S[i]) / log_x;
        curve.R[i + 1] = curve.R[i] + interval_range(curve, i, log_x);
    }
    curve.b[kRows - 1] = curve.b[kRows - 2];
    return curve;
}

const Curve& curve_of(Material material) {
    // Built on first use; the initialisation of a local static is thread-safe.
    static const std::array<Curve, 4> curves = {build(Material::water), build(Material::uranium),
                                                build(Material::oxygen), build(Material::uo2)};
    return curves[static_cast<std::size_t>(material)];
}

// The interval i with E_i ≤ v < E_(i+1) of the ascending values `nodes` (the last interval for v
// at or past its end); v ≥ nodes[0].
std::size_t interval_of(const std::array<double, kRows>& nodes, double v) {
    const auto above = std::upper_bound(nodes.begin(), nodes.end(), v);
    const auto i = static_cast<std::size_t>(above - nodes.begin());
    return std::min(i, kRows - 1) - 1;
}

}  // namespace

std::span<const AstarRow> astar_table(Material material) {
    switch (material) {
        case Material::water:
            return kWater;
        case Material::uranium:
            return kUranium;
        case Material::oxygen:
            return kOxygen;
        case Material::uo2:
            break;
    }
    return {};
}

double mass_stopping(Material material, double E) {
    assert(E > 0 && E <= kTableHighest_MeV);
    const Curve& curve = curve_of(material);
    // dR/dE = 1/S: below the tables the law R_0 (E/E_0)^q gives S = (E_0 / (q R_0)) (E/E_0)^(1−q),
    // which is S_0 at E_0 by the choice of q.
    if (E < curve.E[0]) return curve.S[0] * std::pow(E / curve.E[0], 1.0 - curve.q);
    const std::size_t i = interval_of(curve.E, E);
    return curve.S[i] * std::pow(E / curve.E[i], curve.b[i]);
}

double mass_range(Material material, double E) {
    assert(E >= 0 && E <= kTableHighest_MeV);
    const Curve& curve = curve_of(material);
    if (E < curve.E[0]) return curve.R[0] * std::pow(E / curve.E[0], curve.q);
    const std::size_t i = interval_of(curve.E, E);
    return curve.R[i] + interval_range(curve, i, std::log(E / curve.E[i]));
}

double mass_range_energy(Material material, double R) {
    const Curve& curve = curve_of(material);
    assert(R >= 0 && R <= curve.R[kRows - 1] * (1 + 4 * std::numeric_limits<double>::epsilon()));
    if (R < curve.R[0]) return curve.E[0] * std::pow(R / curve.R[0], 1.0 / curve.q);
    const std::size_t i = interval_of(curve.R, R);
    // Inverts interval_range: c ln x = ln(1 + c ΔR / a), or ln x = ΔR / a when c = 0.
    const double a = curve.E[i] / curve.S[i];
    const double c = 1.0 - curve.b[i];
    const double dR = R - curve.R[i];
    const double log_x = c == 0.0 ? dR / a : std::log1p(c * dR / a) / c;
    return curve.E[i] * std::exp(log_x);
}

}  // namespace kelvarin::reference
