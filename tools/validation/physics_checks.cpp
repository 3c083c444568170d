// The physics checks of both models' reports, and the validation page that lists them.
#include "physics_checks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "model/fitted/escape_probability.hpp"
#include "model/fitted/fits.hpp"
#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/geometry/sphere.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/batches.hpp"
#include "model/run/random.hpp"
#include "model/units.hpp"
#include "reports/planar_report.hpp"
#include "reports/radiolysis.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin::validation {
namespace {

constexpr double kAm241 = 5.47905653355526;  // MeV, the catalogue's mean energy
constexpr double kActivity = 5e8;            // Bq/g
constexpr std::int64_t kDecays = 200000;     // per model run

// Four significant digits, the same in every locale.
std::string number(double v, int digits = 4) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v,
                                   std::chars_format::general, digits)
                         .ptr;
    return std::string(buffer, end);
}

std::string with_unit(double v, const char* unit) {
    return number(v) + " " + unit;
}

std::string z_text(double z) {
    return "z = " + number(z, 2);
}

std::string relative_text(double a, double b) {
    return "Δ/value = " + number(std::abs(a - b) / std::abs(b), 2);
}

// A study of one Am-241 entry at kActivity, run by Monte Carlo. The reference model emits a
// nuclide's every line; these checks, whose closed forms take one energy, give it Am-241's mean
// energy as one line.
Study am241_study(Geometry geometry, Model model, std::uint64_t seed,
                  std::int64_t decays = kDecays) {
    Study study;
    study.geometry = geometry;
    study.model = model;
    study.method = Method::mc;
    study.entries = {
        {model == Model::fitted ? " Am-241  " : " Avg E ", kAm241, kActivity, "Bqg⁻¹"}};
    study.decays = decays;
    study.seed = seed;
    return study;
}

// The options of model run k of a report seeded with `seed`, as the report gives them.
RunOptions run_of(std::uint64_t seed, std::uint64_t k, RunBatches* batches = nullptr) {
    RunOptions run;
    run.seed = derive_seed(seed, k);
    run.trace = nullptr;
    run.batches = batches;
    return run;
}

PlanarReport planar_report(Model model, std::uint64_t seed, int crack = 0, int width = 0) {
    const Geometry geometry =
        crack == 1 ? Geometry(CrackGeometry{width}) : Geometry(PlanarGeometry{});
    return *compute_planar(am241_study(geometry, model, seed), {});
}

SphericalReport sphere_report(Model model, std::int64_t R, std::uint64_t seed,
                              std::int64_t decays = kDecays) {
    return *compute_spherical(am241_study(SphereGeometry{R}, model, seed, decays), {});
}

double sum(std::span<const double> v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double s = 0.0;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i) s += v[i];
    return s;
}

PhysicsCheck statistical(std::string check, std::string model, double program, double expected,
                         double sigma, const char* unit) {
    const double z = (program - expected) / sigma;
    return {std::move(check), std::move(model), with_unit(program, unit),
            with_unit(expected, unit), z_text(z), std::abs(z) <= 4};
}

PhysicsCheck exact(std::string check, std::string model, double program, double expected,
                   const char* unit, double tolerance = 1e-9) {
    return {std::move(check), std::move(model), with_unit(program, unit), with_unit(expected, unit),
            relative_text(program, expected),
            std::abs(program - expected) <= tolerance * std::abs(expected)};
}

// Alphas leave a thick flat source at a quarter of the births within one range of the surface.
void flat_escape_flux(std::vector<PhysicsCheck>& out) {
    constexpr std::int64_t N = 1000000;
    const reference::ProfileRun run = reference::planar_dose(kAm241, kActivity, N, 1, run_of(1, 0));
    const double p = static_cast<double>(run.tally.escapes) / static_cast<double>(N);
    const double delta = reference::fuel_table().range(kAm241);
    const double expected = units::fuel_density * kActivity * (delta * units::cm_per_um) / 4;
    out.push_back(statistical(
        "Escape flux of a thick flat source: alphas per cm² per s = activity per cm³ × range in "
        "the fuel / 4 (10⁶ births)",
        "reference", run.birth_rate * p, expected,
        run.birth_rate * std::sqrt(p * (1 - p) / static_cast<double>(N)), "s⁻¹cm⁻²"));
}

