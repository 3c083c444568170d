// The planar and crack report: model runs, totals, export and report texts.
#include "reports/planar_report.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ostream>
#include <span>
#include <utility>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/fitted/crack.hpp"
#include "model/fitted/planar.hpp"
#include "model/geometry/crack.hpp"
#include "model/geometry/planar.hpp"
#include "model/reference/crack.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/planar.hpp"
#include "model/run/batches.hpp"
#include "model/run/random.hpp"
#include "reports/diffusion_layer.hpp"
#include "reports/error_text.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

// Standard errors from variances, in place: a crack's profile may have millions of layers.
std::vector<double> square_roots(std::vector<double>&& variance) {
    // Each variance becomes its standard error in the same buffer. `variance` is an lvalue inside
    // the function even though it binds an rvalue, so the explicit move hands the buffer back
    // without copying it.
    for (double& v : variance) v = std::sqrt(v);
    return std::move(variance);
}

}  // namespace

// The fitted model's result is the profile itself; the reference model's result also carries more,
// and only its `dose` is kept.
std::vector<double> planar_run(Model model, double E, double A, std::int64_t number,
                               std::int64_t layers, const RunOptions& run) {
    if (model == Model::fitted) return fitted::planar_dose(E, A, number, layers, run);
    return reference::planar_dose(E, A, number, layers, run).dose;
}

// The two models lay a crack out in different numbers of slots, so every crack-sized buffer must
// take its length from here and not from the width alone.
std::int64_t crack_profile_slots(Model model, std::int64_t width) {
    return model == Model::fitted ? crack::slots(width) : reference::crack_layers(width);
}

// Non-crack geometries always get planar::kLayers slots. The crack width is assumed to give a
// non-negative slot count before the cast to size_t.
std::size_t profile_slots(const Geometry& geometry, Model model) {
    if (const auto* crack = std::get_if<CrackGeometry>(&geometry))
        return static_cast<std::size_t>(crack_profile_slots(model, crack->width_um));
    return static_cast<std::size_t>(planar::kLayers);  // a sphere's profiles have as many shells
}

std::vector<double> far_wall_run(Model model, double E, double A, std::int64_t number,
                                 std::int64_t width, const RunOptions& run) {
    if (model == Model::fitted) return fitted::crack_dose(E, A, number, width, run);
    return reference::crack_dose(E, A, number, width, reference::Wall::far, run).dose;
}

std::vector<double> near_wall_run(Model model, double E, double A, std::int64_t number,
                                  std::int64_t width, const RunOptions& run) {
    // The fitted model has no separate near-wall run: it reuses the planar profile, cut to as many
    // layers as the crack has slots.
    if (model == Model::fitted) return fitted::planar_dose(E, A, number, crack::slots(width), run);
    return reference::crack_dose(E, A, number, width, reference::Wall::near, run).dose;
}

// Every slot weighs 1 except that the fitted model zeroes one end slot: slot 0 for the far wall,
// the last slot for the near wall. For example, 5 slots with far=true gives {0,1,1,1,1}. The near
// case needs at least one slot, or slots - 1 wraps around.
std::vector<double> crack_water_slots(Model model, std::int64_t width, bool far) {
    const auto slots = static_cast<std::size_t>(crack_profile_slots(model, width));
    std::vector<double> water(slots, 1.0);
    if (model == Model::fitted) water[far ? 0 : slots - 1] = 0.0;
    return water;
}

