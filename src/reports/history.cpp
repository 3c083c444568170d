// The dose-rate history of a decaying inventory: one set of model runs, weighted by the alpha
// rates at any time or integrated over any interval.
#include "reports/history.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <utility>

#include "common/number_text.hpp"
#include "inventory/alpha_lines.hpp"
#include "inventory/alpha_rates.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/decay_data.hpp"
#include "model/geometry/sphere.hpp"
#include "model/run/batches.hpp"
#include "model/run/random.hpp"
#include "model/units.hpp"
#include "reports/diffusion_layer.hpp"
#include "reports/planar_report.hpp"
#include "reports/radiolysis.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {
namespace {

// Unit of the dose rates in seconds: Gy/h stands for 3600 s.
double unit_seconds(const std::string& unit) {
    return unit == "Gy/h" ? units::seconds_per_hour : 1.0;
}

// The nuclides that follow from `start` through any branch, `start` included.
std::vector<bool> reachable(const std::vector<double>& initial) {
    const auto nuclides = decay_nuclides();
    std::vector<bool> seen(nuclides.size(), false);
    std::vector<std::size_t> todo;
    for (std::size_t n = 0; n < initial.size(); ++n) {
        if (initial[n] > 0) {
            seen[n] = true;
            todo.push_back(n);
        }
    }
    while (!todo.empty()) {
        const std::size_t n = todo.back();
        todo.pop_back();
        for (const DecayBranch& b : nuclides[n].branches) {
            if (b.daughter == kNoDaughter || seen[b.daughter]) continue;
            seen[b.daughter] = true;
            todo.push_back(b.daughter);
        }
    }
    return seen;
}

struct Emitters {
    std::vector<HistoryEmitter> list;
    std::size_t entries = 0;  // the first emitters are entries at discharge, in entry order
};

// The mean energy of `lines`, MeV.
double mean_energy(const std::vector<AlphaLine>& lines) {
    double E = 0.0;
    for (const AlphaLine& line : lines) E += line.weight * line.E_MeV;
    return E;
}

// The emitters of `initial`'s chains that `model` follows: the entries' alpha emitters in entry
// order, then those that grow in, in the order of the decay data. The fitted model follows the
// catalogue's emitters; the reference model also every other alpha emitter that the decay data
// give lines for.
Emitters emitters_of(std::span<const HistoryEntry> entries, const std::vector<double>& initial,
                     Model model) {
    const auto nuclides = decay_nuclides();
    Emitters e;
    std::vector<bool> taken(nuclides.size(), false);
    const auto take = [&](std::size_t n) {
        if (taken[n] || !(nuclides[n].alpha_ratio > 0)) return;
        const std::string name(nuclides[n].name);
        if (const std::optional<std::size_t> cat = catalogue_entry(n)) {
            taken[n] = true;
            e.list.push_back({n, name, NUCLIDES[*cat].E_MeV});
            return;
        }
        if (model != Model::reference) return;
        const std::vector<AlphaLine> lines = alpha_lines(name);
        if (lines.empty()) return;
        taken[n] = true;
        e.list.push_back({n, name, mean_energy(lines)});
    };
    for (const HistoryEntry& entry : entries) {
        if (const auto n = find_nuclide_ignoring_case(entry.name)) take(*n);
    }
    e.entries = e.list.size();
    const std::vector<bool> seen = reachable(initial);
    for (std::size_t n = 0; n < nuclides.size(); ++n)
        if (seen[n]) take(n);
    return e;
}

std::optional<DecayingInventory> inventory_of(std::span<const HistoryEntry> entries,
                                              std::string* error) {
    std::vector<InitialActivity> lines;
    for (const HistoryEntry& e : entries) lines.push_back({e.name, e.activity_Bq_per_g});
    CheckedInventory checked = make_inventory(lines);
    if (!checked.inventory && error != nullptr) *error = checked.error;
    return std::move(checked.inventory);
}

double squared(double v) {
    return v * v;
}

// The emitters' runs are independent: Monte Carlo variances add with the squares of the
// weights. The exact method's bounds add with the weights themselves.
double stored_error(double err, bool exact) {
    return exact ? err : squared(err);
}

double weighted_spread(double w, double v, bool exact) {
    return exact ? std::abs(w) * v : w * w * v;
}

double error_from(double acc, bool exact) {
    return exact ? acc : std::sqrt(acc);
}

// The study of the emitters, each at an alpha activity of 1 Bq/g: a catalogue nuclide by its
// isotope text; another (the reference model's, which has lines) by its name in the decay data,
// from which the reference model takes its lines.
Study emitters_study(const std::vector<HistoryEmitter>& emitters, const HistorySetup& setup) {
    Study study;
    study.geometry = setup.geometry;
    study.model = setup.model;
    study.method = setup.method;
    study.decays = setup.decays;
    study.seed = setup.seed;
    study.unit = setup.unit;
    for (const HistoryEmitter& e : emitters) {
        const auto text = isotope_text_of(e.name);
        study.entries.push_back({text ? std::string(*text) : e.name, e.E_MeV, 1.0, "Bqg⁻¹"});
    }
    return study;
}

}  // namespace

