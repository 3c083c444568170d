// The spherical report: model runs, the per-particle and standardised profiles, escape
// probabilities, exports and report texts.
#include "reports/spherical_report.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <ostream>
#include <span>
#include <utility>

#include "inventory/catalogue.hpp"
#include "model/fitted/escape_probability.hpp"
#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/geometry/sphere.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/planar.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"
#include "model/run/batches.hpp"
#include "model/units.hpp"
#include "reports/diffusion_layer.hpp"
#include "reports/error_text.hpp"
#include "reports/planar_report.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

constexpr std::size_t kLayers = 1000;

double squared(double v) {
    return v * v;
}

}  // namespace

namespace {

// The report's weight sets over the shells, for the errors of its weighted totals.
enum WeightSet : std::size_t {
    kPerShellMass,  // surface layer mass / shell mass: Σ of the per-particle profile
    kWithin30um,    // 1 in the shells within 30 μm of the surface, 0 beyond
};

std::vector<std::vector<double>> weight_sets(double R) {
    std::vector<double> per_mass(kLayers), inner(kLayers, 0.0);
    const double flat = sphere::surface_layer_volume_um3(R);
    for (std::size_t k = 0; k < kLayers; ++k)
        per_mass[k] = flat / sphere::shell_volume_um3(R, static_cast<int>(k));
    std::fill_n(inner.begin(), kDiffusionLayerSlots, 1.0);
    return {per_mass, inner};
}

// What the model runs of a spherical report give, in one particle's terms, before anything is
// derived from them. Both models fill it from their own shell energies and escape rule.
struct ShellPowers {
    bool exact = false;           // the errors are the exact method's bounds, which add as they are
    std::vector<double> W;        // Σ over entries of the energy per second into each shell, J/s
    std::vector<double> W_var;    // its variance per shell
    double total_var = 0.0;       // variance of Σ_k W[k]
    std::array<double, 2> weighted_var{};  // variance of Σ_k g[k] W[k] for each WeightSet g
    std::vector<double> per_alpha;      // Σ over entries of activity × energy per alpha, MeV/μm
    std::vector<double> per_alpha_var;  // its variance per shell
    double escape_rate = 0.0;           // alphas per second leaving one particle
    double palpha_sum = 0.0;            // Σ over entries of the analytical escape probability
    int spheres = 0;                    // spherical runs, one per entry
    bool all_escape = true;             // every entry's alphas all leave the particle
    std::vector<double> linear;         // Σ over entries of the planar profiles, Gy/h
    std::vector<double> linear_var;     // its variance per layer
    std::vector<double> W_by_entry;     // Σ_k W[k] of each entry, J/s
    std::size_t entry = 0;              // the entry whose runs are being added

    explicit ShellPowers(std::size_t entries) : W_by_entry(entries, 0.0) {
        for (auto* v : {&W, &W_var, &per_alpha, &per_alpha_var, &linear, &linear_var})
            v->assign(kLayers, 0.0);
    }

    // Adds an error to a sum of variances (Monte Carlo) or of bounds (exact).
    void add_error(double& acc, double err) const { acc += exact ? err : squared(err); }
    double error_of(double acc) const { return exact ? acc : std::sqrt(acc); }

    // Adds one run: its shell values s, with errors err, the error of their sum total_err and
    // of their weighted sums weighted_err, stand for s × to_W watts.
    void add_power(const std::vector<double>& s, const std::vector<double>& err, double total_err,
                   const std::array<double, 2>& weighted_err, double to_W) {
        for (std::size_t k = 0; k < kLayers; ++k) {
            W[k] += s[k] * to_W;
            add_error(W_var[k], err[k] * to_W);
            W_by_entry[entry] += s[k] * to_W;
        }
        add_error(total_var, total_err * to_W);
        for (std::size_t set = 0; set < weighted_var.size(); ++set)
            add_error(weighted_var[set], weighted_err[set] * to_W);
    }

    // The same for a Monte Carlo run whose statistics are in `batches`.
    void add_power(const std::vector<double>& s, const std::vector<double>& err,
                   const RunBatches& batches, double to_W) {
        add_power(s, err, total_standard_error(batches),
                  {weighted_standard_error(batches, 0), weighted_standard_error(batches, 1)}, to_W);
    }

