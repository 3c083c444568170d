// The planar and crack report: its model runs, what it derives from them, and the texts of the
// planar report window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/models.hpp"
#include "model/units.hpp"
#include "reports/csv_export.hpp"
#include "reports/report_run.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// The share of the alphas born within range that the planar model lets reach the water; the
/// planar report shows it as its escape probability.
inline constexpr double kPlanarEscapeProbability = 0.25;

/// The planar run of `model` for one emitter of E MeV at Activity Bq/g: the dose rate in Gy/h in
/// `layers` layers of 0.1 μm in front of a flat fuel surface.
std::vector<double> planar_run(Model model, double E, double Activity, std::int64_t decays,
                               std::int64_t layers, const RunOptions& run);

/// Slots of a crack profile of `width` μm: 10 × width + 1 points 0.1 μm apart in the fitted
/// model; one per water layer, 10 × width, in the reference model, whose tracks stop at the far
/// wall (a slot beyond it would always be empty).
std::int64_t crack_profile_slots(Model model, std::int64_t width);

/// The slots of a profile in `geometry`, known before any model runs: the 1000 layers of a
/// planar profile, the 1000 shells of each of a sphere's, crack_profile_slots(model, width) of a
/// crack's. A report's and a history's profiles alike.
std::size_t profile_slots(const Geometry& geometry, Model model);

/// The far wall's share of the dose rate across a crack of `width` μm, Gy/h on
/// crack_profile_slots(model, width) slots from the near wall: the fitted model's crack run, or the
/// reference model's far-wall run.
std::vector<double> far_wall_run(Model model, double E, double Activity, std::int64_t decays,
                                 std::int64_t width, const RunOptions& run);

/// 1 for each slot of a wall's crack profile (`far` or near) that lies in the crack's water, 0
/// for the others. The fitted model's profile has a point more than the crack has layers: its
/// near-wall run gives slot 10 × width the layer past the far wall, and its far-wall run gives
/// slot 0 the layer past the near wall, both in fuel. The reference model's slots are the
/// crack's layers.
std::vector<double> crack_water_slots(Model model, std::int64_t width, bool far);

/// The near wall's share on the same slots: the fitted model's planar run over them, or the
/// reference model's near-wall run, whose tracks stop at the far wall.
std::vector<double> near_wall_run(Model model, double E, double Activity, std::int64_t decays,
                                  std::int64_t width, const RunOptions& run);

/// Every value of a planar (or crack) report.
struct PlanarReport {
    std::int64_t number = 0;      ///< decays per model run
    std::string unit;             ///< "Gy/s" or "Gy/h"
    int crack = 0;                ///< 1: the plot and export show the crack profile
    Model model = Model::fitted;  ///< the transport model that made the report
    Method method = Method::mc;   ///< how it found its profiles
    EmittedLines lines;           ///< the alpha lines the model emitted for each entry
    std::int64_t width = 0;       ///< crack width, μm (crack reports)
    std::vector<double> fx;       ///< planar profile, 1000 layers of 0.1 μm, in `unit`
    std::vector<double> fx_;      ///< crack profile, crack_profile_slots(model, width) values, in
                                  ///< `unit`; empty unless crack
    double Activity = 0.0;        ///< total activity of the entries, Bq/g
    double En = 0.0;              ///< activity-weighted mean decay energy of the entries, MeV
    double E_ = 0.0;              ///< En rounded to 2 decimals, MeV
    double Tot = 0.0;             ///< sum of the planar profile's layer dose rates, in `unit`
    double Avg = 0.0;             ///< mean dose rate of the water within 30 μm, in `unit`
    /// Crack reports: the sum of the dose rates of the crack's water layers from both walls, and
    /// their mean, the mean dose rate of the crack's water, in `unit`; 0 unless crack.
    double crack_Tot = 0.0;
    double crack_Avg = 0.0;
    /// Each entry's share of Tot and of crack_Tot, in `unit`, in log order; they add up to the
    /// totals to rounding.
    std::vector<double> Tot_by_entry, crack_Tot_by_entry;
    double density = units::fuel_density;  ///< g/cm³
    std::string strin;  ///< name text of the export ("Planar_Activity=…AvgEnergy=…", "_ref" after
                        ///< it for the reference model)

    // Statistical standard errors (1σ) of the values above, in the same units, from the spread
    // of each model run's chunks; NaN where a run had fewer than two chunks (fewer than 2
    // decays). The exact method's are bounds on the quadrature's error instead.
    std::vector<double> fx_err;        ///< per layer of fx
    std::vector<double> fx_crack_err;  ///< per slot of fx_; empty unless crack
    double Tot_err = 0.0;              ///< of Tot, from the totals of the chunks
    double Avg_err = 0.0;              ///< of Avg, from the chunks' sums within 30 μm
    double crack_Tot_err = 0.0;        ///< of crack_Tot
    double crack_Avg_err = 0.0;        ///< of crack_Avg
};

/// The energy flux into the water, J m⁻² per unit time of the dose rates (W/m² for Gy/s), that a
/// sum of the dose rates of 0.1 μm water layers stands for: each layer holds 1e-4 kg per m².
double energy_flux(double sum_of_layer_dose_rates);

