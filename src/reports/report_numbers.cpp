// Reports' numbers as JSON.
#include "reports/report_numbers.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/geometry/sphere.hpp"
#include "model/units.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

using Json = nlohmann::ordered_json;

/// A standard error: a number, or null where it is not defined (a single batch).
Json error_json(double err) {
    // JSON has no NaN or infinity, so the NaN a run with fewer than two chunks leaves becomes null
    // rather than an invalid number.
    if (!std::isfinite(err)) return nullptr;
    return err;
}

// Keys are the plain names (H2, e_aq, OH_minus), not the subscripted labels the panels show, and
// ordered_json keeps them in table order.
Json rates_json(const std::array<double, 8>& values) {
    Json rates = Json::object();
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = values[i];
    return rates;
}

// Each species' error passes through error_json on its own, so a NaN error gives null under every
// key while the rates stay numbers.
Json rate_errors_json(const std::array<double, 8>& values) {
    Json rates = Json::object();
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = error_json(values[i]);
    return rates;
}

/// A set of radiolysis productions: their unit, the eight values and their standard errors.
Json radiolysis_json(const std::string& unit, const std::array<double, 8>& values,
                     const std::array<double, 8>& errors) {
    // With ordered_json the keys stay in the order unit, rates, stderr.
    return {{"unit", unit}, {"rates", rates_json(values)}, {"stderr", rate_errors_json(errors)}};
}

/// A value with its sibling "…_stderr".
void with_error(Json& j, const std::string& key, double value, double err) {
    // The error key is the value's key with "_stderr" appended, written right after it, so
    // "total_dose_rate" is followed by "total_dose_rate_stderr".
    j[key] = value;
    j[key + "_stderr"] = error_json(err);
}

/// The entries with the lines the model emitted for each and each one's share of the total
/// dose rate (`share_key`), in the report's unit.
Json entries_json(const NumbersRun& run, const EmittedLines& lines,
                  const std::vector<double>& shares, const char* share_key) {
    // Entries are paired with lines and shares by position only, so both must follow the run's
    // entry order; an entry past the end of either gets an empty lines array or a null share.
    Json entries = Json::array();
    for (std::size_t i = 0; i < run.entries.size(); ++i) {
        const NumbersEntry& e = run.entries[i];
        Json lines_of = Json::array();
        if (i < lines.by_entry.size())
            for (const AlphaLine& line : lines.by_entry[i])
                lines_of.push_back({{"energy_MeV", line.E_MeV}, {"weight", line.weight}});
        entries.push_back({{"name", e.name},
                           {"energy_MeV", e.E_MeV},
                           {"value", e.value},
                           {"unit", e.unit_text},
                           {"activity_Bq_per_g", e.activity_Bq_per_g},
                           {"lines", lines_of},
                           {share_key, i < shares.size() ? Json(shares[i]) : Json(nullptr)}});
    }
    return entries;
}

/// The fields every report starts with: what it is, which model and method made it and how to
/// repeat it. The exact method draws no random numbers: its seed is null.
Json head(const char* report, Model model, Method method, const NumbersRun& run,
          std::int64_t decays, const std::string& unit) {
    Json j;
    j["report"] = report;
    j["model"] = std::string(model_name(model));
    j["model_label"] = std::string(model_label(model));
    j["method"] = std::string(method_name(method));
    // Only the Monte Carlo method draws random numbers, so any other method gets null for both the
    // seed and its text form.
    const bool seeded = method == Method::mc;
    j["seed"] = seeded ? Json(run.seed) : Json(nullptr);
    j["seed_text"] = seeded ? Json(std::to_string(run.seed)) : Json(nullptr);
    j["decays"] = decays;
    j["unit"] = unit;
    return j;
}

/// The lines of the report: their number, and the entries that kept their catalogue energy.
void lines_json(Json& j, const EmittedLines& lines) {
    j["alpha_lines"] = lines.count();
    j["catalogue_energy_entries"] = lines.catalogue_energy;
}