    // Adds one entry's energy per alpha: s × factor, with errors err × factor.
    void add_per_alpha(const std::vector<double>& s, const std::vector<double>& err,
                       double factor) {
        for (std::size_t k = 0; k < kLayers; ++k) {
            per_alpha[k] += s[k] * factor;
            add_error(per_alpha_var[k], err[k] * factor);
        }
    }
};

// Adds the planar run of one line of weight w, for the comparison with a flat surface, to
// m.linear.
void add_linear(ShellPowers& m, const std::vector<double>& profile, const std::vector<double>& err,
                double w) {
    assert(profile.size() == kLayers);
    for (std::size_t l = 0; l < std::min(kLayers, profile.size()); ++l)
        m.linear[l] += w * profile[l];
    for (std::size_t l = 0; l < std::min(kLayers, err.size()); ++l)
        m.add_error(m.linear_var[l], w * err[l]);
}

// Volume of the fitted model's dose volume: the outer shell of the particle `delta` μm thick,
// or the whole particle when R ≤ delta, cm³.
double fitted_dose_volume(double R, double delta) {
    constexpr double pi = std::numbers::pi;
    const double Particle_Radius = R * units::cm_per_um;
    const double Volume = 4 * pi * std::pow(Particle_Radius, 3) / 3;
    if (R <= delta) return Volume;
    return Volume - 4 * pi * std::pow(Particle_Radius - delta * units::cm_per_um, 3) / 3;
}

// The fitted model's spherical run of one entry (E MeV, A Bq/g), added to m. Its escape rule:
// each sample is one alpha leaving the particle, and alphas leave the outer shell within the
// decay depth at ρ A V_δ P per second, V_δ the dose volume and P the analytical escape
// probability. A sample's shell energies come from its deposits (the r_pos-weighted ones over
// the mean weight for R ≤ 50 μm).
void add_fitted_sphere(ShellPowers& m, const SphericalReport& r, double E, double A,
                       const fitted::SphericalRun& sphere, RunBatches& batches) {
    const auto R = static_cast<double>(r.Radius);
    const auto N = static_cast<double>(r.number);
    const bool weighted = R <= fitted::kWeightedUpTo;
    // The profile is a ratio to the mean weight; unweighted deposits are plain sums, whose
    // errors are those of the sums themselves.
    const std::vector<double> profile_err = layer_standard_errors(batches);
    if (!weighted) batches.drop_ratio();
    const double delta = UO2_range(E);
    const PlainValue P = fitted::palpha(R, E);
    m.palpha_sum += P.value;
    ++m.spheres;
    const double escapes = units::fuel_density * A * fitted_dose_volume(R, delta) * P.value;
    m.escape_rate += escapes;
    m.all_escape = m.all_escape && R <= delta / 2;
    // A shell value s is s × 0.1 MeV per sample. Avg_dE_dx keeps the profile per sample.
    m.add_power(weighted ? sphere.profile : sphere.shell_sums,
                weighted ? profile_err : layer_standard_errors(batches), batches,
                fitted_joules(sphere::shell_thickness / N) * escapes);
    m.add_per_alpha(sphere.profile, profile_err, A);
}

// One line's Monte Carlo sphere run of the reference model, with its statistics.
struct ReferenceLineRun {
    reference::SphereRun run;
    std::vector<double> err;               // per shell
    double total_err = 0.0;                // of Σ shell_MeV
    std::array<double, 2> weighted_err{};  // of its WeightSet sums
    double weight = 1.0;                   // alphas of this line per alpha decay
};

// The reference model's spherical runs of one entry's lines, added to m. Births fill the shell
// within reach of the surface, a share f of the particle's volume, so a line of weight w gives
// w × A × mass × f births per second, each leaving on average shell_MeV / births in each shell.
void add_reference_sphere(ShellPowers& m, const SphericalReport& r, double A,
                          const std::vector<ReferenceLineRun>& lines) {
    const auto R = static_cast<double>(r.Radius);
    double entry_escapes = 0.0;  // alphas per second leaving the particle from the entry
    for (const ReferenceLineRun& line : lines) {
        const double births_per_s = A * r.particle_mass * line.run.shell_fraction;
        const double escapes = static_cast<double>(line.run.tally.escapes);
        entry_escapes +=
            line.weight * (births_per_s * escapes / static_cast<double>(line.run.births));
    }
    m.escape_rate += entry_escapes;
    m.all_escape = false;
    double palpha = 0.0;
    for (const ReferenceLineRun& line : lines) {
        const auto N = static_cast<double>(line.run.births);
        const double births_per_s = A * r.particle_mass * line.run.shell_fraction;
        const double escapes = static_cast<double>(line.run.tally.escapes);
        m.add_power(line.run.shell_MeV, line.err, line.total_err, line.weighted_err,
                    line.weight * (units::joules_per_MeV * births_per_s / N));
        // Energy per escaping alpha over the shell thickness: dE/dx as the fitted model gives
        // it; the lines' energies over the entry's escapes.
        const double factor =
            lines.size() == 1 ? (escapes > 0 ? A / (escapes * sphere::shell_thickness) : 0.0)
                              : (entry_escapes > 0 ? A * line.weight * births_per_s / N /
                                                         (entry_escapes * sphere::shell_thickness)
                                                   : 0.0);
        m.add_per_alpha(line.run.shell_MeV, line.err, factor);
        palpha += line.weight * reference::analytic_escape_probability(line.run.delta, R);
    }
    m.palpha_sum += palpha;
    ++m.spheres;
}

// The exact sphere of one entry's lines, added to m: energies per decay anywhere in the
// particle, at A × mass decays per second.
void add_exact_sphere(ShellPowers& m, const SphericalReport& r, double A,
                      std::span<const AlphaLine> lines, const reference::ExactSphere& x,
                      const std::vector<std::vector<double>>& weights) {
    const auto R = static_cast<double>(r.Radius);
    const double decays_per_s = A * r.particle_mass;
    double total_err = 0.0;
    std::array<double, 2> weighted_err{};
    for (std::size_t k = 0; k < kLayers; ++k) {
        total_err += x.shell_error[k];
        for (std::size_t set = 0; set < weighted_err.size(); ++set)
            weighted_err[set] += weights[set][k] * x.shell_error[k];
    }
    m.add_power(x.shell_MeV, x.shell_error, total_err, weighted_err,
                units::joules_per_MeV * decays_per_s);
    m.escape_rate += decays_per_s * x.escape_probability;
    m.all_escape = false;
    m.add_per_alpha(
        x.shell_MeV, x.shell_error,
        x.escape_probability > 0 ? A / (x.escape_probability * sphere::shell_thickness) : 0.0);
    double palpha = 0.0;
    for (const AlphaLine& line : lines)
        palpha += line.weight * reference::analytic_escape_probability(
                                    reference::fuel_table().range(line.E_MeV), R);
    m.palpha_sum += palpha;
    ++m.spheres;
}

// The Monte Carlo runs of one planned run, line by line (an entry given by its energy, and
// every entry of the fitted model, has one line): adds them to m; false when cancelled.
bool run_mc_lines(ShellPowers& m, const Study& study, const SphericalReport& r,
                  const PlannedRun& planned, std::size_t index, const ReportRunOptions& options,
                  std::uint64_t base_seed, const std::vector<std::vector<double>>& weights) {
    const Entry& entry = study.entries[planned.entry];
    const double A = *entry_activity(entry);
    const std::vector<AlphaLine> lines = entry_lines(entry, study.model);
    const bool sphere = planned.kind == RunKind::sphere;
    RunBatches batches;
    std::vector<ReferenceLineRun> reference_lines;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const double E = lines[j].E_MeV;
        const std::int64_t n = line_decays(r.number, lines[j].weight, lines.size());
        batches.weights = sphere ? weights : std::vector<std::vector<double>>();
        const RunOptions run = line_run_options(
            record_batches(model_run_options(options, base_seed, planned, index), batches), options,
            index, j, lines.size());
        // A cancelled run's records are incomplete: it is dropped before anything reads them.
        if (!sphere) {
            const std::vector<double> profile =
                planar_run(study.model, E, A, n, static_cast<std::int64_t>(kLayers), run);
            if (report_cancelled(options)) return false;
            add_linear(m, profile, layer_standard_errors(batches), lines[j].weight);
        } else if (study.model == Model::fitted) {
            const fitted::SphericalRun result = fitted::spherical_run(r.Radius, n, E, run);
            if (report_cancelled(options)) return false;
            add_fitted_sphere(m, r, E, A, result, batches);
        } else {
            ReferenceLineRun line{reference::sphere_run(r.Radius, E, n, run), {}, 0.0, {}, 1.0};
            if (report_cancelled(options)) return false;
            line.err = layer_standard_errors(batches);
            line.total_err = total_standard_error(batches);
            line.weighted_err = {weighted_standard_error(batches, 0),
                                 weighted_standard_error(batches, 1)};
            line.weight = lines[j].weight;
            reference_lines.push_back(std::move(line));
        }
    }
    if (!reference_lines.empty()) add_reference_sphere(m, r, A, reference_lines);
    return true;
}