namespace {

// The planar layers of the diffusion layer: 1 within 30 μm of the surface, 0 beyond.
std::vector<double> diffusion_layer(std::size_t layers) {
    // When `layers` is shorter than kDiffusionLayerSlots, every layer is inside the layer and all
    // become 1.
    std::vector<double> inner(layers, 0.0);
    std::fill_n(inner.begin(), std::min(layers, kDiffusionLayerSlots), 1.0);
    return inner;
}

double weighted_sum(const std::vector<double>& weights, const std::vector<double>& values) {
    // Only the common prefix of the two vectors counts, so a longer profile's extra layers are
    // ignored.
    double sum = 0.0;
    for (std::size_t k = 0; k < std::min(weights.size(), values.size()); ++k)
        sum += weights[k] * values[k];
    return sum;
}

// What the runs of a report give before anything is derived from them: the summed profiles in
// Gy/h and the variances of their layers and weighted totals. Each entry's runs (and each line's)
// are independent, so their variances add; the exact method's error bounds add as they are.
struct PlanarRunSums {
    // True for the exact method. The *_var fields then hold summed error bounds rather than
    // variances.
    bool exact = false;
    std::vector<double> fx, fx_var;  // the planar profile
    double Tot_var = 0.0;            // of Σ fx: the spread of the chunks' totals, not the layers'
    double Avg_var = 0.0;            // of Σ fx within 30 μm
    std::vector<double> fx_crack, fx_crack_var;  // the crack profile, both walls
    double crack_water = 0.0;                    // Σ of the crack's water slots
    double crack_water_var = 0.0;
    std::vector<double> Tot_by_entry, crack_by_entry;  // each entry's Σ fx and Σ of crack water
};

// One run of one line: its profile in Gy/h and its errors (standard errors of a Monte Carlo run,
// bounds of an exact one).
struct LineRun {
    std::vector<double> profile, layer_err;
    double total_err = 0.0;     // of Σ profile
    double weighted_err = 0.0;  // of Σ weights × profile
};

// Monte Carlo standard errors add in quadrature and exact bounds add linearly. For errors 3 and 4,
// error_of later gives sqrt(9+16)=5 for Monte Carlo but 7 for exact.
void add_error(double& acc, double err, bool exact) {
    acc += exact ? err : err * err;
}

void add_errors(std::vector<double>& acc, const std::vector<double>& errors, double w, bool exact) {
    const std::size_t n = std::min(acc.size(), errors.size());
    // The weight scales the error before squaring, so a Monte Carlo variance grows by w².
    for (std::size_t i = 0; i < n; ++i) add_error(acc[i], w * errors[i], exact);
}

double error_of(double acc, bool exact) {
    // This reverses add_error's accumulation: a square root for variances, and the bound as summed
    // for exact.
    return exact ? acc : std::sqrt(acc);
}

void add_weighted(std::vector<double>& sum, const std::vector<double>& profile, double w) {
    // The assert catches mismatched layer counts in debug builds. The min keeps release builds
    // inside both buffers.
    assert(profile.size() == sum.size());
    const std::size_t n = std::min(sum.size(), profile.size());
    for (std::size_t i = 0; i < n; ++i) sum[i] += w * profile[i];
}

// Adds one line's run, of weight w, of entry `entry` to `sums`.
void add_line_run(PlanarRunSums& sums, RunKind kind, std::size_t entry,
                  const std::vector<double>& weights, const LineRun& run, double w) {
    const bool exact = sums.exact;
    // Both far-wall and near-wall runs go into the same crack profile and water totals, so the two
    // walls add up.
    if (kind == RunKind::planar) {
        add_weighted(sums.fx, run.profile, w);
        add_errors(sums.fx_var, run.layer_err, w, exact);
        // The layers of one track are correlated: the total takes the spread of the chunks'
        // totals, not the sum of the layers' variances.
        add_error(sums.Tot_var, w * run.total_err, exact);
        add_error(sums.Avg_var, w * run.weighted_err, exact);
        // The entry's total is the plain sum over all layers, unlike Avg_var, which uses the
        // diffusion-layer weights.
        double total = 0.0;
        for (const double v : run.profile) total += v;
        sums.Tot_by_entry[entry] += w * total;
    } else {
        add_weighted(sums.fx_crack, run.profile, w);
        add_errors(sums.fx_crack_var, run.layer_err, w, exact);
        // In the crack branch the "water" total is the profile weighted by the water slots, so a
        // zeroed end slot drops out of it.
        const double water = weighted_sum(weights, run.profile);
        sums.crack_water += w * water;
        add_error(sums.crack_water_var, w * run.weighted_err, exact);
        sums.crack_by_entry[entry] += w * water;
    }
}

// The exact run of a planned run: every line at once, with its bounds.
LineRun exact_run(const PlannedRun& planned, const std::vector<double>& weights,
                  std::span<const AlphaLine> lines, double A, std::int64_t width) {
    // The planar exact profile is built on 1000 layers, matching the planar buffers that
    // run_plan_into sizes. Any run kind other than planar or far_wall is treated as the near wall.
    const reference::ExactProfile p =
        planned.kind == RunKind::planar
            ? reference::exact_planar_dose(lines, A, 1000)
            : reference::exact_crack_dose(
                  lines, A, width,
                  planned.kind == RunKind::far_wall ? reference::Wall::far : reference::Wall::near);
    LineRun run;
    // Layer bounds are added linearly to bound the total, the same way add_error treats exact
    // errors.
    for (const double e : p.dose_error) run.total_err += e;
    run.weighted_err = weighted_sum(weights, p.dose_error);
    run.profile = p.dose;
    run.layer_err = p.dose_error;
    return run;
}

// Runs `plan` and adds each run into `sums`; false when cancelled.
bool run_plan_into(const Study& study, const std::vector<PlannedRun>& plan,
                   const ReportRunOptions& options, PlanarRunSums& sums) {
    const std::uint64_t base_seed = report_seed(study);
    const auto* crack = std::get_if<CrackGeometry>(&study.geometry);
    const std::int64_t width = crack != nullptr ? crack->width_um : 0;
    // These weights are built once for 1000 planar layers. The crack weights are left empty when
    // the geometry has no crack, since only crack runs read them.
    const std::vector<double> inner = diffusion_layer(1000);
    const std::vector<double> far_water =
        crack != nullptr ? crack_water_slots(study.model, width, true) : std::vector<double>();
    const std::vector<double> near_water =
        crack != nullptr ? crack_water_slots(study.model, width, false) : std::vector<double>();
    // The method is fixed for the whole plan, so every run's errors accumulate the same way.
    sums.exact = method_of(study) == Method::exact;
    // The 1000 here must equal the layer count passed to planar_run and exact_planar_dose, or
    // add_weighted's assert fails.
    sums.fx.assign(1000, 0.0);
    sums.fx_var.assign(1000, 0.0);
    sums.Tot_by_entry.assign(study.entries.size(), 0.0);
    sums.crack_by_entry.assign(study.entries.size(), 0.0);
    if (crack != nullptr) {
        const auto slots = static_cast<std::size_t>(crack_profile_slots(study.model, width));
        sums.fx_crack.assign(slots, 0.0);
        sums.fx_crack_var.assign(slots, 0.0);
    }
    // Each run records its chunks; their spread is turned into variances at once and dropped.
    RunBatches batches;
    for (std::size_t index = 0; index < plan.size(); ++index) {
        const PlannedRun& planned = plan[index];
        const Entry& entry = study.entries[planned.entry];
        // Dereferencing is safe only because compute_planar asserts that every entry has an
        // activity.
        const double A = *entry_activity(entry);
        const std::vector<AlphaLine> lines = entry_lines(entry, study.model);
        const bool planar = planned.kind == RunKind::planar;
        const std::vector<double>& weights =
            planar ? inner : planned.kind == RunKind::far_wall ? far_water : near_water;
        if (sums.exact) {
            // Progress for an exact run is reported once per planned run, at fraction 0 before it
            // starts.
            if (options.progress) options.progress(index, 0.0);
            const LineRun run = exact_run(planned, weights, lines, A, width);
            // Cancellation is checked after each run. Returning false leaves `sums` partly filled,
            // and compute_planar then discards it.
            if (report_cancelled(options)) return false;
            add_line_run(sums, planned.kind, planned.entry, weights, run, 1.0);
            continue;
        }
        // Monte Carlo runs each alpha line of the entry separately. Each line gets its share of
        // the study's decays from line_decays, and its result is added with the line's weight.
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const double E = lines[j].E_MeV;
            const std::int64_t n = line_decays(study.decays, lines[j].weight, lines.size());
            // The batch recorder must carry the current run's slot weights before the run, so that
            // weighted_standard_error afterwards weighs its chunks the same way.
            batches.weights = {weights};
            const RunOptions run = line_run_options(
                record_batches(model_run_options(options, base_seed, planned, index), batches),
                options, index, j, lines.size());
            LineRun line;
            line.profile = planar ? planar_run(study.model, E, A, n, 1000, run)
                           : planned.kind == RunKind::far_wall
                               ? far_wall_run(study.model, E, A, n, width, run)
                               : near_wall_run(study.model, E, A, n, width, run);
            if (report_cancelled(options)) return false;
            line.weighted_err = weighted_standard_error(batches);
            // A total error is derived only for planar runs. The crack branch of add_line_run
            // never reads total_err.
            line.total_err = planar ? total_standard_error(batches) : 0.0;
            line.layer_err = layer_standard_errors(batches);
            add_line_run(sums, planned.kind, planned.entry, weights, line, lines[j].weight);
        }
    }
    return true;
}