// A particle far larger than the alphas' reach is a flat surface.
void large_particle_reference(std::vector<PhysicsCheck>& out) {
    const SphericalReport s = sphere_report(Model::reference, 10000, 2);
    const PlanarReport p = planar_report(Model::reference, 3);
    const auto row = [&](std::string what, double sphere, double planar) {
        const double ratio = sphere / planar;
        out.push_back({"Large particle (R = 10⁴ μm) = flat surface, within 2 %: " + what,
                       "reference", with_unit(sphere, "Gy/s"), with_unit(planar, "Gy/s"),
                       "ratio " + number(ratio, 5), std::abs(ratio - 1) <= 0.02});
    };
    row("per-particle dose rate of the first μm", sum(s.f_x_particle, 0, 10) / 10,
        sum(p.fx, 0, 10) / 10);
    row("standardised total", s.Tot, p.Tot);
    row("mean dose rate within 30 μm", s.Avg, p.Avg);
}

// The fitted model's sphere and planar transports differ in their own right; the reports must
// add nothing to that difference but the particle's geometry.
void large_particle_fitted(std::vector<PhysicsCheck>& out) {
    constexpr std::int64_t R = 10000;
    constexpr std::uint64_t seed = 4;
    const SphericalReport s = sphere_report(Model::fitted, R, seed);
    RunBatches sphere, planar;
    fitted::spherical_run(R, kDecays, kAm241, run_of(seed, 0, &sphere));
    fitted::planar_dose(kAm241, kActivity, kDecays, 1000, run_of(seed, 1, &planar));
    // Raw deposits per alpha, before any normalisation: both runs follow kDecays alphas.
    const double within = sum(sphere.sum, 0, 300) / sum(planar.sum, 0, 300);
    const double all = sum(sphere.sum) / sum(planar.sum);
    out.push_back({"Large particle (R = 10⁴ μm), fitted transports alone: energy per alpha in "
                   "0–30 μm, sphere / planar (1 for the same physics)",
                   "fitted", number(within), "1", "measured", true, true});
    out.push_back({"Large particle (R = 10⁴ μm), fitted transports alone: energy per alpha in "
                   "0–100 μm, sphere / planar",
                   "fitted", number(all), "1", "measured", true, true});
    // Alphas leave the particle's dose volume at ρ A V P per second and a flat surface at
    // ρ A δ / 4 per cm²: the standardised profile differs from the planar one by the ratio of
    // those rates per unit area, besides the transports.
    const double delta = UO2_range(kAm241);
    const double R_cm = R * units::cm_per_um;
    const double inner = (R - delta) * units::cm_per_um;
    const double dose_volume = 4 * std::numbers::pi / 3 * (std::pow(R_cm, 3) - std::pow(inner, 3));
    const double c = dose_volume * fitted::palpha(R, kAm241).value /
                     (4 * std::numbers::pi * R_cm * R_cm * (delta * units::cm_per_um) * 0.25);
    out.push_back(exact(
        "Large particle (R = 10⁴ μm): the report's standardised total / planar total = the "
        "transports' ratio × the escape rates' ratio (" +
            number(c, 6) + ")",
        "fitted", s.Tot / sum(s.linear), all * c, ""));
}

