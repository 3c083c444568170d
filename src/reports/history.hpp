// The alpha dose rate over time after discharge: an inventory that decays with ingrowth, each of
// its alpha emitters followed by the model once, and the dose rates, their time integrals and
// the radiolysis they drive at any time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "inventory/decay.hpp"
#include "model/models.hpp"
#include "model/geometry/geometry.hpp"
#include "reports/report_run.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// What a history's model runs are: a study's settings without its entries, which the history
/// takes from the inventory's alpha emitters.
struct HistorySetup {
    Geometry geometry = PlanarGeometry{};  ///< with the crack's width or the particle's radius
    Model model = Model::fitted;
    std::int64_t decays = 1000;         ///< decays per model run
    std::string unit = "Gy/s";          ///< unit of the dose rates: "Gy/s" or "Gy/h"
    std::optional<std::uint64_t> seed;  ///< base seed; nothing: drawn from the system
    std::optional<Method> method;       ///< nothing: the model's default_method
};

/// The method a history of `setup` runs with: its own, or its model's default.
inline Method method_of(const HistorySetup& setup) {
    return setup.method.value_or(default_method(setup.model));
}

/// One line of the inventory at discharge: a nuclide of the decay data and its total activity.
struct HistoryEntry {
    std::string name;          ///< as in the decay data ("Am-241", "Pu-241")
    double activity_Bq_per_g;  ///< total activity at t = 0, Bq per gram of fuel
};

/// An alpha emitter that the history follows with the model, which the inventory holds at
/// discharge or grows in: a nuclide of the catalogue, or for the reference model any nuclide
/// that the decay data give alpha lines for (E_MeV then the lines' mean).
struct HistoryEmitter {
    std::size_t nuclide;  ///< index in decay_nuclides()
    std::string name;     ///< "Am-241"
    double E_MeV;         ///< mean alpha energy of the catalogue
};

/// An alpha emitter the history cannot follow (the fitted model: one the catalogue lacks; the
/// reference model: one without alpha lines in the decay data): named with its alpha rate at
/// one time, never left out unseen.
struct UnfollowedAlpha {
    std::string name;
    double rate_per_s_g;  ///< alphas per second per gram of fuel
};

/// What the history gives at one time after discharge.
struct HistoryPoint {
    double t_s = 0.0;
    std::vector<double> alpha_rates;     ///< per emitter, alphas per second per gram
    double total_alpha = 0.0;            ///< all alphas per second per gram, unfollowed ones too
    std::vector<double> profile;         ///< dose-rate profile in the setup's unit (see below)
    std::vector<double> profile_err;     ///< its standard error per slot
                                         ///< (both empty for HistoryParts::scalars)
    double Tot = 0.0, Tot_err = 0.0;     ///< total dose rate, as the report's (see below)
    std::vector<double> Tot_by_emitter;  ///< each emitter's share of Tot, in emitters() order
    /// Mean dose rate of the water within 30 μm of the surface (of a crack's water), as the
    /// report's
    double Avg = 0.0, Avg_err = 0.0;
    /// Energy flux into the water, J m⁻² per unit time: per m² of fuel surface (of crack; of the
    /// particle's surface)
    double energy_flux = 0.0, energy_flux_err = 0.0;
    /// G × Avg: concentration rates in the water that Avg averages over, μmol/L per unit time,
    /// in G_VALUES order
    std::array<double, 8> radiolysis{};
    /// Radiolysis products formed per m²: G × energy_flux, mol/m² per unit time.
    std::array<double, 8> surface_radiolysis{};
    std::vector<UnfollowedAlpha> unfollowed;  ///< alpha emitters without a catalogue energy
};

/// What the history gives between two times: every quantity of a HistoryPoint integrated exactly
/// over [t1, t2] (sums of exponentials, not trapezoids).
struct HistoryDose {
    double t1_s = 0.0, t2_s = 0.0;
    std::vector<double> dose_Gy;       ///< per slot of the profile, Gy
    std::vector<double> dose_err_Gy;   ///< its standard error (both empty for
                                       ///< HistoryParts::scalars)
    double Avg_Gy = 0.0;               ///< dose to the water that Avg averages over, Gy
    double energy_J_per_m2 = 0.0;      ///< energy into the water per m², J
    std::vector<double> alphas_per_g;  ///< per emitter, alphas per gram
    std::array<double, 8> radiolysis_umol_per_L{};  ///< ∫ G × Avg dt
    std::array<double, 8> surface_mol_per_m2{};     ///< ∫ of surface_radiolysis, mol/m²
};

/// What DoseHistory::at and between form: everything, or every value but the profiles, which
/// then stay empty (a table of many times needs only its scalars, and a crack's profiles may hold
/// millions of slots).
enum class HistoryParts { all, scalars };

class DoseHistory;

/// The dose-rate profile of a history at one time (or its dose over an interval), formed slot by
/// slot as it is read: it holds only the emitters' weights, so that profiles of any number of
/// times can be written out without one of them ever standing whole in memory. Each slot's value
/// is the same sum, in the same order, as the profile of DoseHistory::at, to the last bit.
class HistoryProfile {
  public:
    /// Slot k's value in the setup's unit: Σ over the emitters of weight × the emitter's profile
    /// at 1 Bq/g.
    double value(std::size_t k) const;
    /// Slot k's standard error: √(Σ weight² × the emitter's variance).
    double error(std::size_t k) const;
    /// The slots of the profile, as many as DoseHistory::distances().
    std::size_t size() const;