// Every dose rate of the report from the runs' sums, in its unit.
void derive_dose_rates(PlanarReport& r, PlanarRunSums sums) {
    // `sums` is taken by value so its large buffers can be moved into the report rather than
    // copied.
    r.fx = std::move(sums.fx);
    r.fx_ = std::move(sums.fx_crack);
    const bool exact = sums.exact;
    // Exact bounds are kept as they are; Monte Carlo variances become standard errors in place.
    r.fx_err = exact ? std::move(sums.fx_var) : square_roots(std::move(sums.fx_var));
    r.fx_crack_err =
        exact ? std::move(sums.fx_crack_var) : square_roots(std::move(sums.fx_crack_var));
    r.Tot_err = error_of(sums.Tot_var, exact);
    r.crack_Tot = sums.crack_water;
    r.crack_Tot_err = error_of(sums.crack_water_var, exact);
    r.Tot_by_entry = std::move(sums.Tot_by_entry);
    r.crack_Tot_by_entry = std::move(sums.crack_by_entry);

    // Tot is recomputed from the summed profile. It is not taken from Tot_by_entry, but both add
    // the same weighted profiles.
    r.Tot = 0.0;
    for (const double v : r.fx) r.Tot += v;
    // The mean dose rate of the water within 30 μm: its layers have equal masses.
    const auto inner_layers = static_cast<double>(kDiffusionLayerSlots);
    // The layer weights pick out the first kDiffusionLayerSlots layers, and dividing by that count
    // gives their mean. The error is divided by the same count.
    r.Avg = weighted_sum(diffusion_layer(r.fx.size()), r.fx) / inner_layers;
    r.Avg_err = error_of(sums.Avg_var, exact) / inner_layers;
    if (r.crack == 1) {
        // The crack's mean divides its water total by 10 × width layers, so a 5 μm crack divides
        // by 50. For a report without a crack these fields are left as they were.
        const double crack_layers = 10.0 * static_cast<double>(r.width);
        r.crack_Avg = r.crack_Tot / crack_layers;
        r.crack_Avg_err = r.crack_Tot_err / crack_layers;
    }
    // The runs give Gy/h, so only "Gy/s" is converted, by dividing by 3600. Any other unit string
    // leaves every value in Gy/h.
    if (r.unit == "Gy/s") {
        for (double* v : {&r.Tot, &r.Tot_err, &r.Avg, &r.Avg_err, &r.crack_Tot, &r.crack_Tot_err,
                          &r.crack_Avg, &r.crack_Avg_err})
            *v = *v / 3600;
        for (auto* profile :
             {&r.fx, &r.fx_, &r.fx_err, &r.fx_crack_err, &r.Tot_by_entry, &r.crack_Tot_by_entry})
            for (double& v : *profile) v = v / 3600;
    }
}

}  // namespace