// Runs `plan`: the spherical runs, and the planar runs for the comparison with a flat surface;
// nothing when cancelled.
std::optional<ShellPowers> run_plan_into(const Study& study, const std::vector<PlannedRun>& plan,
                                         const SphericalReport& r,
                                         const ReportRunOptions& options) {
    const std::uint64_t base_seed = report_seed(study);
    const std::vector<std::vector<double>> weights = weight_sets(static_cast<double>(r.Radius));
    ShellPowers m(study.entries.size());
    m.exact = method_of(study) == Method::exact;
    for (std::size_t index = 0; index < plan.size(); ++index) {
        const PlannedRun& planned = plan[index];
        m.entry = planned.entry;
        if (!m.exact) {
            if (!run_mc_lines(m, study, r, planned, index, options, base_seed, weights))
                return std::nullopt;
            continue;
        }
        const Entry& entry = study.entries[planned.entry];
        const double A = *entry_activity(entry);
        const std::vector<AlphaLine> lines = entry_lines(entry, study.model);
        if (options.progress) options.progress(index, 0.0);
        if (planned.kind == RunKind::sphere) {
            const reference::ExactSphere x =
                reference::exact_sphere(lines, static_cast<double>(r.Radius));
            if (report_cancelled(options)) return std::nullopt;
            add_exact_sphere(m, r, A, lines, x, weights);
        } else {
            const reference::ExactProfile p = reference::exact_planar_dose(lines, A, kLayers);
            if (report_cancelled(options)) return std::nullopt;
            add_linear(m, p.dose, p.dose_error, 1.0);
        }
    }
    return m;
}