// Σ shells (dose rate × water mass) = decays per second × escape probability × the energy an
// escaping alpha leaves in the water.
void energy_balance(std::vector<PhysicsCheck>& out) {
    constexpr std::int64_t R = 50;
    constexpr std::uint64_t seed = 5;
    const auto shell_power = [](const SphericalReport& s) {
        double W = 0.0;
        for (int k = 0; k < sphere::kShells; ++k)
            W += s.f_x_particle[static_cast<std::size_t>(k)] *
                 sphere::shell_water_kg(static_cast<double>(s.Radius), k);
        return W;
    };
    {
        const SphericalReport s = sphere_report(Model::reference, R, seed);
        const reference::SphereRun run = reference::sphere_run(R, kAm241, kDecays, run_of(seed, 0));
        const double carried =
            (run.tally.exit_MeV - run.tally.beyond_MeV) / static_cast<double>(run.tally.escapes);
        out.push_back(exact("Energy balance of the shells (R = 50 μm): Σ dose rate × water mass "
                            "= decays per s × escape probability × energy carried out of the fuel",
                            "reference", shell_power(s),
                            kActivity * s.particle_mass * s.Prob_escape.value * carried *
                                units::joules_per_MeV,
                            "W"));
    }
    // The fitted model's samples are the alphas that leave the particle; the energy one leaves in
    // the water is what its deposits give, here from fresh samples of the per-sample function.
    for (const std::int64_t radius : {std::int64_t{50}, std::int64_t{500}}) {
        const SphericalReport s = sphere_report(Model::fitted, radius, seed);
        const double delta = UO2_range(kAm241);
        constexpr int kBatches = 40;
        constexpr int kPerBatch = 5000;
        std::vector<double> per_batch;
        Uniform uniform(77, static_cast<std::uint64_t>(radius));
        for (int b = 0; b < kBatches; ++b) {
            std::vector<double> tx(sphere::kShells, 0.0);
            fitted::SampleTally tally;
            for (int t = 0; t < kPerBatch; ++t) {
                const double r1 = uniform();
                const double r2 = uniform();
                fitted::sample(radius, kAm241, delta, r1, r2, tx, tally);
            }
            double MeV = sum(tx) * sphere::shell_thickness / kPerBatch;
            if (radius <= fitted::kWeightedUpTo)
                MeV /= tally.weight_sum / static_cast<double>(tally.deposits);
            per_batch.push_back(MeV);
        }
        double mean = 0.0, var = 0.0;
        for (const double e : per_batch) mean += e / kBatches;
        for (const double e : per_batch) var += (e - mean) * (e - mean) / (kBatches - 1);
        const double per_s = kActivity * s.particle_mass * s.Prob_escape.value;
        const double expected = per_s * fitted_joules(mean);
        const double sigma = std::hypot(s.particle_power_err,
                                        per_s * fitted_joules(std::sqrt(var / kBatches)));
        out.push_back(statistical("Energy balance of the shells (R = " + number(radius) +
                                      " μm): Σ dose rate × water mass = decays per s × escape "
                                      "probability × energy its samples deposit",
                                  "fitted", shell_power(s), expected, sigma, "W"));
    }
    // What the fitted transport deposits of the energy it carries out of the fuel.
    const double delta = UO2_range(kAm241);
    Uniform uniform(78);
    std::vector<double> f(1000, 0.0);
    double carried = 0.0;
    constexpr int N = 200000;
    for (int t = 0; t < N; ++t) {
        const double r1 = uniform();
        const double r2 = uniform();
        carried += fitted::fuel_path(kAm241, delta, r1, r2, fitted::dR).Ex_E;
        fitted::track(kAm241, delta, r1, r2, f);
    }
    out.push_back({"Fitted planar transport: energy deposited in the water / energy carried out "
                   "of the fuel (1 where energy is conserved)",
                   "fitted", number(sum(f) * fitted::dR / carried), "1", "measured", true, true});
}