std::optional<PlanarReport> compute_planar(const Study& study, const ReportRunOptions& options) {
    // Without a given plan, the report runs the one that run_plan derives from the study.
    return compute_planar(study, run_plan(study), options);
}

std::optional<PlanarReport> compute_planar(const Study& study, const std::vector<PlannedRun>& plan,
                                           const ReportRunOptions& options) {
    // A history's emitters outside the catalogue are no user's entries: only the settings and
    // the activities are checked here.
    assert(validate_settings(study).empty());
    for ([[maybe_unused]] const Entry& e : study.entries) assert(entry_activity(e));
    PlanarReport r;
    r.number = study.decays;
    r.unit = study.unit;
    r.model = study.model;
    r.method = method_of(study);
    r.lines = emitted_lines(study);
    if (const auto* crack = std::get_if<CrackGeometry>(&study.geometry)) {
        r.crack = 1;
        r.width = crack->width_um;
    }
    PlanarRunSums sums;
    // A cancelled run gives no report at all, not a partial one.
    if (!run_plan_into(study, plan, options, sums)) return std::nullopt;
    derive_dose_rates(r, std::move(sums));

    // Activity and mean energy of the entries, summed in log order.
    double weighted = 0.0;
    r.Activity = 0.0;
    for (const Entry& e : study.entries) {
        const double A = *entry_activity(e);
        r.Activity += A;
        weighted += e.E_MeV * A;
    }
    // En is the activity-weighted mean energy. For example, 2 Bq at 5 MeV and 1 Bq at 8 MeV give
    // 18/3 = 6 MeV.
    r.En = weighted / r.Activity;
    // The rounded energy is the one shown in texts, in the legend and in `strin`.
    r.E_ = round_decimal(r.En, 2);

    // The pieces are joined with no separator between the activity and "AvgEnergy=". The model's
    // file suffix comes last.
    r.strin = std::string(r.crack == 1 ? "Crack_Activity=" : "Planar_Activity=") +
              plain_number(r.Activity) + "AvgEnergy=" + plain_number(r.E_) +
              std::string(model_file_suffix(r.model, r.method));
    return r;
}

