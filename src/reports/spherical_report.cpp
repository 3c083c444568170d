// Solve of the spherical input window: validation, model runs, the per-particle and standardised
// profiles, escape probabilities, exports and report texts.
#include "reports/spherical_report.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <ostream>
#include <utility>

#include "inventory/catalogue.hpp"
#include "model/fitted/escape_probability.hpp"
#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/geometry/sphere.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/batches.hpp"
#include "model/units.hpp"
#include "reports/error_text.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

constexpr const char* kRadiusMessage = "   Error: Please select a Radius > 0 ";
constexpr const char* kNotLoggedMessage =
    " Error: Make sure you 'log' a valid an input before running";

constexpr std::size_t kLayers = 1000;

// Divisor of the inverse-square correction of shell i around a particle of radius R μm: the
// shell, i × 0.1 μm outside the surface, has (R + i × 0.1)² / R² times the surface's area.
double inverse_square(double R, std::size_t i) {
    const double d = static_cast<double>(i) * 0.1;
    return 1 + (std::pow(R + d, 2) - std::pow(R, 2)) / std::pow(R, 2);
}

}  // namespace

std::optional<SphericalSetup> validate_spherical(const EntryLog& log, Dialogs& dialogs) {
    return validate_spherical(log.controls(), log.inventory(), dialogs);
}

std::optional<SphericalSetup> validate_spherical(const InputControls& controls,
                                                 const Inventory& inventory, Dialogs& dialogs) {
    const InputControls* c = &controls;
    // The slider must not stand at 0 even when the radius menu names a radius.
    const char* message = c->geometry_value() == 0
                              ? kRadiusMessage
                              : logged_entries_error(*c, inventory, kNotLoggedMessage);
    if (message != nullptr) {
        dialogs.error(kInvalidInputTitle, message);
        return std::nullopt;
    }

    if (c->decay_value() < 1 || c->decay_value() > kMaxDecayThousands) {
        dialogs.error(kInvalidInputTitle, kDecaysMessage);
        return std::nullopt;
    }
    const std::optional<std::int64_t> named = menu_radius(c->radius_text());
    SphericalSetup setup{named.value_or(c->geometry_value()), c->decay_value() * 1000,
                         c->dose_unit_text(), c->unit_text(), named.has_value()};
    setup.model = model_from_text(c->model_text()).value_or(Model::fitted);
    return setup;
}