// A crack wider than twice the range in water holds two flat surfaces' profiles; a narrow
// crack's mean is both walls' contributions to it.
void cracks(std::vector<PhysicsCheck>& out, Model model) {
    const std::string name(model_name(model));
    {
        const PlanarReport r = planar_report(model, 6, 1, 100);
        const double peak = *std::max_element(r.fx.begin(), r.fx.end());
        // Far-wall layer i from the wall is fitted slot 10 w − i, reference slot 10 w − 1 − i.
        const std::size_t mirror = r.fx_.size() - 1;
        double z2 = 0.0, z_max = 0.0;
        int n = 0;
        for (std::size_t i = 0; i < 500 && r.fx[i] > 1e-3 * peak; ++i) {
            for (const std::size_t slot : {i, mirror - i}) {
                const double z = (r.fx_[slot] - r.fx[i]) / std::hypot(r.fx_crack_err[slot],
                                                                      r.fx_err[i]);
                z2 += z * z;
                z_max = std::max(z_max, std::abs(z));
                ++n;
            }
        }
        // Neighbouring layers share their tracks, so the mean of z² over them scatters more than
        // for independent layers: 0.5 to 2 is a 4σ band at the ~40 batches of each error.
        out.push_back({"Crack 100 μm wide (≥ 2 × the range in water) = two flat surfaces: each "
                       "layer near either wall against the planar layer",
                       name, "mean z² " + number(z2 / n, 3) + " over " + std::to_string(n) +
                                 " layers",
                       "mean z² 1", "max |z| = " + number(z_max, 2),
                       z2 / n >= 0.5 && z2 / n <= 2.0 && z_max <= 5.0});
        out.push_back(statistical(
            "Crack 100 μm wide: total across the crack = twice the flat surface's total", name,
            r.crack_Tot, 2 * r.Tot, std::hypot(r.crack_Tot_err, 2 * r.Tot_err), "Gy/s"));
    }
    {
        const PlanarReport r = planar_report(model, 7, 1, 10);
        // Both walls give the crack's water what a flat surface gives its first 10 μm; the
        // planar layers' errors are added as if fully correlated, an upper bound.
        const double expected = 2 * sum(r.fx, 0, 100) / 100;
        const double sigma = std::hypot(r.crack_Avg_err, 2 * sum(r.fx_err, 0, 100) / 100);
        out.push_back(statistical("Crack 10 μm wide: mean dose rate of its water = both walls' "
                                  "contributions, twice a flat surface's mean over 10 μm",
                                  name, r.crack_Avg, expected, sigma, "Gy/s"));
    }
}

// The two models differ in their stopping data and sampling, not in what a dose rate means.
void models_agree(std::vector<PhysicsCheck>& out) {
    const PlanarReport fitted = planar_report(Model::fitted, 8);
    const PlanarReport reference = planar_report(Model::reference, 8);
    out.push_back({"Flat surface, total dose rate: fitted / reference", "both",
                   number(fitted.Tot / reference.Tot), "—", "measured", true, true});
    for (const std::int64_t R : {std::int64_t{50}, std::int64_t{500}, std::int64_t{10000}}) {
        const double ratio = sphere_report(Model::fitted, R, 9, 50000).tot_particle /
                             sphere_report(Model::reference, R, 9, 50000).tot_particle;
        out.push_back({"Models agree on shape: per-particle dose rate, fitted / reference, "
                       "R = " + number(static_cast<double>(R)) + " μm",
                       "both", number(ratio), "0.25 to 1", "ratio " + number(ratio, 3),
                       ratio >= 0.25 && ratio <= 1});
    }
}

// Each species forms at G times the energy the water takes up.
void radiolysis(std::vector<PhysicsCheck>& out) {
    const PlanarReport r = planar_report(Model::reference, 10);
    const reference::ProfileRun run =
        reference::planar_dose(kAm241, kActivity, kDecays, 1000, run_of(10, 0));
    // The energy flux into the water from the run's own tally: births per cm² per s × the
    // energy an alpha carries out of the fuel and leaves within the layers, per birth.
    const double per_m2 = 1e4;
    const double flux = run.birth_rate * (run.tally.exit_MeV - run.tally.beyond_MeV) /
                        static_cast<double>(run.decays) * units::joules_per_MeV * per_m2;
    out.push_back(exact("Radiolysis: H₂O₂ formed per m² of surface = G × energy flux into the "
                        "water (from the alphas' exit energies)",
                        "reference", planar_radiolysis(r)[1], G_VALUES[1].G * 1e-6 * flux,
                        "molm⁻²s⁻¹"));
}

