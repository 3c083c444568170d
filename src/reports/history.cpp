// The dose-rate history of a decaying inventory: one set of model runs, weighted by the alpha
// rates at any time or integrated over any interval.
#include "reports/history.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <utility>

#include "common/number_text.hpp"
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

constexpr std::size_t kPlanarLayers = 1000;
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

// The emitters of `initial`'s chains: the entries' catalogued alpha emitters in entry order,
// then those that grow in, in the order of the decay data.
Emitters emitters_of(std::span<const HistoryEntry> entries, const std::vector<double>& initial) {
    const auto nuclides = decay_nuclides();
    Emitters e;
    std::vector<bool> taken(nuclides.size(), false);
    const auto take = [&](std::size_t n) {
        if (taken[n] || !(nuclides[n].alpha_ratio > 0)) return;
        const std::optional<std::size_t> cat = catalogue_entry(n);
        if (!cat) return;
        taken[n] = true;
        e.list.push_back({n, std::string(nuclides[n].name), NUCLIDES[*cat].E_MeV});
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

// Runs per emitter: one planar run, or three for a crack (planar, far wall, near wall), or a
// one-entry spherical report (spherical and planar runs).
int runs_per_emitter(Geometry g) {
    return g == Geometry::crack ? 3 : g == Geometry::planar ? 1 : 2;
}

// Run k of pass `pass` of emitter e: entries at discharge (e < n) take a Solve's numbering of
// its passes, pass × n + e; emitters that grow in follow, R × n + (e − n) × R + pass.
std::uint64_t run_number(std::size_t e, std::size_t n, int pass, int R) {
    if (e < n) return static_cast<std::uint64_t>(pass) * n + e;
    return static_cast<std::uint64_t>(R) * n + (e - n) * static_cast<std::uint64_t>(R) +
           static_cast<std::uint64_t>(pass);
}

double squared(double v) {
    return v * v;
}

}  // namespace

std::vector<std::string> DoseHistory::run_names(std::span<const HistoryEntry> entries,
                                                const HistorySetup& setup,
                                                std::vector<HistoryEmitter>* emitters) {
    std::string error;
    const std::optional<DecayingInventory> inventory = inventory_of(entries, &error);
    if (!inventory) return {};
    const Emitters e = emitters_of(entries, inventory->initial_activities());
    if (emitters != nullptr) *emitters = e.list;
    std::vector<std::string> names;
    const std::size_t m = e.list.size();
    switch (setup.geometry) {
        case Geometry::planar:
            names.assign(m, "Planar model");
            break;
        case Geometry::crack:
            names.assign(m, "Planar model");
            names.insert(names.end(), m, "Crack model");
            names.insert(names.end(), m, "Planar model");
            break;
        case Geometry::sphere:
            for (std::size_t i = 0; i < m; ++i) {
                names.push_back("Spherical model");
                names.push_back("Planar model");
            }
            break;
    }
    return names;
}

std::optional<DoseHistory> DoseHistory::compute(std::span<const HistoryEntry> entries,
                                                const HistorySetup& setup,
                                                const ReportRunOptions& options,
                                                std::string* error) {
    std::optional<DecayingInventory> inventory = inventory_of(entries, error);
    if (!inventory) return std::nullopt;
    const Emitters found = emitters_of(entries, inventory->initial_activities());
    if (found.list.empty()) {
        if (error != nullptr)
            *error =
                "none of the entries' nuclides, nor any that grows from them, is an alpha "
                "emitter of the catalogue";
        return std::nullopt;
    }
    DoseHistory h(std::move(*inventory), setup);
    h.emitters_ = found.list;
    const std::size_t m = found.list.size();
    const std::size_t n = found.entries;
    const int R = runs_per_emitter(setup.geometry);
    const std::uint64_t base_seed = report_seed(options);
    const auto entries_count = static_cast<int>(m);
    const PassOptions pass_options = [&](std::size_t e, int pass, const char* model,
                                         RunBatches& b) {
        return record_batches(model_run_options(options, base_seed, run_number(e, n, pass, R),
                                                model, static_cast<int>(e) + 1, entries_count),
                              b);
    };
    h.doses_.resize(m);
    const bool ran =
        setup.geometry == Geometry::sphere ? h.run_spheres(options, base_seed)
        : setup.geometry == Geometry::planar
            ? h.run_planar_pass(pass_options, options)
            : h.run_planar_pass(pass_options, options) && h.run_crack_passes(pass_options, options);
    if (!ran) return std::nullopt;
    if (setup.geometry != Geometry::sphere) {
        for (UnitDose& d : h.doses_) {
            d.surface = energy_flux(d.Tot);
            d.surface_var = squared(energy_flux(std::sqrt(d.Tot_var)));
        }
        h.x_.resize(h.doses_.front().profile.size());
        for (std::size_t k = 0; k < h.x_.size(); ++k) h.x_[k] = slot_distance(k);
    }
    assert(h.x_.size() == profile_slots(setup.geometry, setup.model, setup.width_um));
    return h;
}

bool DoseHistory::run_spheres(const ReportRunOptions& options, std::uint64_t base_seed) {
    const std::size_t m = emitters_.size();
    for (std::size_t e = 0; e < m; ++e) {
        Inventory one;
        one.data_collector[0] = emitters_[e].E_MeV;
        one.activity_collector[0] = 1.0;
        one.Iso_num = 1;
        ReportRunOptions own = options;
        own.seed = e == 0 ? base_seed : derive_seed(base_seed, 1000003 + e);
        own.trace = nullptr;
        if (options.progress) {
            own.progress = [progress = options.progress, e, m](std::string_view model, int, int,
                                                               double fraction) {
                progress(model, static_cast<int>(e) + 1, static_cast<int>(m), fraction);
            };
        }
        SphericalSetup s{setup_.radius_um, setup_.decays, setup_.unit, "", false};
        s.model = setup_.model;
        const std::optional<SphericalReport> r = compute_spherical(one, s, own);
        if (!r || report_cancelled(options)) return false;
        UnitDose& d = doses_[e];
        d.profile = r->f_x_particle;
        d.profile_var.resize(d.profile.size());
        for (std::size_t k = 0; k < d.profile.size(); ++k)
            d.profile_var[k] = squared(r->f_x_particle_err[k]);
        d.Tot = r->Tot;
        d.Tot_var = squared(r->Tot_err);
        d.Avg = r->Avg;
        d.Avg_var = squared(r->Avg_err);
        // The particle's energy per m² of its surface.
        const double area = sphere::surface_m2(static_cast<double>(setup_.radius_um));
        d.surface = r->particle_power / area;
        d.surface_var = squared(r->particle_power_err / area);
        if (x_.empty()) x_ = r->x;
    }
    return true;
}

bool DoseHistory::run_planar_pass(const PassOptions& pass_options,
                                  const ReportRunOptions& options) {
    // The report's passes over the emitters, in the report's order.
    const double per_hour = setup_.unit == "Gy/h" ? 1.0 : 1.0 / units::seconds_per_hour;
    RunBatches batches;
    const std::vector<double> inner = [] {
        std::vector<double> g(kPlanarLayers, 0.0);
        std::fill_n(g.begin(), kDiffusionLayerSlots, 1.0);
        return g;
    }();
    for (std::size_t e = 0; e < emitters_.size(); ++e) {
        batches.weights = {inner};
        std::vector<double> fx = planar_run(setup_.model, emitters_[e].E_MeV, 1.0, setup_.decays,
                                            static_cast<std::int64_t>(kPlanarLayers),
                                            pass_options(e, 0, "Planar model", batches));
        if (report_cancelled(options)) return false;
        if (setup_.geometry != Geometry::planar) continue;
        UnitDose& d = doses_[e];
        const std::vector<double> err = layer_standard_errors(batches);
        double Tot = 0.0, Avg = 0.0;
        for (std::size_t k = 0; k < fx.size(); ++k) {
            Tot += fx[k];
            Avg += inner[k] * fx[k];
        }
        d.Tot = Tot * per_hour;
        d.Tot_var = squared(total_standard_error(batches) * per_hour);
        // The mean dose rate of the water within 30 μm, whose layers have equal masses.
        const auto inner_layers = static_cast<double>(kDiffusionLayerSlots);
        d.Avg = Avg * per_hour / inner_layers;
        d.Avg_var = squared(weighted_standard_error(batches) * per_hour / inner_layers);
        d.profile.resize(fx.size());
        d.profile_var.resize(fx.size());
        for (std::size_t k = 0; k < fx.size(); ++k) {
            d.profile[k] = fx[k] * per_hour;
            d.profile_var[k] = squared(err[k] * per_hour);
        }
    }
    return true;
}

bool DoseHistory::run_crack_passes(const PassOptions& pass_options,
                                   const ReportRunOptions& options) {
    // The crack's own values: its profile, the sum of its water layers' dose rates and their
    // mean, the mean dose rate of its water.
    const double per_hour = setup_.unit == "Gy/h" ? 1.0 : 1.0 / units::seconds_per_hour;
    const auto slots = static_cast<std::size_t>(crack_profile_slots(setup_.model, setup_.width_um));
    const double layers = 10.0 * static_cast<double>(setup_.width_um);
    RunBatches batches;
    for (int pass = 1; pass <= 2; ++pass) {
        const std::vector<double> water =
            crack_water_slots(setup_.model, setup_.width_um, pass == 1);
        batches.weights = {water};
        for (std::size_t e = 0; e < emitters_.size(); ++e) {
            const double E = emitters_[e].E_MeV;
            const std::vector<double> wall =
                pass == 1 ? far_wall_run(setup_.model, E, 1.0, setup_.decays, setup_.width_um,
                                         pass_options(e, 1, "Crack model", batches))
                          : near_wall_run(setup_.model, E, 1.0, setup_.decays, setup_.width_um,
                                          pass_options(e, 2, "Planar model", batches));
            if (report_cancelled(options)) return false;
            const std::vector<double> err = layer_standard_errors(batches);
            UnitDose& d = doses_[e];
            d.profile.resize(slots, 0.0);
            d.profile_var.resize(slots, 0.0);
            for (std::size_t k = 0; k < slots; ++k) {
                d.profile[k] += wall[k];
                d.profile_var[k] += squared(err[k]);
                d.Tot += water[k] * wall[k];
            }
            d.Tot_var += squared(weighted_standard_error(batches));
        }
    }
    for (UnitDose& d : doses_) {
        for (double& v : d.profile) v *= per_hour;
        for (double& v : d.profile_var) v *= per_hour * per_hour;
        d.Tot *= per_hour;
        d.Tot_var *= per_hour * per_hour;
        d.Avg = d.Tot / layers;
        d.Avg_var = d.Tot_var / (layers * layers);
    }
    return true;
}

std::size_t profile_slots(Geometry geometry, Model model, std::int64_t width_um) {
    if (geometry == Geometry::crack)
        return static_cast<std::size_t>(crack_profile_slots(model, width_um));
    return kPlanarLayers;  // a sphere's profiles have as many shells
}

double HistoryProfile::value(std::size_t k) const {
    double sum = 0.0;
    for (std::size_t e = 0; e < weights_.size(); ++e)
        sum += weights_[e] * history_->doses_[e].profile[k];
    return sum;
}

double HistoryProfile::error(std::size_t k) const {
    double var = 0.0;
    for (std::size_t e = 0; e < weights_.size(); ++e)
        var += weights_[e] * weights_[e] * history_->doses_[e].profile_var[k];
    return std::sqrt(var);
}

std::size_t HistoryProfile::size() const {
    return history_->x_.size();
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
        p.unfollowed.push_back({std::string(decay_nuclides()[a.nuclide].name), a.rate_per_s_g});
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
    double Tot_var = 0.0, Avg_var = 0.0, surface = 0.0, surface_var = 0.0;
    p.Tot_by_emitter.resize(emitters_.size());
    for (std::size_t e = 0; e < emitters_.size(); ++e) {
        const double w = p.alpha_rates[e];
        const UnitDose& d = doses_[e];
        p.Tot_by_emitter[e] = w * d.Tot;
        p.Tot += p.Tot_by_emitter[e];
        Tot_var += w * w * d.Tot_var;
        p.Avg += w * d.Avg;
        Avg_var += w * w * d.Avg_var;
        surface += w * d.surface;
        surface_var += w * w * d.surface_var;
    }
    p.Tot_err = std::sqrt(Tot_var);
    p.Avg_err = std::sqrt(Avg_var);
    p.energy_flux = surface;
    p.energy_flux_err = std::sqrt(surface_var);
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
    const std::string water = history.setup().geometry == Geometry::crack ? "_crack" : "_30um";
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