namespace {

// What the model runs of a spherical report give, before anything is derived from them.
struct SphericalRuns {
    std::vector<double> sphere;      // Σ over entries of profile × activity
    std::vector<double> sphere_var;  // its variance per shell
    double weighted_var = 0.0;       // variance of its inverse-square weighted sum
    double palpha_sum = 0.0;         // Σ over entries of the analytical escape probability
    std::vector<double> linear;      // Σ over entries of the planar profiles, Gy/h
    std::vector<double> linear_var;  // its variance per layer
};

// The planar runs of `model` for the comparison with a flat surface, once per entry after all
// spherical runs, model runs `run` onwards of the report: their summed profile in Gy/h and its
// variance per layer. False when cancelled.
bool run_linear(Model model, const Inventory& inventory, const SphericalReport& r,
                const ReportRunOptions& options, std::uint64_t base_seed, std::uint64_t run,
                std::vector<double>& linear, std::vector<double>& linear_var) {
    const int entries = inventory.Iso_num;
    RunBatches batches;
    linear.assign(kLayers, 0.0);
    linear_var.assign(kLayers, 0.0);
    for (int i = 0; i < entries; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const double E = inventory.data_collector[slot];
        const double A = inventory.activity_collector[slot];
        const RunOptions run_options = record_batches(
            model_run_options(options, base_seed, run++, "Planar model", i + 1, entries), batches);
        const std::vector<double> profile =
            model == Model::fitted
                ? main::dose(E, A, r.number, static_cast<std::int64_t>(kLayers), run_options)
                : reference::planar_dose(E, A, r.number, static_cast<std::int64_t>(kLayers),
                                         run_options)
                      .dose;
        if (report_cancelled(options)) return false;
        assert(profile.size() == kLayers);
        for (std::size_t l = 0; l < std::min(kLayers, profile.size()); ++l) linear[l] += profile[l];
        const std::vector<double> err = layer_standard_errors(batches);
        for (std::size_t l = 0; l < std::min(kLayers, err.size()); ++l)
            linear_var[l] += err[l] * err[l];
    }
    return true;
}

// The spherical model and the escape probability once per entry, then the planar model once per
// entry; nothing when cancelled. `weights` weigh the shells of every total of the report.
std::optional<SphericalRuns> run_models(const Inventory& inventory, const SphericalReport& r,
                                        const std::vector<double>& weights,
                                        const ReportRunOptions& options) {
    const std::uint64_t base_seed = report_seed(options);
    std::uint64_t run = 0;
    const int entries = inventory.Iso_num;
    const auto E = [&](int i) { return inventory.data_collector[static_cast<std::size_t>(i)]; };
    const auto A = [&](int i) { return inventory.activity_collector[static_cast<std::size_t>(i)]; };
    const auto R = static_cast<double>(r.Radius);

    // Each run records its chunks; their spread becomes variances at once and is dropped. The
    // entries' runs are independent, so variances add, each scaled as its profile is.
    RunBatches batches;
    batches.weights = weights;
    const auto recorded = [&](RunOptions run) { return record_batches(std::move(run), batches); };

    SphericalRuns m;
    // Spherical runs, weighted by activity, with the analytical escape probability beside them.
    m.sphere.assign(kLayers, 0.0);
    m.sphere_var.assign(kLayers, 0.0);
    for (int i = 0; i < entries; ++i) {
        const std::vector<double> profile = mainsphere::spherical_dose(
            r.Radius, r.number, E(i),
            recorded(
                model_run_options(options, base_seed, run++, "Spherical model", i + 1, entries)));
        if (report_cancelled(options)) return std::nullopt;
        assert(profile.size() == kLayers);
        for (std::size_t l = 0; l < std::min(kLayers, profile.size()); ++l)
            m.sphere[l] += profile[l] * A(i);
        m.palpha_sum += palpha::palpha(R, E(i)).value;

        const std::vector<double> err = layer_standard_errors(batches);
        for (std::size_t l = 0; l < std::min(kLayers, err.size()); ++l)
            m.sphere_var[l] += (err[l] * A(i)) * (err[l] * A(i));
        const double weighted_err = weighted_standard_error(batches) * A(i);
        m.weighted_var += weighted_err * weighted_err;
    }

    if (!run_linear(Model::fitted, inventory, r, options, base_seed, run, m.linear, m.linear_var))
        return std::nullopt;
    return m;
}

// Every value of the report in Gy/s from the model runs; writes E_max to the trace.
void derive_totals(SphericalReport& r, SphericalRuns m, const std::vector<double>& weights,
                   const Inventory& inventory, std::ostream* trace) {
    const int entries = inventory.Iso_num;
    const auto E = [&](int i) { return inventory.data_collector[static_cast<std::size_t>(i)]; };
    const auto A = [&](int i) { return inventory.activity_collector[static_cast<std::size_t>(i)]; };
    const auto R = static_cast<double>(r.Radius);

    r.linear = std::move(m.linear);
    for (double& v : r.linear) v = v / 3600;  // Gy/h to Gy/s
    r.linear_err.resize(kLayers);
    for (std::size_t l = 0; l < kLayers; ++l) r.linear_err[l] = std::sqrt(m.linear_var[l]) / 3600;

    r.Activity = slot_sum(inventory.activity_collector);
    double weighted = 0.0;
    for (int i = 0; i < entries; ++i) weighted += E(i) * A(i);
    r.En = weighted / r.Activity;
    r.E_ = round_decimal(r.En, 3);

    r.sphere = std::move(m.sphere);
    for (double& v : r.sphere) v = v / r.Activity;

    const double palph = m.palpha_sum / entries;
    r.palph = palph > 1 ? PlainValue{1.0, true} : PlainValue{palph, false};

    r.Avg_dE_dx.resize(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i)
        r.Avg_dE_dx[i] = r.sphere[i] / static_cast<double>(r.number);

    // Shell i lies i × 0.1 μm outside the surface; its area grows with the square of its radius.
    r.f_x.resize(kLayers);
    r.f_x[0] = r.sphere[0];
    for (std::size_t i = 1; i < kLayers; ++i) r.f_x[i] = r.sphere[i] / inverse_square(R, i);

    // Errors of sphere, Avg_dE_dx and f_x, scaled as their values are.
    std::vector<double> f_x_err(kLayers);
    r.Avg_dE_dx_err.resize(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i) {
        const double sphere_err = std::sqrt(m.sphere_var[i]) / r.Activity;
        r.Avg_dE_dx_err[i] = sphere_err / static_cast<double>(r.number);
        f_x_err[i] = sphere_err * weights[i];
    }
    const double weighted_err = std::sqrt(m.weighted_var) / r.Activity;

    r.E_max = *std::max_element(inventory.data_collector.begin(), inventory.data_collector.end());
    r.delt = UO2_range(r.E_max);
    if (trace != nullptr) *trace << plain_number(r.E_max) << '\n';

    constexpr double pi = std::numbers::pi;
    r.Particle_Radius = R * 0.0001;
    r.Volume = 4 * pi * std::pow(r.Particle_Radius, 3) / 3;
    r.Dose_volume = R <= r.delt
                        ? r.Volume
                        : r.Volume - 4 * pi * std::pow(r.Particle_Radius - r.delt * 0.0001, 3) / 3;

    const double real_flux = units::fuel_density * r.Activity * r.Dose_volume;
    const double linear_flux = units::fuel_density * r.Activity * (r.delt * 0.0001);
    const auto number = static_cast<double>(r.number);
    r.lin_time = number / (linear_flux * r.palph.value);
    r.real_time = number / (real_flux * r.palph.value);

    r.f_x_particle.resize(kLayers);
    r.Fixed_volume.resize(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i) {
        r.f_x_particle[i] = fitted_joules(r.f_x[i]) / (r.real_time * (0.1 * 1e-06));
        r.Fixed_volume[i] = fitted_joules(r.f_x[i]) / (r.lin_time * (0.1 * 1e-06));
    }
    // Gy/s per unit of f_x, per particle and standardised.
    const double per_particle = fitted_joules(1.0) / (r.real_time * (0.1 * 1e-06));
    const double standardised = fitted_joules(1.0) / (r.lin_time * (0.1 * 1e-06));
    r.f_x_particle_err.resize(kLayers);
    r.Fixed_volume_err.resize(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i) {
        r.f_x_particle_err[i] = f_x_err[i] * per_particle;
        r.Fixed_volume_err[i] = f_x_err[i] * standardised;
    }

    r.Tot = 0.0;
    for (const double v : r.Fixed_volume) r.Tot += v;

    r.Prob_escape = R <= r.delt / 2 ? PlainValue{1.0, true}
                                    : PlainValue{(r.Dose_volume / r.Volume) * r.palph.value, false};

    r.particle_mass = units::fuel_density * r.Volume;
    r.fixed_v_tot_particle = 0.0;
    for (const double v : r.Fixed_volume) r.fixed_v_tot_particle += v * r.particle_mass;
    // Sums all 1000 shells (100 μm of water), although shown as the diffusion layer's rate.
    r.tot_particle = 0.0;
    for (const double v : r.f_x_particle) r.tot_particle += v;
    r.Avg = r.tot_particle / 300;
    r.Tot_err = weighted_err * standardised;
    r.fixed_v_tot_particle_err = r.Tot_err * r.particle_mass;
    r.tot_particle_err = weighted_err * per_particle;
    r.Avg_err = r.tot_particle_err / 300;
}

// ---- the reference model ----

// What the reference model's runs of a spherical report give. Each entry's run follows N births
// in the fuel within reach of the surface (a share f of the particle's volume), so a decay
// anywhere in the particle leaves on average f × E_k / N MeV in shell k.
struct ReferenceRuns {
    std::vector<double> rate;       // Σ_i A_i f_i E_{i,k} / N: MeV per shell per s per g of fuel
    std::vector<double> rate_var;   // its variance per shell
    double total_var = 0.0;         // variance of Σ_k rate[k]
    double weighted_var = 0.0;      // variance of Σ_k rate[k] × mass weight[k]
    std::vector<double> per_alpha;  // Σ_i A_i E_{i,k} / N: activity-weighted energy per birth
    std::vector<double> per_alpha_var;
    double escape_sum = 0.0;  // Σ_i A_i × simulated whole-particle escape probability
    double palpha_sum = 0.0;  // Σ_i closed-form escape probability
    std::vector<double> linear, linear_var;  // the planar comparison, Gy/h
};

// 1 / shell water mass relative to the flat layer over the surface: the weight that turns the
// energy rate of shell k into its dose rate, relative to the standardised one.
std::vector<double> inverse_shell_masses(double R) {
    std::vector<double> w(kLayers);
    const double flat = sphere::surface_layer_volume_um3(R);
    for (std::size_t k = 0; k < kLayers; ++k)
        w[k] = flat / sphere::shell_volume_um3(R, static_cast<int>(k));
    return w;
}

// The reference model's spherical run and closed-form escape probability once per entry, then
// its planar run once per entry; nothing when cancelled.
std::optional<ReferenceRuns> run_reference_models(const Inventory& inventory,
                                                  const SphericalReport& r,
                                                  const ReportRunOptions& options) {
    const std::uint64_t base_seed = report_seed(options);
    std::uint64_t run = 0;
    const int entries = inventory.Iso_num;
    const auto R = static_cast<double>(r.Radius);
    const auto N = static_cast<double>(r.number);
    RunBatches batches;
    batches.weights = inverse_shell_masses(R);

    ReferenceRuns m;
    for (auto* v : {&m.rate, &m.rate_var, &m.per_alpha, &m.per_alpha_var}) v->assign(kLayers, 0.0);
    for (int i = 0; i < entries; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const double E = inventory.data_collector[slot];
        const double A = inventory.activity_collector[slot];
        const reference::SphereRun sphere = reference::sphere_run(
            r.Radius, E, r.number,
            record_batches(
                model_run_options(options, base_seed, run++, "Spherical model", i + 1, entries),
                batches));
        if (report_cancelled(options)) return std::nullopt;
        const double per_decay = A * sphere.shell_fraction / N;
        const std::vector<double> err = layer_standard_errors(batches);
        for (std::size_t k = 0; k < kLayers; ++k) {
            m.rate[k] += per_decay * sphere.shell_MeV[k];
            m.rate_var[k] += (per_decay * err[k]) * (per_decay * err[k]);
            m.per_alpha[k] += A / N * sphere.shell_MeV[k];
            m.per_alpha_var[k] += (A / N * err[k]) * (A / N * err[k]);
        }
        const double total_err = per_decay * total_standard_error(batches);
        const double weighted_err = per_decay * weighted_standard_error(batches);
        m.total_var += total_err * total_err;
        m.weighted_var += weighted_err * weighted_err;
        m.escape_sum += A * sphere.escape_probability();
        m.palpha_sum += reference::analytic_escape_probability(sphere.delta, R);
    }
    if (!run_linear(Model::reference, inventory, r, options, base_seed, run, m.linear,
                    m.linear_var))
        return std::nullopt;
    return m;
}

// Every value of the report in Gy/s from the reference model's runs; writes E_max to the trace.
// The fields keep their meaning: the per-particle profile is each shell's energy rate over its
// water mass; the standardised profile lays the same energy rates over flat layers of the
// particle's surface (the inverse-square correction); totals and averages are formed as the
// fitted model forms them.
void derive_reference_totals(SphericalReport& r, ReferenceRuns m, const Inventory& inventory,
                             std::ostream* trace) {
    const int entries = inventory.Iso_num;
    const auto R = static_cast<double>(r.Radius);
    const auto N = static_cast<double>(r.number);

    r.linear = std::move(m.linear);
    for (double& v : r.linear) v = v / units::seconds_per_hour;
    r.linear_err.resize(kLayers);
    for (std::size_t l = 0; l < kLayers; ++l)
        r.linear_err[l] = std::sqrt(m.linear_var[l]) / units::seconds_per_hour;

    r.Activity = slot_sum(inventory.activity_collector);
    double weighted = 0.0;
    for (int i = 0; i < entries; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        weighted += inventory.data_collector[slot] * inventory.activity_collector[slot];
    }
    r.En = weighted / r.Activity;
    r.E_ = round_decimal(r.En, 3);

    // Mean energy per shell per simulated alpha, and the same over all N of them.
    r.Avg_dE_dx.resize(kLayers);
    r.Avg_dE_dx_err.resize(kLayers);
    r.sphere.resize(kLayers);
    for (std::size_t k = 0; k < kLayers; ++k) {
        r.Avg_dE_dx[k] = m.per_alpha[k] / r.Activity;
        r.Avg_dE_dx_err[k] = std::sqrt(m.per_alpha_var[k]) / r.Activity;
        r.sphere[k] = r.Avg_dE_dx[k] * N;
    }

    const double palph = m.palpha_sum / entries;
    r.palph = palph >= 1 ? PlainValue{1.0, true} : PlainValue{palph, false};
    r.Prob_escape = PlainValue{m.escape_sum / r.Activity, false};

    r.E_max = *std::max_element(inventory.data_collector.begin(), inventory.data_collector.end());
    r.delt = reference::fuel_table().range(r.E_max);
    if (trace != nullptr) *trace << plain_number(r.E_max) << '\n';

    constexpr double pi = std::numbers::pi;
    r.Particle_Radius = R * units::cm_per_um;
    r.Volume = 4 * pi * std::pow(r.Particle_Radius, 3) / 3;
    r.Dose_volume = r.Volume * reference::shell_volume_fraction(r.delt, R);
    r.particle_mass = units::fuel_density * r.Volume;

    // Gy/s of the particle per MeV/(s g) in shell k, and of the flat layer over its surface.
    const double kg_per_um3 = units::water_density * 1e-12 * 1e-3;
    const double flat_kg = sphere::surface_layer_volume_um3(R) * kg_per_um3;
    const double standardised = units::joules_per_MeV * r.particle_mass / flat_kg;
    const std::vector<double> w = inverse_shell_masses(R);
    r.f_x.resize(kLayers);
    r.f_x_particle.resize(kLayers);
    r.Fixed_volume.resize(kLayers);
    r.f_x_particle_err.resize(kLayers);
    r.Fixed_volume_err.resize(kLayers);
    for (std::size_t k = 0; k < kLayers; ++k) {
        r.f_x[k] = m.rate[k] / r.Activity;
        r.Fixed_volume[k] = m.rate[k] * standardised;
        r.f_x_particle[k] = r.Fixed_volume[k] * w[k];
        const double err = std::sqrt(m.rate_var[k]);
        r.Fixed_volume_err[k] = err * standardised;
        r.f_x_particle_err[k] = r.Fixed_volume_err[k] * w[k];
    }
    // The times in which `number` alphas leave the particle, and 1 cm² of flat fuel.
    const double escapes_per_s = units::fuel_density * r.Activity * r.Volume * r.Prob_escape.value;
    r.real_time = escapes_per_s > 0 ? N / escapes_per_s : 0.0;
    r.lin_time = N / (units::fuel_density * r.Activity * (r.delt * units::cm_per_um) * 0.25);

    r.Tot = 0.0;
    for (const double v : r.Fixed_volume) r.Tot += v;
    r.fixed_v_tot_particle = 0.0;
    for (const double v : r.Fixed_volume) r.fixed_v_tot_particle += v * r.particle_mass;
    r.tot_particle = 0.0;
    for (const double v : r.f_x_particle) r.tot_particle += v;
    r.Avg = r.tot_particle / 300;
    r.Tot_err = std::sqrt(m.total_var) * standardised;
    r.fixed_v_tot_particle_err = r.Tot_err * r.particle_mass;
    r.tot_particle_err = std::sqrt(m.weighted_var) * standardised;
    r.Avg_err = r.tot_particle_err / 300;
}

// The report's dose rates, their profiles and their errors from Gy/s to Gy/h.
void convert_to_hours(SphericalReport& r) {
    for (double* v : {&r.Tot, &r.Avg, &r.tot_particle, &r.fixed_v_tot_particle, &r.Tot_err,
                      &r.Avg_err, &r.tot_particle_err, &r.fixed_v_tot_particle_err}) {
        *v = *v * 3600;
    }
    for (std::vector<double>* profile : {&r.Fixed_volume, &r.f_x_particle, &r.linear,
                                         &r.Fixed_volume_err, &r.f_x_particle_err, &r.linear_err}) {
        for (double& v : *profile) v = v * 3600;
    }
}

// The texts of the values and the three exports with their names.
void write_texts_and_exports(SphericalReport& r) {
    const std::string tail = plain_number(r.Radius) + "-Activity" + plain_number(r.Activity) +
                             "Av_E=" + plain_number(r.E_) + std::string(model_file_suffix(r.model));
    r.fixv = "FixedVol_R=" + tail;
    r.par = "Particle_R=" + tail;
    r.A_dE_dx = "Average_LET_R=" + tail;

    r.Tot_ = sci_notation(r.Tot, 3);
    r.Avg_ = sci_notation(r.Avg, 3);
    r.tot_particle_ = sci_notation(r.tot_particle, 3);
    r.fixed_v_tot_particle_ = sci_notation(r.fixed_v_tot_particle, 3);
    r.particle_mass_ = sci_notation(r.particle_mass, 3);
    r.Prob_escape_ = sci_notation(r.Prob_escape.value, 3);
    r.Activity_ = sci_notation(r.Activity, 3);

    r.x.resize(kLayers);
    r.dEdxsave.resize(kLayers);
    r.partic.resize(kLayers);
    r.useless.resize(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i) {
        r.x[i] = static_cast<double>(i) / 10.0;  // the double nearest to i / 10 μm
        r.dEdxsave[i] = {r.x[i], r.Avg_dE_dx[i]};
        r.partic[i] = {r.x[i], r.f_x_particle[i]};
        r.useless[i] = {r.x[i], r.Fixed_volume[i]};
    }
}

}  // namespace