std::string text(const Json& j) {
    // Indent of 2; ensure_ascii is false, so μ, ⁻ and ₂ go out as UTF-8, and invalid UTF-8 in a
    // name is replaced instead of making dump throw.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

NumbersEntry numbers_entry(const Entry& entry) {
    NumbersEntry e;
    e.name = entry_name(entry);
    e.E_MeV = entry.E_MeV;
    e.value = entry.value;
    e.unit_text = entry.unit_text;
    // An entry whose activity cannot be found is written with activity 0 rather than being left
    // out.
    e.activity_Bq_per_g = entry_activity(entry).value_or(0.0);
    return e;
}

std::vector<NumbersEntry> numbers_entries(const std::vector<Entry>& entries) {
    std::vector<NumbersEntry> out;
    for (const Entry& e : entries) out.push_back(numbers_entry(e));
    return out;
}

std::string planar_numbers_json(const PlanarReport& report, const NumbersRun& run) {
    // Only crack == 1 makes a crack report; any other value is written as planar.
    Json j = head(report.crack == 1 ? "crack" : "planar", report.model, report.method, run,
                  report.number, report.unit);
    if (report.crack == 1) j["crack_width_um"] = report.width;
    // A crack report's shares are of crack_Tot, so they add up to the crack's total, not to the
    // flat surface's Tot.
    j["entries"] = report.crack == 1 ? entries_json(run, report.lines, report.crack_Tot_by_entry,
                                                    "crack_total_dose_rate_share")
                                     : entries_json(run, report.lines, report.Tot_by_entry,
                                                    "total_dose_rate_share");
    lines_json(j, report.lines);
    j["mean_energy_MeV"] = report.En;
    j["average_decay_energy_MeV"] = report.E_;
    j["activity_Bq_per_g"] = report.Activity;
    j["density_g_per_cm3"] = report.density;
    j["escape_probability"] = kPlanarEscapeProbability;
    // The flat surface's values; a crack report gives them for comparison beside its own.
    with_error(j, "total_dose_rate", report.Tot, report.Tot_err);
    with_error(j, "mean_dose_rate_within_30um", report.Avg, report.Avg_err);
    j["energy_flux_unit"] = energy_flux_unit(report.unit);
    // The error goes through the same scalings as the value: at 1e-4 kg of water per m² per layer,
    // Tot = 50 Gy/s gives 5e-3 W/m², and a NaN error stays NaN and becomes null.
    with_error(j, "energy_flux_into_water", energy_flux(report.Tot), energy_flux(report.Tot_err));
    j["radiolysis_per_area"] =
        radiolysis_json(surface_radiolysis_unit(report.unit), surface_radiolysis(energy_flux(report.Tot)),
                        surface_radiolysis(energy_flux(report.Tot_err)));
    // These are concentration rates from the mean dose rate Avg, per litre of water, unlike the
    // per-area rates above, which come from the total.
    j["radiolysis_within_30um"] =
        radiolysis_json(radiolysis_rate_unit(report.unit), radiolysis_rates(report.Avg),
                        radiolysis_rates(report.Avg_err));
    // The crack's own values sit under "crack"; its mean is over the crack's water rather than
    // within 30 μm, hence "mean_dose_rate" and "radiolysis_in_water".
    if (report.crack == 1) {
        Json crack;
        with_error(crack, "total_dose_rate", report.crack_Tot, report.crack_Tot_err);
        with_error(crack, "mean_dose_rate", report.crack_Avg, report.crack_Avg_err);
        with_error(crack, "energy_flux_into_water", energy_flux(report.crack_Tot),
                   energy_flux(report.crack_Tot_err));
        crack["radiolysis_per_area"] = radiolysis_json(
            surface_radiolysis_unit(report.unit), surface_radiolysis(energy_flux(report.crack_Tot)),
            surface_radiolysis(energy_flux(report.crack_Tot_err)));
        crack["radiolysis_in_water"] =
            radiolysis_json(radiolysis_rate_unit(report.unit), radiolysis_rates(report.crack_Avg),
                            radiolysis_rates(report.crack_Avg_err));
        j["crack"] = crack;
    }
    // A planar report has a single named profile, the one planar_export writes.
    j["names"] = Json::array({report.strin});
    j["files"] = run.files;
    return text(j);
}

std::string spherical_numbers_json(const SphericalReport& report, const NumbersRun& run) {
    // A spherical report's density is the fuel density from units rather than a field of the
    // report.
    Json j = head("sphere", report.model, report.method, run, report.number, report.unit);
    j["radius_um"] = report.Radius;
    j["entries"] =
        entries_json(run, report.lines, report.Tot_by_entry, "total_dose_rate_per_gram_share");
    lines_json(j, report.lines);
    j["mean_energy_MeV"] = report.En;
    j["average_decay_energy_MeV"] = report.E_;
    j["activity_Bq_per_g"] = report.Activity;
    j["density_g_per_cm3"] = units::fuel_density;
    j["particle_mass_g"] = report.particle_mass;
    j["max_energy_MeV"] = report.E_max;
    j["decay_depth_um"] = report.delt;
    j["escape_probability"] = report.palph.value;
    j["escape_probability_within_decay_depth"] = report.Prob_escape.value;
    j["alphas_leaving_per_particle_per_s"] = report.escape_rate;
    with_error(j, "total_dose_rate_per_gram", report.Tot, report.Tot_err);
    j["energy_rate_unit"] = energy_rate_unit(report.unit);
    with_error(j, "energy_rate_per_particle", report.particle_power, report.particle_power_err);
    with_error(j, "particle_dose_rate", report.tot_particle, report.tot_particle_err);
    with_error(j, "mean_dose_rate_within_30um", report.Avg, report.Avg_err);
    // The per-gram and per-area errors are the particle power's error divided by the particle's
    // mass and by its surface; they then pass through the same G scalings as the values.
    const double per_gram_err = report.particle_power_err / report.particle_mass;
    const double per_area_err =
        report.particle_power_err / sphere::surface_m2(static_cast<double>(report.Radius));
    j["radiolysis_within_30um"] =
        radiolysis_json(radiolysis_rate_unit(report.unit), radiolysis_rates(report.Avg),
                        radiolysis_rates(report.Avg_err));
    j["radiolysis_per_gram"] =
        radiolysis_json(per_gram_radiolysis_unit(report.unit), per_gram_radiolysis(report),
                        radiolysis_rates(per_gram_err));
    j["radiolysis_per_area"] =
        radiolysis_json(surface_radiolysis_unit(report.unit), per_area_radiolysis(report),
                        surface_radiolysis(per_area_err));
    // The three profile names, in the order the spherical report's files are written.
    j["names"] = Json::array({report.A_dE_dx, report.par, report.fixv});
    j["files"] = run.files;
    return text(j);
}

}  // namespace kelvarin
