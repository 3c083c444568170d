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

    const std::optional<std::int64_t> named = menu_radius(c->radius_text());
    SphericalSetup setup{named.value_or(c->geometry_value()),
                         static_cast<std::int64_t>(c->decay_value()) * 1000, c->dose_unit_text(),
                         c->unit_text(), named.has_value()};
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

    // Planar runs for the comparison with a flat surface, after all spherical runs.
    batches.weights.clear();
    m.linear.assign(kLayers, 0.0);
    m.linear_var.assign(kLayers, 0.0);
    for (int i = 0; i < entries; ++i) {
        const std::vector<double> profile = main::dose(
            E(i), A(i), r.number, static_cast<std::int64_t>(kLayers),
            recorded(model_run_options(options, base_seed, run++, "Planar model", i + 1, entries)));
        if (report_cancelled(options)) return std::nullopt;
        assert(profile.size() == kLayers);
        for (std::size_t l = 0; l < std::min(kLayers, profile.size()); ++l)
            m.linear[l] += profile[l];
        const std::vector<double> err = layer_standard_errors(batches);
        for (std::size_t l = 0; l < std::min(kLayers, err.size()); ++l)
            m.linear_var[l] += err[l] * err[l];
    }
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
                             "Av_E=" + plain_number(r.E_);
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
    const auto R = static_cast<double>(r.Radius);

    // Every total of the report is a constant times the inverse-square weighted sum of `sphere`.
    std::vector<double> weights(kLayers);
    for (std::size_t l = 0; l < kLayers; ++l) weights[l] = l == 0 ? 1.0 : 1 / inverse_square(R, l);

    std::optional<SphericalRuns> runs = run_models(inventory, r, weights, options);
    if (!runs) return std::nullopt;
    derive_totals(r, std::move(*runs), weights, inventory, trace);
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