DoseHistory::Plan DoseHistory::plan(std::span<const HistoryEntry> entries,
                                    const HistorySetup& setup) {
    Plan plan;
    std::string error;
    const std::optional<DecayingInventory> inventory = inventory_of(entries, &error);
    if (!inventory) return plan;
    const Emitters e = emitters_of(entries, inventory->initial_activities(), setup.model);
    plan.emitters = e.list;
    plan.runs = history_run_plan(kind_of(setup.geometry), e.entries, e.list.size() - e.entries);
    return plan;
}

std::optional<DoseHistory> DoseHistory::compute(std::span<const HistoryEntry> entries,
                                                const HistorySetup& setup,
                                                const ReportRunOptions& options,
                                                std::string* error) {
    std::optional<DecayingInventory> inventory = inventory_of(entries, error);
    if (!inventory) return std::nullopt;
    const Plan plan = DoseHistory::plan(entries, setup);
    if (plan.emitters.empty()) {
        if (error != nullptr)
            *error =
                "none of the entries' nuclides, nor any that grows from them, is an alpha "
                "emitter of the catalogue";
        return std::nullopt;
    }
    const Study study = emitters_study(plan.emitters, setup);
    // The emitters come from the decay data, not from a user: only the settings can be refused.
    if (const std::vector<Refusal> refusals = validate_settings(study); !refusals.empty()) {
        if (error != nullptr) *error = refusal_text(refusals.front());
        return std::nullopt;
    }
    DoseHistory h(std::move(*inventory), setup);
    h.emitters_ = plan.emitters;
    h.doses_.resize(plan.emitters.size());
    // Each emitter is a report of its own, of its runs in the history's plan: the report's one
    // derivation of every value, at 1 Bq/g.
    for (std::size_t e = 0; e < plan.emitters.size(); ++e) {
        Study one = study;
        one.entries = {study.entries[e]};
        std::vector<PlannedRun> runs;
        std::vector<std::size_t> index;
        for (std::size_t i = 0; i < plan.runs.size(); ++i) {
            if (plan.runs[i].entry != e) continue;
            runs.push_back(plan.runs[i]);
            runs.back().entry = 0;
            index.push_back(i);
        }
        ReportRunOptions own = options;
        if (options.progress) {
            own.progress = [progress = options.progress, index](std::size_t run, double fraction) {
                progress(index[run], fraction);
            };
        }
        if (!h.add_emitter(e, one, runs, own)) return std::nullopt;
    }
    assert(h.x_.size() == profile_slots(setup.geometry, setup.model));
    return h;
}

double HistoryProfile::value(std::size_t k) const {
    double sum = 0.0;
    for (std::size_t e = 0; e < weights_.size(); ++e)
        sum += weights_[e] * history_->doses_[e].profile[k];
    return sum;
}

double HistoryProfile::error(std::size_t k) const {
    const bool exact = method_of(history_->setup_) == Method::exact;
    double var = 0.0;
    for (std::size_t e = 0; e < weights_.size(); ++e)
        var += weighted_spread(weights_[e], history_->doses_[e].profile_var[k], exact);
    return error_from(var, exact);
}

std::size_t HistoryProfile::size() const {
    return history_->x_.size();
}