  private:
    friend class DoseHistory;
    HistoryProfile(const DoseHistory& history, std::vector<double> weights)
        : history_(&history), weights_(std::move(weights)) {}

    const DoseHistory* history_;
    std::vector<double> weights_;  ///< per emitter: its alpha rate (or alphas, for a dose)
};

/// The dose-rate history of an inventory. The dose rate is linear in each nuclide's alpha
/// activity, so each alpha emitter is followed by the model once, at an alpha activity of
/// 1 Bq/g, and the profile at any time is the sum of those profiles weighted by the emitters'
/// alpha rates: a history of any number of times costs one set of model runs. Standard errors
/// combine the same way, since the emitters' runs are independent.
///
/// Profiles and totals as the reports give them: the planar profile (1000 layers) for a planar
/// history; the crack profile for a crack, whose Tot sums its water layers' dose rates and
/// whose Avg is the mean dose rate of its water; the dose-rate profile per particle for a
/// sphere, whose Tot sums the standardised profile and whose Avg is the mean dose rate of the
/// water within 30 μm of the particle.
///
/// Seeds (history_run_plan): for planar and crack histories, an emitter that is the i-th entry at
/// discharge takes the very runs (and seeds) that a Solve of those entries with the same base
/// seed gives entry i, so the profile at t = 0 is that Solve's, to rounding; emitters that grow
/// in take later runs. A sphere history runs each emitter's own one-entry report (the first
/// emitter's with the base seed).
class DoseHistory {
  public:
    /// Runs the models for every alpha emitter of `entries`' chains and keeps what the times
    /// need. Refused (error text, nothing else): an empty or unknown entry list (as
    /// make_inventory refuses), an inventory without any catalogued alpha emitter, a setup that
    /// validate() refuses. Nothing when cancelled. Progress reports index plan().runs.
    static std::optional<DoseHistory> compute(std::span<const HistoryEntry> entries,
                                              const HistorySetup& setup,
                                              const ReportRunOptions& options, std::string* error);

    /// What a history of `entries` follows and runs: its emitters (the entries' own first) and
    /// its model runs in order, run r for emitter runs[r].entry (history_run_plan). Empty when
    /// the entries are refused.
    struct Plan {
        std::vector<HistoryEmitter> emitters;
        std::vector<PlannedRun> runs;
    };
    static Plan plan(std::span<const HistoryEntry> entries, const HistorySetup& setup);

    /// The values at `t_s` seconds after discharge (finite, ≥ 0); without the profile and its
    /// errors when `parts` is scalars.
    HistoryPoint at(double t_s, HistoryParts parts = HistoryParts::all) const;

    /// The profile at `t_s`, formed as it is read (the profile of at(t_s), bit for bit).
    HistoryProfile profile_at(double t_s) const;

    /// The values integrated over [t1_s, t2_s] (0 ≤ t1_s ≤ t2_s, finite); without the dose
    /// profile and its errors when `parts` is scalars.
    HistoryDose between(double t1_s, double t2_s, HistoryParts parts = HistoryParts::all) const;

    const HistorySetup& setup() const { return setup_; }
    const std::vector<HistoryEmitter>& emitters() const { return emitters_; }
    const DecayingInventory& inventory() const { return inventory_; }
    /// Distance of each slot of the profile, μm.
    const std::vector<double>& distances() const { return x_; }

  private:
    friend class HistoryProfile;

    // One emitter's report at an alpha activity of 1 Bq/g, in the setup's unit.
    struct UnitDose {
        std::vector<double> profile, profile_var;
        double Tot = 0.0, Tot_var = 0.0, Avg = 0.0, Avg_var = 0.0;
        double surface = 0.0, surface_var = 0.0;  // J per m² of surface per unit time
    };

    DoseHistory(DecayingInventory inventory, HistorySetup setup)
        : inventory_(std::move(inventory)), setup_(std::move(setup)) {}

    // Emitter e's report of its runs, `one` the study of that emitter alone; false when cancelled.
    bool add_emitter(std::size_t e, const Study& one, const std::vector<PlannedRun>& runs,
                     const ReportRunOptions& options);

    DecayingInventory inventory_;
    HistorySetup setup_;
    std::vector<HistoryEmitter> emitters_;
    std::vector<UnitDose> doses_;
    std::vector<double> x_;
};

/// The values of a history at a list of times: the columns' names and one row per time.
struct HistoryTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
};

/// The table of a history at `times_s` (ascending, each ≥ 0): "time_s", "time_y", the alpha
/// activity of each emitter ("alpha_Am-241", alphas per second per gram), "alpha_total"
/// (unfollowed emitters included), "Tot" in the setup's unit and its standard error, the mean
/// dose rate of the water within 30 μm ("mean_dose_rate_30um"; of a crack's water:
/// "mean_dose_rate_crack") and its standard error, the dose to that water since the first time
/// ("dose_30um_Gy", "dose_crack_Gy"), the energy flux into the water ("energy_flux", J m⁻² per
/// unit time) and the energy per m² since the first time ("energy_J_per_m2"), the concentration
/// rates in that water ("H2_umol_per_L_30um", … per unit time of the setup) and the products
/// formed per m² ("H2_mol_per_m2", … per unit time, and "H2_mol_per_m2_cumulative", …).
HistoryTable history_table(const DoseHistory& history, std::span<const double> times_s);

/// history_table as CSV text: a header line of the columns and one line per row, numbers as
/// shortest round-trip decimals, the same in every locale.
std::string history_csv(const DoseHistory& history, std::span<const double> times_s);

}  // namespace kelvarin
