// Solve of the planar input window: validation, model runs, totals, export and report texts.
#include "reports/planar_report.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <ostream>
#include <utility>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/fitted/crack.hpp"
#include "model/fitted/planar.hpp"
#include "model/geometry/crack.hpp"
#include "model/geometry/planar.hpp"
#include "model/reference/crack.hpp"
#include "model/reference/planar.hpp"
#include "model/run/batches.hpp"
#include "reports/diffusion_layer.hpp"
#include "reports/error_text.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

constexpr const char* kNotLoggedMessage =
    "Error:  Make sure you 'log' a valid an input before running";
constexpr const char* kCrackWidthMessage = "  Error: Please select a Crack width > 0";

void add_into(std::vector<double>& sum, const std::vector<double>& profile) {
    assert(profile.size() == sum.size());
    const std::size_t n = std::min(sum.size(), profile.size());
    for (std::size_t i = 0; i < n; ++i) sum[i] += profile[i];
}

// The runs of the entries are independent, so their variances add: adds the squares of one
// run's per-layer standard errors to `variance`.
void add_squares(std::vector<double>& variance, const std::vector<double>& errors) {
    const std::size_t n = std::min(variance.size(), errors.size());
    for (std::size_t i = 0; i < n; ++i) variance[i] += errors[i] * errors[i];
}

// Standard errors from variances, in place: a crack's profile may have millions of layers.
std::vector<double> square_roots(std::vector<double>&& variance) {
    for (double& v : variance) v = std::sqrt(v);
    return std::move(variance);
}

}  // namespace

std::vector<double> planar_run(Model model, double E, double A, std::int64_t number,
                               std::int64_t layers, const RunOptions& run) {
    if (model == Model::fitted) return main::dose(E, A, number, layers, run);
    return reference::planar_dose(E, A, number, layers, run).dose;
}

std::int64_t crack_profile_slots(Model model, std::int64_t width) {
    return model == Model::fitted ? crack::slots(width) : reference::crack_layers(width);
}

std::vector<double> far_wall_run(Model model, double E, double A, std::int64_t number,
                                 std::int64_t width, const RunOptions& run) {
    if (model == Model::fitted) return maincrack::dose(E, A, number, width, run);
    return reference::crack_dose(E, A, number, width, reference::Wall::far, run).dose;
}

std::vector<double> near_wall_run(Model model, double E, double A, std::int64_t number,
                                  std::int64_t width, const RunOptions& run) {
    if (model == Model::fitted) return main::dose(E, A, number, crack::slots(width), run);
    return reference::crack_dose(E, A, number, width, reference::Wall::near, run).dose;
}

std::vector<double> crack_water_slots(Model model, std::int64_t width, bool far) {
    const auto slots = static_cast<std::size_t>(crack_profile_slots(model, width));
    std::vector<double> water(slots, 1.0);
    if (model == Model::fitted) water[far ? 0 : slots - 1] = 0.0;
    return water;
}

std::optional<PlanarSetup> validate_planar(const EntryLog& log, Dialogs& dialogs) {
    return validate_planar(log.controls(), log.inventory(), dialogs);
}

std::optional<PlanarSetup> validate_planar(const InputControls& controls,
                                           const Inventory& inventory, Dialogs& dialogs) {
    const InputControls* c = &controls;
    const char* message = logged_entries_error(*c, inventory, kNotLoggedMessage);
    if (message != nullptr) {
        dialogs.error(kInvalidInputTitle, message);
        return std::nullopt;
    }

    if (c->decay_value() < 1 || c->decay_value() > kMaxDecayThousands) {
        dialogs.error(kInvalidInputTitle, kDecaysMessage);
        return std::nullopt;
    }
    PlanarSetup setup{c->decay_value() * 1000, c->dose_unit_text(), c->crack_value(),
                      c->geometry_value()};
    setup.model = model_from_text(c->model_text()).value_or(Model::fitted);
    // The crack model has no profile for a crack without width.
    if (setup.crack == 1 && setup.width <= 0) {
        dialogs.error(kInvalidInputTitle, kCrackWidthMessage);
        return std::nullopt;
    }
    return setup;
}