std::optional<SphericalReport> compute_spherical(const Inventory& inventory,
                                                 const SphericalSetup& setup,
                                                 const ReportRunOptions& options) {
    std::ostream* trace = options.trace;
    if (trace != nullptr) {
        if (setup.radius_from_menu) *trace << setup.Radius << '\n';
        *trace << setup.Radius << '\n' << setup.number << '\n';
        *trace << setup.activity_unit_text << '\n';
    }

    SphericalReport r;
    r.Radius = setup.Radius;
    r.number = setup.number;
    r.unit = setup.unit;
    r.model = setup.model;
    const auto R = static_cast<double>(r.Radius);

    if (r.model == Model::fitted) {
        // Every total of the report is a constant times the inverse-square weighted sum of
        // `sphere`.
        std::vector<double> weights(kLayers);
        for (std::size_t l = 0; l < kLayers; ++l)
            weights[l] = l == 0 ? 1.0 : 1 / inverse_square(R, l);
        std::optional<SphericalRuns> runs = run_models(inventory, r, weights, options);
        if (!runs) return std::nullopt;
        derive_totals(r, std::move(*runs), weights, inventory, trace);
    } else {
        std::optional<ReferenceRuns> runs = run_reference_models(inventory, r, options);
        if (!runs) return std::nullopt;
        derive_reference_totals(r, std::move(*runs), inventory, trace);
    }
    if (r.unit == "Gy/h") convert_to_hours(r);
    write_texts_and_exports(r);
    return r;
}