// The particle's size and mass.
void derive_particle(SphericalReport& r) {
    constexpr double pi = std::numbers::pi;
    r.Particle_Radius = static_cast<double>(r.Radius) * units::cm_per_um;
    r.Volume = 4 * pi * std::pow(r.Particle_Radius, 3) / 3;
    r.particle_mass = units::fuel_density * r.Volume;
}

// The properties of the entries, which do not depend on the runs; writes E_max to the trace.
void derive_properties(SphericalReport& r, const Study& study, std::ostream* trace) {
    const auto R = static_cast<double>(r.Radius);
    r.Activity = 0.0;
    r.E_max = 0.0;
    double weighted = 0.0;
    for (const Entry& e : study.entries) {
        const double A = *entry_activity(e);
        r.Activity += A;
        weighted += e.E_MeV * A;
        r.E_max = std::max(r.E_max, e.E_MeV);
    }
    // The reference model emits each line: its decay depth is that of the highest.
    for (const auto& lines : r.lines.by_entry)
        for (const AlphaLine& line : lines) r.E_max = std::max(r.E_max, line.E_MeV);
    r.En = weighted / r.Activity;
    r.E_ = round_decimal(r.En, 3);

    r.delt = r.model == Model::fitted ? UO2_range(r.E_max) : reference::fuel_table().range(r.E_max);
    if (trace != nullptr) *trace << plain_number(r.E_max) << '\n';
    r.Dose_volume = r.model == Model::fitted
                        ? fitted_dose_volume(R, r.delt)
                        : r.Volume * reference::shell_volume_fraction(r.delt, R);
}