/// The radiolysis productions of a planar report per m² of fuel surface (of a crack report per
/// m² of crack, from both walls), mol m⁻² per unit time of its unit: G × the energy flux into
/// the water.
std::array<double, 8> planar_radiolysis(const PlanarReport& report);

/// Runs the model runs of `study` (a flat surface or a crack) and derives the report: the
/// planar model once per entry, and for a crack the far wall and then the near wall once per
/// entry (run_plan). From them the total (a sum of layer dose rates, which stands for the energy
/// flux into the water) and the mean dose rate of the water within 30 μm, and for a crack the
/// same of the crack's water. For the reference model the crack's two walls are its own
/// far-wall and near-wall runs, whose tracks stop at the opposite wall. Gives nothing only when
/// cancelled. `study` must have passed validate() (a history's, validate_settings(): its
/// emitters come from the decay data).
std::optional<PlanarReport> compute_planar(const Study& study, const ReportRunOptions& options);

/// The same with the runs of `plan` (entries and seeds), as a history runs each emitter: a run
/// the plan leaves out leaves its profile at 0.
std::optional<PlanarReport> compute_planar(const Study& study, const std::vector<PlannedRun>& plan,
                                           const ReportRunOptions& options);

/// The profile a planar report plots and exports: fx_ for a crack report, fx otherwise.
const std::vector<double>& shown_profile(const PlanarReport& report);

/// The errors of shown_profile: fx_crack_err for a crack report, fx_err otherwise.
const std::vector<double>& shown_errors(const PlanarReport& report);

/// Distance of slot t from the fuel surface (a crack's near wall), μm: the double nearest to
/// t / 10.
inline double slot_distance(std::size_t t) {
    return static_cast<double>(t) / 10.0;
}

/// The distances of every slot of shown_profile, μm.
std::vector<double> shown_distances(const PlanarReport& report);

/// The rows that Save exports: (slot_distance(t), shown_profile(report)[t]). Built when asked
/// for, so that a report of a crack of millions of layers does not hold them twice.
ExportArray planar_export(const PlanarReport& report);

/// Every text the planar report window shows, in one place for the window and its tests.
struct PlanarTexts {
    std::string title;             ///< "Linear Report"
    std::string save_button;       ///< "Save"
    std::string properties_title;  ///< "Properties"
    std::string energy;            ///< "Average Decay Energy = 5.48 MeV"
    std::string activity;          ///< "Activity = 5.000 x10⁸ Bqg⁻¹"
    std::string density;           ///< "Density = 10.97 gcm⁻³"
    std::string escape;            ///< "Probability of \n alpha escape = 0.25"
    std::string decays;  ///< "Total no. of alpha \n decays simulated = 1000\n (before scaling)"
    /// "Method = Monte Carlo" or "Method = exact (quadrature)"; empty for the fitted model.
    std::string method;
    /// "Alpha lines = 7" and, where an entry kept its catalogue energy for lack of lines,
    /// "(catalogue energy: Cf-254)"; empty for the fitted model.
    std::string lines;
    /// A crack report's geometry: "Crack width = 10 μm" under the properties' title, and
    /// "crack 10 μm" where the window's title and the plot's note name the model. Empty
    /// unless crack.
    std::string crack_width, crack_name;
    std::string dosimetry_title;  ///< "Dosimetry Results"
    std::string total;            ///< "Total dose rate from the interface = … Gy/s"
    std::string average;        ///< "Average dose rate within the 30 μm from the interface = …"
    /// A crack report's own values ("across the 10 μm crack", "in the crack's water"), shown
    /// first; total and average then name the flat surface's for comparison. Empty unless crack.
    std::string crack_total, crack_average, crack_total_error, crack_average_error;
    std::string total_error;    ///< relative error of Tot: "± 0.31 % (1σ, statistical)", or
                                ///< its bound for the exact method (bound_error_text)
    std::string average_error;  ///< relative error of Avg, the same text as total_error
    std::string convergence_hint;  ///< decays that would bring Tot below 1 %; empty if it is,
                                   ///< and for the exact method
    std::string radiolysis_title;  ///< "Radiolysis Rates"
    std::string radiolysis_caption;
    std::string species_column;
    std::string rates_column;  ///< rates for Tot, no heading
    std::string legend;        ///< "E=5.48MeV"
    std::string x_label;       ///< "Distance from Interface μm"
    std::string y_label;       ///< "Dose rate (Gy/s)"
    std::string plot_title;    ///< "Dose rate profile"
    bool y_from_zero = false;  ///< crack plot: the y axis starts at 0
};

/// "Method = exact (quadrature)" or "Method = Monte Carlo" for the reference model; empty for the
/// fitted model, which has only one method.
std::string method_text(Model model, Method method);

/// "Alpha lines = n" for the reference model, naming the entries that kept their catalogue
/// energy for lack of lines ("Alpha lines = 3 (catalogue energy: Cf-254)"); empty for the fitted
/// model.
std::string lines_text(Model model, const EmittedLines& lines);

/// The error text of a value of a report made with `method`: relative_error_text, or
/// bound_error_text for the exact method.
std::string error_text(Method method, double value, double err);

/// The texts of the planar report window for `report`.
PlanarTexts planar_texts(const PlanarReport& report);

}  // namespace kelvarin