// The simulated escape probability of a sphere against its closed form.
void sphere_escape(std::vector<PhysicsCheck>& out) {
    for (const std::int64_t R : {std::int64_t{10}, std::int64_t{50}}) {
        const SphericalReport s = sphere_report(Model::reference, R, 11);
        const double delta = reference::fuel_table().range(kAm241);
        const double f = reference::shell_volume_fraction(delta, static_cast<double>(R));
        const double p = s.Prob_escape.value / f;
        out.push_back(statistical(
            "Sphere (R = " + number(static_cast<double>(R)) +
                " μm): escape probability = 3x/4 − x³/16, x = δ/R",
            "reference", s.Prob_escape.value,
            reference::analytic_escape_probability(delta, static_cast<double>(R)),
            f * std::sqrt(p * (1 - p) / static_cast<double>(kDecays)), ""));
    }
}

}  // namespace

std::vector<PhysicsCheck> physics_checks() {
    std::vector<PhysicsCheck> out;
    flat_escape_flux(out);
    large_particle_reference(out);
    large_particle_fitted(out);
    energy_balance(out);
    for (const Model model : kModels) cracks(out, model);
    models_agree(out);
    radiolysis(out);
    sphere_escape(out);
    exact_checks(out);
    return out;
}

std::string validation_markdown(const std::vector<PhysicsCheck>& checks) {
    std::string md =
        "# Validation: Kelvarin against physics\n\n"
        "Each row compares what the program gives with what physics expects of it: limits, "
        "energy balance and closed forms. Am-241 (5.479 MeV) at 5 × 10⁸ Bq/g, 2 × 10⁵ decays "
        "per model run unless a row says otherwise, fixed seeds. Statistical rows pass at "
        "|z| ≤ 4 (z from the runs' own standard errors); \"Δ/value\" rows compare two "
        "computations of the same quantity to rounding; \"measured\" rows quote a property of a "
        "model that no report can change.\n\n"
        "This page is the output of `kelvarin-validation` (`make validation` writes it); the "
        "tests run the same checks and fail when a check fails or when this page differs from "
        "what the program prints.\n\n"
        "| Check | Model | Program | Physics | Agreement | Passed |\n"
        "|---|---|---|---|---|---|\n";
    for (const PhysicsCheck& c : checks) {
        md += "| " + c.check + " | " + c.model + " | " + c.program + " | " + c.expected + " | " +
              c.agreement + " | " + (c.measured ? "—" : c.passed ? "yes" : "**no**") + " |\n";
    }
    md +=
        "\n## What the measured rows say\n\n"
        "- The fitted model's transports do not conserve energy: its Bragg curve integrates to "
        "about 0.83 of the energy an alpha enters the water with, so its planar transport "
        "deposits about 0.8 of the energy it carries out of the fuel. Its spherical transport "
        "reads the Bragg curve along the radial distance rather than along the track, which "
        "gives a large particle about 0.8 of the flat surface's energy per alpha. Both are the "
        "fitted model's own and stay as they are; the reports add nothing to them.\n"
        "- The reference-data model conserves energy to rounding (its deposits telescope), and "
        "a large particle equals a flat surface.\n"
        "- The reference model's exact method computes by quadrature the profiles its Monte "
        "Carlo estimates: its rows check the quadrature's convergence, its energy balance and "
        "the closed forms of escape, and the Monte Carlo's agreement with it within its "
        "standard errors.\n";
    return md;
}

}  // namespace kelvarin::validation