// Every dose rate of the report in Gy/s (energies in W) from one particle's shell powers: each
// shell's dose rate is its energy rate over its water mass; the standardised profile lays the
// same energy rates over flat layers of the particle's surface.
void derive_dose_rates(SphericalReport& r, ShellPowers m) {
    const auto R = static_cast<double>(r.Radius);
    r.linear = std::move(m.linear);
    for (double& v : r.linear) v = v / units::seconds_per_hour;
    r.linear_err.resize(kLayers);
    for (std::size_t l = 0; l < kLayers; ++l)
        r.linear_err[l] = m.error_of(m.linear_var[l]) / units::seconds_per_hour;

    r.Avg_dE_dx.resize(kLayers);
    r.Avg_dE_dx_err.resize(kLayers);
    const auto N = static_cast<double>(r.number);
    for (std::size_t k = 0; k < kLayers; ++k) {
        // The fitted model's per-sample profile over the number of samples, as it always was.
        const double per_alpha = m.per_alpha[k] / r.Activity;
        r.Avg_dE_dx[k] = r.model == Model::fitted ? per_alpha / N : per_alpha;
        r.Avg_dE_dx_err[k] =
            m.error_of(m.per_alpha_var[k]) / r.Activity / (r.model == Model::fitted ? N : 1.0);
    }

    const double palph = m.palpha_sum / m.spheres;
    r.palph = palph > 1 || (palph == 1 && r.model == Model::reference) ? PlainValue{1.0, true}
                                                                        : PlainValue{palph, false};
    r.escape_rate = m.escape_rate;
    const double decays_per_s = r.Activity * r.particle_mass;
    r.Prob_escape = m.all_escape ? PlainValue{1.0, true}
                                 : PlainValue{m.escape_rate / decays_per_s, false};

    const double flat_kg = sphere::surface_layer_water_kg(R);
    r.f_x_particle.resize(kLayers);
    r.f_x_particle_err.resize(kLayers);
    r.Fixed_volume.resize(kLayers);
    r.Fixed_volume_err.resize(kLayers);
    double inner_kg = 0.0;
    double inner_W = 0.0;
    r.Tot = r.tot_particle = r.particle_power = 0.0;
    for (std::size_t k = 0; k < kLayers; ++k) {
        const double kg = sphere::shell_water_kg(R, static_cast<int>(k));
        const double err = m.error_of(m.W_var[k]);
        r.f_x_particle[k] = m.W[k] / kg;
        r.f_x_particle_err[k] = err / kg;
        r.Fixed_volume[k] = m.W[k] / flat_kg;
        r.Fixed_volume_err[k] = err / flat_kg;
        r.Tot += r.Fixed_volume[k];
        r.tot_particle += r.f_x_particle[k];
        r.particle_power += m.W[k];
        if (k < kDiffusionLayerSlots) {
            inner_kg += kg;
            inner_W += m.W[k];
        }
    }
    r.Avg = inner_W / inner_kg;
    r.particle_power_err = m.error_of(m.total_var);
    r.Tot_err = r.particle_power_err / flat_kg;
    r.tot_particle_err = m.error_of(m.weighted_var[kPerShellMass]) / flat_kg;
    r.Avg_err = m.error_of(m.weighted_var[kWithin30um]) / inner_kg;
    r.Tot_by_entry.clear();
    for (const double W : m.W_by_entry) r.Tot_by_entry.push_back(W / flat_kg);
}

// The report's dose rates, their profiles and their errors from Gy/s to Gy/h, and its energy
// rates from W to J/h.
void convert_to_hours(SphericalReport& r) {
    for (double* v : {&r.Tot, &r.Avg, &r.tot_particle, &r.particle_power, &r.Tot_err,
                      &r.Avg_err, &r.tot_particle_err, &r.particle_power_err}) {
        *v = *v * 3600;
    }
    for (std::vector<double>* profile :
         {&r.Fixed_volume, &r.f_x_particle, &r.linear, &r.Fixed_volume_err, &r.f_x_particle_err,
          &r.linear_err, &r.Tot_by_entry}) {
        for (double& v : *profile) v = v * 3600;
    }
}