double energy_flux(double sum_of_layer_dose_rates) {
    // Converts the summed layer dose rates into an energy flux, using the water mass per m² per μm
    // and the layer thickness dR.
    return sum_of_layer_dose_rates * units::water_kg_per_m2_um * planar::dR;
}

std::array<double, 8> planar_radiolysis(const PlanarReport& r) {
    // A crack report's radiolysis uses the crack's water total; a planar report uses the planar
    // total.
    return surface_radiolysis(energy_flux(r.crack == 1 ? r.crack_Tot : r.Tot));
}

// The shown profile and errors are always taken from the same geometry, crack or planar, so they
// match in length.
const std::vector<double>& shown_profile(const PlanarReport& report) {
    return report.crack == 1 ? report.fx_ : report.fx;
}

const std::vector<double>& shown_errors(const PlanarReport& report) {
    return report.crack == 1 ? report.fx_crack_err : report.fx_err;
}

std::vector<double> shown_distances(const PlanarReport& report) {
    std::vector<double> x(shown_profile(report).size());
    // Each slot's distance comes from slot_distance, so distances and dose values share one index.
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = slot_distance(t);
    return x;
}

ExportArray planar_export(const PlanarReport& report) {
    const std::vector<double>& shown = shown_profile(report);
    ExportArray rows(shown.size());
    // Each export row is a (distance, dose rate) pair for one slot of the shown profile.
    for (std::size_t t = 0; t < shown.size(); ++t) rows[t] = {slot_distance(t), shown[t]};
    return rows;
}

std::string method_text(Model model, Method method) {
    // The fitted model shows no method line; its empty text stands for "nothing to show".
    if (model == Model::fitted) return {};
    return method == Method::exact ? "Method = exact (quadrature)" : "Method = Monte Carlo";
}