bool DoseHistory::add_emitter(std::size_t e, const Study& one,
                              const std::vector<PlannedRun>& runs,
                              const ReportRunOptions& options) {
    UnitDose& d = doses_[e];
    const bool exact = method_of(setup_) == Method::exact;
    if (kind_of(setup_.geometry) == GeometryKind::sphere) {
        const std::optional<SphericalReport> r = compute_spherical(one, runs, options);
        if (!r || report_cancelled(options)) return false;
        d.profile = r->f_x_particle;
        d.profile_var.resize(d.profile.size());
        for (std::size_t k = 0; k < d.profile.size(); ++k)
            d.profile_var[k] = stored_error(r->f_x_particle_err[k], exact);
        d.Tot = r->Tot;
        d.Tot_var = stored_error(r->Tot_err, exact);
        d.Avg = r->Avg;
        d.Avg_var = stored_error(r->Avg_err, exact);
        // The particle's energy per m² of its surface.
        const double area = sphere::surface_m2(
            static_cast<double>(std::get<SphereGeometry>(setup_.geometry).radius_um));
        d.surface = r->particle_power / area;
        d.surface_var = stored_error(r->particle_power_err / area, exact);
        if (x_.empty()) x_ = r->x;
        return true;
    }
    const std::optional<PlanarReport> r = compute_planar(one, runs, options);
    if (!r || report_cancelled(options)) return false;
    const bool crack = r->crack == 1;
    d.profile = shown_profile(*r);
    const std::vector<double>& err = shown_errors(*r);
    d.profile_var.resize(d.profile.size());
    for (std::size_t k = 0; k < d.profile.size(); ++k)
        d.profile_var[k] = stored_error(err[k], exact);
    // A crack's history follows the crack's own values, as its report shows them.
    d.Tot = crack ? r->crack_Tot : r->Tot;
    d.Tot_var = stored_error(crack ? r->crack_Tot_err : r->Tot_err, exact);
    d.Avg = crack ? r->crack_Avg : r->Avg;
    d.Avg_var = stored_error(crack ? r->crack_Avg_err : r->Avg_err, exact);
    d.surface = energy_flux(d.Tot);
    d.surface_var = exact ? energy_flux(d.Tot_var) : squared(energy_flux(std::sqrt(d.Tot_var)));
    if (x_.empty()) x_ = shown_distances(*r);
    return true;
}

namespace {

// The emitters' alpha rates (or alpha counts) from every nuclide's activities (or integrals).
std::vector<double> emitter_rates(const std::vector<HistoryEmitter>& emitters,
                                  const std::vector<double>& activities) {
    const auto nuclides = decay_nuclides();
    std::vector<double> rates(emitters.size());
    for (std::size_t e = 0; e < emitters.size(); ++e) {
        const std::size_t n = emitters[e].nuclide;
        rates[e] = activities[n] * nuclides[n].alpha_ratio;
    }
    return rates;
}

}  // namespace

HistoryProfile DoseHistory::profile_at(double t_s) const {
    assert(std::isfinite(t_s) && t_s >= 0);
    return {*this, emitter_rates(emitters_, inventory_.activities(t_s))};
}

HistoryPoint DoseHistory::at(double t_s, HistoryParts parts) const {
    assert(std::isfinite(t_s) && t_s >= 0);
    HistoryPoint p;
    p.t_s = t_s;
    const std::vector<double> activities = inventory_.activities(t_s);
    p.alpha_rates = emitter_rates(emitters_, activities);
    const AlphaRates all = alpha_rates(activities);
    for (const AlphaRate& a : all.catalogued) p.total_alpha += a.rate_per_s_g;
    for (const AlphaRate& a : all.uncatalogued) {
        p.total_alpha += a.rate_per_s_g;
        const std::string name(decay_nuclides()[a.nuclide].name);
        // The reference model follows every emitter with lines; the fitted model the catalogue's.
        if (setup_.model == Model::reference && !alpha_lines(name).empty()) continue;
        p.unfollowed.push_back({name, a.rate_per_s_g});
    }
    if (parts == HistoryParts::all) {
        const HistoryProfile profile(*this, p.alpha_rates);
        p.profile.resize(x_.size());
        p.profile_err.resize(x_.size());
        for (std::size_t k = 0; k < x_.size(); ++k) {
            p.profile[k] = profile.value(k);
            p.profile_err[k] = profile.error(k);
        }
    }
    const bool exact = method_of(setup_) == Method::exact;
    double Tot_var = 0.0, Avg_var = 0.0, surface = 0.0, surface_var = 0.0;
    p.Tot_by_emitter.resize(emitters_.size());
    for (std::size_t e = 0; e < emitters_.size(); ++e) {
        const double w = p.alpha_rates[e];
        const UnitDose& d = doses_[e];
        p.Tot_by_emitter[e] = w * d.Tot;
        p.Tot += p.Tot_by_emitter[e];
        Tot_var += weighted_spread(w, d.Tot_var, exact);
        p.Avg += w * d.Avg;
        Avg_var += weighted_spread(w, d.Avg_var, exact);
        surface += w * d.surface;
        surface_var += weighted_spread(w, d.surface_var, exact);
    }
    p.Tot_err = error_from(Tot_var, exact);
    p.Avg_err = error_from(Avg_var, exact);
    p.energy_flux = surface;
    p.energy_flux_err = error_from(surface_var, exact);
    p.radiolysis = radiolysis_rates(p.Avg);
    p.surface_radiolysis = surface_radiolysis(surface);
    return p;
}

