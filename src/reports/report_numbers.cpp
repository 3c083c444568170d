// Reports' numbers as JSON.
#include "reports/report_numbers.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/units.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

using Json = nlohmann::ordered_json;

/// A standard error: a number, or null where it is not defined (a single batch).
Json error_json(double err) {
    if (!std::isfinite(err)) return nullptr;
    return err;
}

Json rates_json(double D) {
    Json rates = Json::object();
    const auto values = radiolysis_rates(D);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = values[i];
    return rates;
}

Json rate_errors_json(double D_err) {
    Json rates = Json::object();
    const auto values = radiolysis_rates(D_err);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = error_json(values[i]);
    return rates;
}

Json entries_json(const NumbersRun& run) {
    Json entries = Json::array();
    for (const NumbersEntry& e : run.entries)
        entries.push_back({{"name", e.name},
                           {"energy_MeV", e.E_MeV},
                           {"value", e.value},
                           {"unit", e.unit_text},
                           {"activity_Bq_per_g", e.activity_Bq_per_g}});
    return entries;
}

/// The fields every report starts with: what it is, which model made it and how to repeat it.
Json head(const char* report, Model model, const NumbersRun& run, std::int64_t decays,
          const std::string& unit) {
    Json j;
    j["report"] = report;
    j["model"] = std::string(model_name(model));
    j["model_label"] = std::string(model_label(model));
    j["seed"] = run.seed;
    j["seed_text"] = std::to_string(run.seed);
    j["decays"] = decays;
    j["unit"] = unit;
    return j;
}

std::string text(const Json& j) {
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

NumbersEntry numbers_entry(const LoggedEntry& entry) {
    NumbersEntry e;
    e.name = entry.isotope_text == kAvgEOption ? "E=" + plain_number(entry.E_MeV)
                                               : std::string(trimmed(entry.isotope_text));
    e.E_MeV = entry.E_MeV;
    e.value = entry.value;
    e.unit_text = entry.unit_text;
    e.activity_Bq_per_g = activity_of(entry.value, entry.unit_text).value_or(0.0);
    return e;
}

std::vector<NumbersEntry> numbers_entries(std::span<const LoggedEntry> log) {
    std::vector<NumbersEntry> out;
    for (const LoggedEntry& e : log) out.push_back(numbers_entry(e));
    return out;
}

std::string planar_numbers_json(const PlanarReport& report, const NumbersRun& run) {
    Json j =
        head(report.crack == 1 ? "crack" : "planar", report.model, run, report.number, report.unit);
    if (report.crack == 1) j["crack_width_um"] = report.width;
    j["entries"] = entries_json(run);
    j["mean_energy_MeV"] = report.En;
    j["average_decay_energy_MeV"] = report.E_;
    j["activity_Bq_per_g"] = report.Activity;
    j["density_g_per_cm3"] = report.density;
    j["escape_probability"] = kPlanarEscapeProbability;
    j["total_dose_rate"] = report.Tot;
    j["total_dose_rate_stderr"] = error_json(report.Tot_err);
    j["average_dose_rate_30um"] = report.Avg;
    j["average_dose_rate_30um_stderr"] = error_json(report.Avg_err);
    j["radiolysis_unit"] = radiolysis_rate_unit(report.unit);
    j["radiolysis_rates"] = rates_json(report.Tot);
    j["radiolysis_rates_stderr"] = rate_errors_json(report.Tot_err);
    j["names"] = Json::array({report.strin});
    j["files"] = run.files;
    return text(j);
}

std::string spherical_numbers_json(const SphericalReport& report, const NumbersRun& run) {
    Json j = head("sphere", report.model, run, report.number, report.unit);
    j["radius_um"] = report.Radius;
    j["entries"] = entries_json(run);
    j["mean_energy_MeV"] = report.En;
    j["average_decay_energy_MeV"] = report.E_;
    j["activity_Bq_per_g"] = report.Activity;
    j["density_g_per_cm3"] = units::fuel_density;
    j["particle_mass_g"] = report.particle_mass;
    j["max_energy_MeV"] = report.E_max;
    j["decay_depth_um"] = report.delt;
    j["escape_probability"] = report.palph.value;
    j["escape_probability_within_decay_depth"] = report.Prob_escape.value;
    j["total_dose_rate_per_gram"] = report.Tot;
    j["total_dose_rate_per_gram_stderr"] = error_json(report.Tot_err);
    j["total_dose_rate_per_particle"] = report.fixed_v_tot_particle;
    j["total_dose_rate_per_particle_stderr"] = error_json(report.fixed_v_tot_particle_err);
    j["particle_dose_rate"] = report.tot_particle;
    j["particle_dose_rate_stderr"] = error_json(report.tot_particle_err);
    j["average_dose_rate_diffusion_layer"] = report.Avg;
    j["average_dose_rate_diffusion_layer_stderr"] = error_json(report.Avg_err);
    j["radiolysis_unit"] = radiolysis_rate_unit(report.unit);
    j["radiolysis_rates"] = {{"diffusion_layer", rates_json(report.tot_particle)},
                             {"per_gram", rates_json(report.Tot)}};
    j["radiolysis_rates_stderr"] = {{"diffusion_layer", rate_errors_json(report.tot_particle_err)},
                                    {"per_gram", rate_errors_json(report.Tot_err)}};
    j["names"] = Json::array({report.A_dE_dx, report.par, report.fixv});
    j["files"] = run.files;
    return text(j);
}

}  // namespace kelvarin