namespace {

// The planar layers of the diffusion layer: 1 within 30 μm of the surface, 0 beyond.
std::vector<double> diffusion_layer(std::size_t layers) {
    std::vector<double> inner(layers, 0.0);
    std::fill_n(inner.begin(), std::min(layers, kDiffusionLayerSlots), 1.0);
    return inner;
}

double weighted_sum(const std::vector<double>& weights, const std::vector<double>& values) {
    double sum = 0.0;
    for (std::size_t k = 0; k < std::min(weights.size(), values.size()); ++k)
        sum += weights[k] * values[k];
    return sum;
}

// The crack profile from both walls' runs, far wall first, and the sum of the dose rates of the
// crack's water layers with its variance; false when cancelled.
bool run_crack(PlanarReport& r, const Inventory& inventory, const ReportRunOptions& options,
               std::uint64_t base_seed, std::uint64_t run, std::vector<double>& fx_crack_var,
               double& water_var) {
    const int entries = inventory.Iso_num;
    const std::int64_t layers = crack_profile_slots(r.model, r.width);
    r.fx_.assign(static_cast<std::size_t>(layers), 0.0);
    fx_crack_var.assign(static_cast<std::size_t>(layers), 0.0);
    r.crack_Tot = 0.0;
    RunBatches batches;
    // The far wall's share from the crack model, then the near wall's from fresh planar runs.
    for (const bool far : {true, false}) {
        const auto wall_run = far ? far_wall_run : near_wall_run;
        const std::vector<double> water = crack_water_slots(r.model, r.width, far);
        batches.weights = {water};
        for (int i = 0; i < entries; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            const std::vector<double> wall = wall_run(
                r.model, inventory.data_collector[slot], inventory.activity_collector[slot],
                r.number, r.width,
                record_batches(model_run_options(options, base_seed, run++,
                                                 far ? "Crack model" : "Planar model", i + 1,
                                                 entries),
                               batches));
            if (report_cancelled(options)) return false;
            add_into(r.fx_, wall);
            add_squares(fx_crack_var, layer_standard_errors(batches));
            r.crack_Tot += weighted_sum(water, wall);
            const double err = weighted_standard_error(batches);
            water_var += err * err;
        }
    }
    return true;
}

}  // namespace

std::optional<PlanarReport> compute_planar(const Inventory& inventory, const PlanarSetup& setup,
                                           const ReportRunOptions& options) {
    const std::uint64_t base_seed = report_seed(options);
    std::uint64_t run = 0;
    const int entries = inventory.Iso_num;
    const auto E = [&](int i) { return inventory.data_collector[static_cast<std::size_t>(i)]; };
    const auto A = [&](int i) { return inventory.activity_collector[static_cast<std::size_t>(i)]; };

    PlanarReport r;
    r.number = setup.number;
    r.unit = setup.unit;
    r.crack = setup.crack;
    r.width = setup.width;
    r.model = setup.model;

    // Each run records its chunks; their spread is turned into variances at once and dropped.
    RunBatches batches;
    const std::vector<double> inner = diffusion_layer(1000);
    batches.weights = {inner};
    const auto recorded = [&](RunOptions run) { return record_batches(std::move(run), batches); };

    r.fx.assign(1000, 0.0);
    std::vector<double> fx_var(1000, 0.0);
    double Tot_var = 0.0, Avg_var = 0.0;
    for (int i = 0; i < entries; ++i) {
        add_into(r.fx, planar_run(r.model, E(i), A(i), r.number, 1000,
                                  recorded(model_run_options(options, base_seed, run++,
                                                             "Planar model", i + 1, entries))));
        if (report_cancelled(options)) return std::nullopt;
        add_squares(fx_var, layer_standard_errors(batches));
        // The layers of one track are correlated: the total takes the spread of the chunks'
        // totals, not the sum of the layers' variances.
        const double total_err = total_standard_error(batches);
        Tot_var += total_err * total_err;
        const double inner_err = weighted_standard_error(batches);
        Avg_var += inner_err * inner_err;
    }

    std::vector<double> fx_crack_var;
    double crack_var = 0.0;
    if (r.crack == 1) {
        assert(r.width > 0);
        if (!run_crack(r, inventory, options, base_seed, run, fx_crack_var, crack_var))
            return std::nullopt;
    }
    r.fx_err = square_roots(std::move(fx_var));
    r.fx_crack_err = square_roots(std::move(fx_crack_var));
    r.Tot_err = std::sqrt(Tot_var);
    r.crack_Tot_err = std::sqrt(crack_var);

    r.Activity = slot_sum(inventory.activity_collector);
    double weighted = 0.0;
    for (int i = 0; i < entries; ++i) weighted += E(i) * A(i);
    r.En = weighted / r.Activity;

    r.Tot = 0.0;
    for (const double v : r.fx) r.Tot += v;
    // The mean dose rate of the water within 30 μm: its layers have equal masses.
    r.Avg = weighted_sum(inner, r.fx) / static_cast<double>(kDiffusionLayerSlots);
    r.Avg_err = std::sqrt(Avg_var) / static_cast<double>(kDiffusionLayerSlots);
    if (r.crack == 1) {
        const double crack_layers = 10.0 * static_cast<double>(r.width);
        r.crack_Avg = r.crack_Tot / crack_layers;
        r.crack_Avg_err = r.crack_Tot_err / crack_layers;
    }
    if (r.unit == "Gy/s") {
        for (double* v : {&r.Tot, &r.Tot_err, &r.Avg, &r.Avg_err, &r.crack_Tot, &r.crack_Tot_err,
                          &r.crack_Avg, &r.crack_Avg_err})
            *v = *v / 3600;
        for (auto* profile : {&r.fx, &r.fx_, &r.fx_err, &r.fx_crack_err})
            for (double& v : *profile) v = v / 3600;
    }
    r.E_ = round_decimal(r.En, 2);

    r.strin = std::string(r.crack == 1 ? "Crack_Activity=" : "Planar_Activity=") +
              plain_number(r.Activity) + "AvgEnergy=" + plain_number(r.E_) +
              std::string(model_file_suffix(r.model));
    return r;
}