HistoryDose DoseHistory::between(double t1_s, double t2_s, HistoryParts parts) const {
    assert(std::isfinite(t1_s) && std::isfinite(t2_s) && 0 <= t1_s && t1_s <= t2_s);
    HistoryDose h;
    h.t1_s = t1_s;
    h.t2_s = t2_s;
    // Dose rates per unit time of the setup's unit: alphas per gram × (unit per s) gives units.
    const double per_unit = 1.0 / unit_seconds(setup_.unit);
    h.alphas_per_g = emitter_rates(emitters_, inventory_.integrated_activities(t1_s, t2_s));
    // Alphas per gram over the interval × (dose rate per unit time per Bq/g) × (units per s).
    std::vector<double> weights(emitters_.size());
    for (std::size_t e = 0; e < emitters_.size(); ++e) {
        weights[e] = h.alphas_per_g[e] * per_unit;
        h.Avg_Gy += weights[e] * doses_[e].Avg;
        h.energy_J_per_m2 += weights[e] * doses_[e].surface;
    }
    if (parts == HistoryParts::all) {
        const HistoryProfile dose(*this, std::move(weights));
        h.dose_Gy.resize(x_.size());
        h.dose_err_Gy.resize(x_.size());
        for (std::size_t k = 0; k < x_.size(); ++k) {
            h.dose_Gy[k] = dose.value(k);
            h.dose_err_Gy[k] = dose.error(k);
        }
    }
    h.radiolysis_umol_per_L = radiolysis_rates(h.Avg_Gy);
    h.surface_mol_per_m2 = surface_radiolysis(h.energy_J_per_m2);
    return h;
}

HistoryTable history_table(const DoseHistory& history, std::span<const double> times_s) {
    HistoryTable table;
    std::vector<std::string>& c = table.columns;
    c = {"time_s", "time_y"};
    for (const HistoryEmitter& e : history.emitters()) c.push_back("alpha_" + e.name);
    // The mean dose rate is that of the water within 30 μm, or of a crack's water.
    const std::string water =
        kind_of(history.setup().geometry) == GeometryKind::crack ? "_crack" : "_30um";
    for (const std::string& name :
         {std::string("alpha_total"), std::string("Tot"), std::string("Tot_stderr"),
          "mean_dose_rate" + water, "mean_dose_rate" + water + "_stderr", "dose" + water + "_Gy",
          std::string("energy_flux"), std::string("energy_J_per_m2")})
        c.push_back(name);
    for (const GValue& g : G_VALUES) c.push_back(std::string(g.name) + "_umol_per_L" + water);
    for (const GValue& g : G_VALUES) c.push_back(std::string(g.name) + "_mol_per_m2");
    for (const GValue& g : G_VALUES) c.push_back(std::string(g.name) + "_mol_per_m2_cumulative");
    for (const double t : times_s) {
        const HistoryPoint p = history.at(t, HistoryParts::scalars);
        const HistoryDose d = history.between(times_s.front(), t, HistoryParts::scalars);
        std::vector<double> row = {t, t / kSecondsPerYear};
        row.insert(row.end(), p.alpha_rates.begin(), p.alpha_rates.end());
        row.insert(row.end(), {p.total_alpha, p.Tot, p.Tot_err, p.Avg, p.Avg_err, d.Avg_Gy,
                               p.energy_flux, d.energy_J_per_m2});
        row.insert(row.end(), p.radiolysis.begin(), p.radiolysis.end());
        row.insert(row.end(), p.surface_radiolysis.begin(), p.surface_radiolysis.end());
        row.insert(row.end(), d.surface_mol_per_m2.begin(), d.surface_mol_per_m2.end());
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string history_csv(const DoseHistory& history, std::span<const double> times_s) {
    const HistoryTable table = history_table(history, times_s);
    std::string out;
    for (std::size_t k = 0; k < table.columns.size(); ++k)
        out += (k == 0 ? "" : ",") + table.columns[k];
    out += '\n';
    for (const std::vector<double>& row : table.rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (k > 0) out += ',';
            out += plain_number(row[k]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace kelvarin
