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
#include "model/reference/crack.hpp"
#include "model/reference/planar.hpp"
#include "model/run/batches.hpp"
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
    const auto recorded = [&](RunOptions run) { return record_batches(std::move(run), batches); };

    r.fx.assign(1000, 0.0);
    std::vector<double> fx_var(1000, 0.0);
    double Tot_var = 0.0;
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
    }

    std::vector<double> fx_crack_var;
    if (r.crack == 1) {
        assert(r.width > 0);
        const std::int64_t layers = crack_profile_slots(r.model, r.width);
        r.fx_.assign(static_cast<std::size_t>(layers), 0.0);
        fx_crack_var.assign(static_cast<std::size_t>(layers), 0.0);
        // The far wall's share from the crack model, then the near wall's from fresh planar runs.
        for (const bool far : {true, false}) {
            const auto wall_run = far ? far_wall_run : near_wall_run;
            for (int i = 0; i < entries; ++i) {
                add_into(r.fx_,
                         wall_run(r.model, E(i), A(i), r.number, r.width,
                                  recorded(model_run_options(options, base_seed, run++,
                                                             far ? "Crack model" : "Planar model",
                                                             i + 1, entries))));
                if (report_cancelled(options)) return std::nullopt;
                add_squares(fx_crack_var, layer_standard_errors(batches));
            }
        }
    }
    r.fx_err = square_roots(std::move(fx_var));
    r.fx_crack_err = square_roots(std::move(fx_crack_var));
    r.Tot_err = std::sqrt(Tot_var);

    r.Activity = slot_sum(inventory.activity_collector);
    double weighted = 0.0;
    for (int i = 0; i < entries; ++i) weighted += E(i) * A(i);
    r.En = weighted / r.Activity;

    r.Tot = 0.0;
    for (const double v : r.fx) r.Tot += v;
    if (r.unit == "Gy/s") {
        r.Tot = r.Tot / 3600;
        for (double& v : r.fx) v = v / 3600;
        for (double& v : r.fx_) v = v / 3600;
        r.Tot_err = r.Tot_err / 3600;
        for (double& v : r.fx_err) v = v / 3600;
        for (double& v : r.fx_crack_err) v = v / 3600;
    }
    // Fixed divisor of the 30 μm average, although Tot sums all 1000 layers.
    r.Avg = r.Tot / 300;
    r.Avg_err = r.Tot_err / 300;
    r.E_ = round_decimal(r.En, 2);

    r.strin = std::string(r.crack == 1 ? "Crack_Activity=" : "Planar_Activity=") +
              plain_number(r.Activity) + "AvgEnergy=" + plain_number(r.E_) +
              std::string(model_file_suffix(r.model));
    return r;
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
    t.total = "Total dose rate from the interface = " + sci_notation(r.Tot, 3) + " " + r.unit;
    t.average =
        "Average dose rate within the 30 μm from the interface = " + sci_notation(r.Avg, 3) + " " +
        r.unit;
    t.total_error = relative_error_text(r.Tot, r.Tot_err);
    t.average_error = relative_error_text(r.Avg, r.Avg_err);
    // The average is a fixed share of the total and has its relative error.
    t.convergence_hint =
        convergence_hint("the total and average dose rates", r.Tot, r.Tot_err, r.number);
    t.radiolysis_title = std::string(kRadiolysisTitle);
    t.radiolysis_caption = std::string(kPlanarRadiolysisCaption);
    t.species_column = std::string(kSpeciesColumn);
    t.rates_column = rates_column(r.Tot);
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
