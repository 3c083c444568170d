// The physics checks of the reference model's exact method: convergence of its quadrature, its
// energy balance, the closed forms of escape, and its agreement with the same model's Monte
// Carlo.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "model/reference/exact.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"
#include "model/units.hpp"
#include "physics_checks.hpp"
#include "reports/planar_report.hpp"

namespace kelvarin::validation {
namespace {

constexpr double kE = 5.47905653355526;  // Am-241's mean energy, MeV, as one line
constexpr double kA = 5e8;               // Bq/g
constexpr std::int64_t kDecays = 10000000;

std::string text(double v, int digits = 3) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, digits).ptr;
    return std::string(buffer, end);
}

PhysicsCheck relative_check(std::string check, double program, double expected, double tolerance) {
    const double d = std::abs(program - expected) / std::abs(expected);
    return {std::move(check),   "reference, exact",        text(program, 10),
            text(expected, 10), "Δ/value = " + text(d, 2), d <= tolerance};
}

// Halving every step changes no layer above 10⁻³ of the peak by more than 10⁻⁶, nor the total
// by more than 10⁻⁸.
void convergence(std::vector<PhysicsCheck>& out) {
    const auto a = reference::exact_planar_dose(kE, kA, 1000, {1});
    const auto b = reference::exact_planar_dose(kE, kA, 1000, {2});
    const double peak = *std::max_element(a.dose.begin(), a.dose.end());
    double worst = 0.0;
    for (std::size_t i = 0; i < a.dose.size(); ++i)
        if (a.dose[i] > 1e-3 * peak)
            worst = std::max(worst, std::abs(a.dose[i] - b.dose[i]) / a.dose[i]);
    out.push_back(
        {"Exact planar profile converges: largest change of a layer above 10⁻³ of the "
         "peak when every step halves (level 1 to 2)",
         "reference, exact", text(worst, 2), "≤ 1e-06", "", worst <= 1e-6});
    const double ta = std::accumulate(a.dose.begin(), a.dose.end(), 0.0);
    const double tb = std::accumulate(b.dose.begin(), b.dose.end(), 0.0);
    out.push_back(relative_check("Exact planar total converges: level 1 against level 2 (≤ 1e-08)",
                                 ta, tb, 1e-8));
}

// The layers plus what passes the last carry the energy that crosses the fuel surface.
void balance(std::vector<PhysicsCheck>& out) {
    const auto p = reference::exact_planar_dose(kE, kA, 1000);
    // A layer of 0.1 μm holds 1e-8 kg of water per cm²: Gy/h × kg per cm² / J per MeV / 3600.
    const double per_layer =
        units::water_kg_per_m2_um * 0.1 * 1e-4 / units::joules_per_MeV / units::seconds_per_hour;
    double layers = 0.0;
    for (const double d : p.dose) layers += d * per_layer;
    out.push_back(relative_check(
        "Exact planar energy balance: layers + energy past the last = energy flux out of the fuel, "
        "MeV s⁻¹ cm⁻² (≤ 1e-09)",
        layers + p.beyond_MeV_rate, p.exit_MeV_rate, 1e-9));
}

// Alphas leave a flat surface at activity per cm³ × δ / 4 and a sphere with 3x/4 − x³/16.
void closed_forms(std::vector<PhysicsCheck>& out) {
    const double delta = reference::fuel_table().range(kE);
    const auto p = reference::exact_planar_dose(kE, kA, 1000);
    out.push_back(relative_check(
        "Exact escape flux of a flat surface = activity per cm³ × δ / 4, s⁻¹ cm⁻² (≤ 1e-12)",
        p.escape_rate, units::fuel_density * kA * delta * units::cm_per_um / 4, 1e-12));
    for (const double R : {5.0, 50.0}) {
        const auto s = reference::exact_sphere(kE, R);
        out.push_back(relative_check("Exact escape probability of a sphere, R = " + text(R) +
                                         " μm, = 3x/4 − x³/16 (≤ 1e-09)",
                                     s.escape_probability,
                                     reference::analytic_escape_probability(delta, R), 1e-9));
    }
}

// The Monte Carlo of the same model agrees layer by layer within its standard errors.
void monte_carlo(std::vector<PhysicsCheck>& out) {
    Study study;
    study.model = Model::reference;
    study.method = Method::mc;
    study.entries = {{" Avg E ", kE, kA, "Bqg⁻¹"}};
    study.decays = kDecays;
    study.seed = 27;
    study.unit = "Gy/h";
    const PlanarReport mc = *compute_planar(study, {});
    study.method = Method::exact;
    const PlanarReport exact = *compute_planar(study, {});
    // The layers share their tracks, so the mean of z² has far fewer degrees of freedom than
    // layers: it is bounded loosely, each layer's |z| as a z-test.
    const double peak = *std::max_element(exact.fx.begin(), exact.fx.end());
    double squares = 0.0, worst = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < exact.fx.size(); ++i) {
        if (exact.fx[i] <= 1e-3 * peak) continue;
        const double z = (mc.fx[i] - exact.fx[i]) / mc.fx_err[i];
        squares += z * z;
        worst = std::max(worst, std::abs(z));
        ++n;
    }
    const double mean = squares / n;
    out.push_back({"Monte Carlo (10⁷ decays) against exact, each of the " + std::to_string(n) +
                       " layers above 10⁻³ of the peak: largest z in magnitude and mean z²",
                   "reference, both",
                   "max abs z = " + text(worst, 2) + ", mean z² = " + text(mean, 2),
                   "max abs z ≤ 4.5, mean z² ≤ 2.5", "", worst <= 4.5 && mean <= 2.5});
    const double z = (mc.Tot - exact.Tot) / mc.Tot_err;
    out.push_back({"Monte Carlo (10⁷ decays) against exact: planar total dose rate, Gy/h",
                   "reference, both", text(mc.Tot, 6), text(exact.Tot, 6), "z = " + text(z, 2),
                   std::abs(z) <= 4});
}

}  // namespace

void exact_checks(std::vector<PhysicsCheck>& out) {
    convergence(out);
    balance(out);
    closed_forms(out);
    monte_carlo(out);
}

}  // namespace kelvarin::validation