std::string lines_text(Model model, const EmittedLines& lines) {
    if (model == Model::fitted) return {};
    // Gives, for example, "Alpha lines = 3 (catalogue energy: a, b)", with the catalogue energies
    // joined by commas.
    std::string text = "Alpha lines = " + std::to_string(lines.count());
    if (!lines.catalogue_energy.empty()) {
        text += " (catalogue energy:";
        for (std::size_t i = 0; i < lines.catalogue_energy.size(); ++i)
            text += (i == 0 ? " " : ", ") + lines.catalogue_energy[i];
        text += ")";
    }
    return text;
}

std::string error_text(Method method, double value, double err) {
    // Exact results show an absolute bound; Monte Carlo results show an error relative to the
    // value.
    return method == Method::exact ? bound_error_text(value, err) : relative_error_text(value, err);
}

PlanarTexts planar_texts(const PlanarReport& r) {
    PlanarTexts t;
    const bool exact = r.method == Method::exact;
    t.title = "Linear Report";
    t.save_button = "Save";
    t.properties_title = "Properties";
    t.energy = "Average Decay Energy = " + plain_number(r.E_) + " MeV";
    t.activity = "Activity = " + sci_notation(r.Activity, 3) + " Bqg⁻¹";
    t.density = "Density = " + plain_number(r.density) + " gcm⁻³";
    t.escape = "Probability of \n alpha escape = " + plain_number(kPlanarEscapeProbability);
    // An exact report simulates no decays, so the decay count is replaced by a note.
    t.decays = exact ? std::string("Exact expected profile \n (no decays simulated)")
                     : "Total no. of alpha \n decays simulated = " + plain_number(r.number) +
                           "\n (before scaling)";
    t.method = method_text(r.model, r.method);
    t.lines = lines_text(r.model, r.lines);
    t.dosimetry_title = "Dosimetry Results";
    // A crack report shows the crack's own values first and the flat surface's for comparison.
    const std::string flat = r.crack == 1 ? "Flat surface: " : "";
    t.total = flat + (r.crack == 1 ? "total" : "Total") + " dose rate from the interface = " +
              sci_notation(r.Tot, 3) + " " + r.unit;
    t.average = flat + (r.crack == 1 ? "average" : "Average") +
                " dose rate within the 30 μm from the interface = " + sci_notation(r.Avg, 3) +
                " " + r.unit;
    t.total_error = error_text(r.method, r.Tot, r.Tot_err);
    t.average_error = error_text(r.method, r.Avg, r.Avg_err);
    if (r.crack == 1) {
        t.crack_width = "Crack width = " + plain_number(r.width) + " μm";
        t.crack_name = "crack " + plain_number(r.width) + " μm";
        t.crack_total = "Total dose rate across the " + plain_number(r.width) +
                        " μm crack = " + sci_notation(r.crack_Tot, 3) + " " + r.unit;
        t.crack_average = "Average dose rate in the crack's water = " +
                          sci_notation(r.crack_Avg, 3) + " " + r.unit;
        t.crack_total_error = error_text(r.method, r.crack_Tot, r.crack_Tot_err);
        t.crack_average_error = error_text(r.method, r.crack_Avg, r.crack_Avg_err);
        t.convergence_hint = convergence_hint("the crack's total and average dose rates",
                                              r.crack_Tot, r.crack_Tot_err, r.number);
    } else {
        t.convergence_hint =
            convergence_hint("the total and average dose rates", r.Tot, r.Tot_err, r.number);
    }
    // The convergence hint is built for every report but cleared for exact ones, which do not
    // converge by sampling.
    if (exact) t.convergence_hint.clear();
    t.radiolysis_title = std::string(kRadiolysisTitle);
    t.radiolysis_caption = planar_radiolysis_caption(r.unit);
    t.species_column = std::string(kSpeciesColumn);
    t.rates_column = rates_column(planar_radiolysis(r));
    t.legend = "E=" + plain_number(r.E_) + "MeV";
    t.x_label = "Distance from Interface μm";
    t.y_label = "Dose rate (" + r.unit + ")";
    t.plot_title = "Dose rate profile";
    // Only crack plots start their y axis at zero.
    t.y_from_zero = r.crack == 1;
    return t;
}

}  // namespace kelvarin