double energy_flux(double sum_of_layer_dose_rates) {
    return sum_of_layer_dose_rates * units::water_kg_per_m2_um * planar::dR;
}

std::array<double, 8> planar_radiolysis(const PlanarReport& r) {
    return surface_radiolysis(energy_flux(r.crack == 1 ? r.crack_Tot : r.Tot));
}

const std::vector<double>& shown_profile(const PlanarReport& report) {
    return report.crack == 1 ? report.fx_ : report.fx;
}

const std::vector<double>& shown_errors(const PlanarReport& report) {
    return report.crack == 1 ? report.fx_crack_err : report.fx_err;
}

std::vector<double> shown_distances(const PlanarReport& report) {
    std::vector<double> x(shown_profile(report).size());
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = slot_distance(t);
    return x;
}

ExportArray planar_export(const PlanarReport& report) {
    const std::vector<double>& shown = shown_profile(report);
    ExportArray rows(shown.size());
    for (std::size_t t = 0; t < shown.size(); ++t) rows[t] = {slot_distance(t), shown[t]};
    return rows;
}

PlanarTexts planar_texts(const PlanarReport& r) {
    PlanarTexts t;
    t.title = "Linear Report";
    t.save_button = "Save";
    t.properties_title = "Properties";
    t.energy = "Average Decay Energy = " + plain_number(r.E_) + " MeV";
    t.activity = "Activity = " + sci_notation(r.Activity, 3) + " Bqg⁻¹";
    t.density = "Density = " + plain_number(r.density) + " gcm⁻³";
    t.escape = "Probability of \n alpha escape = " + plain_number(kPlanarEscapeProbability);
    t.decays = "Total no. of alpha \n decays simulated = " + plain_number(r.number) +
               "\n (before scaling)";
    t.dosimetry_title = "Dosimetry Results";
    // A crack report shows the crack's own values first and the flat surface's for comparison.
    const std::string flat = r.crack == 1 ? "Flat surface: " : "";
    t.total = flat + (r.crack == 1 ? "total" : "Total") + " dose rate from the interface = " +
              sci_notation(r.Tot, 3) + " " + r.unit;
    t.average = flat + (r.crack == 1 ? "average" : "Average") +
                " dose rate within the 30 μm from the interface = " + sci_notation(r.Avg, 3) +
                " " + r.unit;
    t.total_error = relative_error_text(r.Tot, r.Tot_err);
    t.average_error = relative_error_text(r.Avg, r.Avg_err);
    if (r.crack == 1) {
        t.crack_width = "Crack width = " + plain_number(r.width) + " μm";
        t.crack_name = "crack " + plain_number(r.width) + " μm";
        t.crack_total = "Total dose rate across the " + plain_number(r.width) +
                        " μm crack = " + sci_notation(r.crack_Tot, 3) + " " + r.unit;
        t.crack_average = "Average dose rate in the crack's water = " +
                          sci_notation(r.crack_Avg, 3) + " " + r.unit;
        t.crack_total_error = relative_error_text(r.crack_Tot, r.crack_Tot_err);
        t.crack_average_error = relative_error_text(r.crack_Avg, r.crack_Avg_err);
        t.convergence_hint = convergence_hint("the crack's total and average dose rates",
                                              r.crack_Tot, r.crack_Tot_err, r.number);
    } else {
        t.convergence_hint =
            convergence_hint("the total and average dose rates", r.Tot, r.Tot_err, r.number);
    }
    t.radiolysis_title = std::string(kRadiolysisTitle);
    t.radiolysis_caption = planar_radiolysis_caption(r.unit);
    t.species_column = std::string(kSpeciesColumn);
    t.rates_column = rates_column(planar_radiolysis(r));
    t.legend = "E=" + plain_number(r.E_) + "MeV";
    t.x_label = "Distance from Interface μm";
    t.y_label = "Dose rate (" + r.unit + ")";
    t.plot_title = "Dose rate profile";
    t.y_from_zero = r.crack == 1;
    return t;
}

void write_activity_unit_line(const EntryLog& log, std::ostream& console) {
    console << log.controls().unit_text() << '\n';
}

}  // namespace kelvarin