SphericalTexts spherical_texts(const SphericalReport& r) {
    SphericalTexts t;
    const std::string dose_label = "Dose rate (" + r.unit + ")";
    t.title = "Full Report";
    t.save_button = "Save";

    t.legend = "R = " + plain_number(r.Radius);
    t.linear_legend = "Linear model";
    t.dEdx_x_label = "Distance from Interface (x) μm";
    t.dEdx_y_label = "dE/dx (MeV)";
    t.dEdx_title = "Average energy deposition per alpha";
    t.particle_x_label = "Distance from Interface μm";
    t.particle_y_label = dose_label;
    t.particle_title = "Dose rate profile per particle of UO₂";
    t.particle_y_format = "%1.0e";
    t.fixed_x_label = "Distance from Interface μm";
    t.fixed_y_label = dose_label;
    t.fixed_title = "Standardised dose rate profile for linear comparison";

    t.properties_title = "Properties";
    t.radius = "Particle Radius = " + plain_number(r.Radius) + "μm";
    t.fuel = "Fuel type = UO₂";
    t.energy = "Average Decay Energy =" + plain_number(r.E_) + " MeV";
    t.activity = "Total Activity = " + r.Activity_ + " Bqg⁻¹";
    t.density = "Density = " + plain_number(units::fuel_density) + "gcm⁻³";
    t.mass = "Particle Mass = " + r.particle_mass_ + "g";
    t.palph = "Probability of alpha escape = " + plain_number(r.palph);
    t.prob_escape =
        "Probability of alpha escape =" + r.Prob_escape_ + " \n (within decay depth)   ";

    t.dosimetry_title = "Dosimetry Results";
    t.infinite_heading = "Infinite body of water";
    t.total_per_gram = "Total Dose Rate per gram = " + r.Tot_ + " " + r.unit;
    t.total_per_particle =
        "Total Dose Rate per particle = " + r.fixed_v_tot_particle_ + " " + r.unit;
    t.diffusion_heading = "Diffusion layer";
    t.diffusion_shell = "(30μm thick spherical shell)";
    t.particle_dose = "Particle Dose Rate  = " + r.tot_particle_ + " " + r.unit;
    t.average_dose = "Average Dose Rate over diffusion layer = " + r.Avg_ + " " + r.unit;

    t.total_per_gram_error = relative_error_text(r.Tot, r.Tot_err);
    t.total_per_particle_error =
        relative_error_text(r.fixed_v_tot_particle, r.fixed_v_tot_particle_err);
    t.particle_dose_error = relative_error_text(r.tot_particle, r.tot_particle_err);
    t.average_dose_error = relative_error_text(r.Avg, r.Avg_err);
    // The total per particle is the total per gram times the particle's mass.
    t.convergence_hint = convergence_hint("the total dose rates per gram and per particle", r.Tot,
                                          r.Tot_err, r.number);

    t.radiolysis_title = std::string(kRadiolysisTitle);
    t.radiolysis_caption = std::string(kSphericalRadiolysisCaption);
    t.species_column = std::string(kSpeciesColumn);
    t.diffusion_rates = rates_column(r.tot_particle, kDiffusionLayerHeading);
    t.per_gram_rates = rates_column(r.Tot, kPerGramHeading);
    return t;
}

}  // namespace kelvarin