// The texts of the values and the three exports with their names.
void write_texts_and_exports(SphericalReport& r) {
    const std::string tail = plain_number(r.Radius) + "-Activity" + plain_number(r.Activity) +
                             "Av_E=" + plain_number(r.E_) +
                             std::string(model_file_suffix(r.model, r.method));
    r.fixv = "FixedVol_R=" + tail;
    r.par = "Particle_R=" + tail;
    r.A_dE_dx = "Average_LET_R=" + tail;

    r.Tot_ = sci_notation(r.Tot, 3);
    r.Avg_ = sci_notation(r.Avg, 3);
    r.tot_particle_ = sci_notation(r.tot_particle, 3);
    r.particle_power_ = sci_notation(r.particle_power, 3);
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

std::optional<SphericalReport> compute_spherical(const Study& study,
                                                 const ReportRunOptions& options) {
    return compute_spherical(study, run_plan(study), options);
}

std::optional<SphericalReport> compute_spherical(const Study& study,
                                                 const std::vector<PlannedRun>& plan,
                                                 const ReportRunOptions& options) {
    // A history's emitters outside the catalogue are no user's entries: only the settings and
    // the activities are checked here.
    assert(validate_settings(study).empty());
    for ([[maybe_unused]] const Entry& e : study.entries) assert(entry_activity(e));
    SphericalReport r;
    r.Radius = std::get<SphereGeometry>(study.geometry).radius_um;
    r.number = study.decays;
    r.unit = study.unit;
    r.model = study.model;
    r.method = method_of(study);
    r.lines = emitted_lines(study);
    derive_particle(r);
    std::optional<ShellPowers> runs = run_plan_into(study, plan, r, options);
    if (!runs) return std::nullopt;
    derive_properties(r, study, options.trace);
    derive_dose_rates(r, std::move(*runs));
    if (r.unit == "Gy/h") convert_to_hours(r);
    write_texts_and_exports(r);
    return r;
}

std::array<double, 8> per_gram_radiolysis(const SphericalReport& r) {
    return radiolysis_rates(r.particle_power / r.particle_mass);
}

std::array<double, 8> per_area_radiolysis(const SphericalReport& r) {
    return surface_radiolysis(r.particle_power / sphere::surface_m2(static_cast<double>(r.Radius)));
}

SphericalTexts spherical_texts(const SphericalReport& r) {
    SphericalTexts t;
    const std::string dose_label = "Dose rate (" + r.unit + ")";
    t.title = "Full Report";
    t.save_button = "Save";

    t.legend = "R = " + plain_number(r.Radius);
    t.linear_legend = "Linear model";
    t.dEdx_x_label = "Distance from Interface (x) μm";
    t.dEdx_y_label = "dE/dx (MeV/μm)";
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
        "Total Dose Rate per particle = " + r.particle_power_ + " " + energy_rate_unit(r.unit);
    t.diffusion_heading = "Diffusion layer";
    t.diffusion_shell = "(30μm thick spherical shell)";
    t.particle_dose = "Particle Dose Rate  = " + r.tot_particle_ + " " + r.unit;
    t.average_dose = "Average Dose Rate over diffusion layer = " + r.Avg_ + " " + r.unit;

    t.method = method_text(r.model, r.method);
    t.lines = lines_text(r.model, r.lines);
    t.total_per_gram_error = error_text(r.method, r.Tot, r.Tot_err);
    t.total_per_particle_error = error_text(r.method, r.particle_power, r.particle_power_err);
    t.particle_dose_error = error_text(r.method, r.tot_particle, r.tot_particle_err);
    t.average_dose_error = error_text(r.method, r.Avg, r.Avg_err);
    // The energy rate per particle is the total per gram times a constant.
    if (r.method == Method::mc)
        t.convergence_hint = convergence_hint("the total dose rates per gram and per particle",
                                              r.Tot, r.Tot_err, r.number);

    t.radiolysis_title = std::string(kRadiolysisTitle);
    t.radiolysis_caption = std::string(kSphericalRadiolysisCaption);
    t.species_column = std::string(kSpeciesColumn);
    t.diffusion_rates = rates_column(r.Avg, diffusion_layer_heading(r.unit));
    t.per_gram_rates = rates_column(per_gram_radiolysis(r), per_gram_heading(r.unit));
    return t;
}

}  // namespace kelvarin
