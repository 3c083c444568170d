// Text and JSON summaries of command-line reports.
#include "cli/summary.hpp"

#include <cmath>
#include <sstream>
#include <string_view>

#include "cli/field_text.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/units.hpp"
#include "reports/error_text.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin::cli {
namespace {

/// The planar model lets a quarter of the alphas born within range reach the water; the planar
/// report shows this fixed value.
constexpr double kPlanarEscapeProbability = 0.25;

/// Width of the label column, in characters.
constexpr std::size_t kLabelWidth = 42;

/// Characters (code points) of UTF-8 text, so that labels with μ or ₂ pad like ASCII ones.
std::size_t display_width(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

/// Builds the summary: headings flush left, "label  value" lines indented with values aligned.
class Lines {
  public:
    void heading(std::string_view text) { out_ << text << '\n'; }
    void row(std::string_view label, std::string_view value) {
        out_ << "  " << label;
        const std::size_t width = display_width(label);
        out_ << std::string(width < kLabelWidth ? kLabelWidth - width : 1, ' ') << value << '\n';
    }
    std::string str() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

std::string sci(double v) {
    return sci_notation(v, 3);
}

/// Radiolysis rates are μmol per litre per unit time of the dose rate (G-values in μmol/J, water
/// of 1 kg/L).
std::string rate_unit(const std::string& dose_unit) {
    return dose_unit == "Gy/h" ? "μmolL⁻¹h⁻¹" : "μmolL⁻¹s⁻¹";
}

void run_rows(Lines& lines, const std::string& title, std::int64_t number, const RunInfo& run) {
    lines.heading(title);
    lines.row("Seed", plain_number(run.seed));
    lines.row("Alpha decays simulated per entry", plain_number(number) + " (before scaling)");
}

void entry_rows(Lines& lines, const RunInfo& run) {
    lines.heading("Entries");
    for (std::size_t k = 0; k < run.entries.size(); ++k) {
        const CliEntry& e = run.entries[k];
        lines.row(std::to_string(k + 1) + "  " + e.name,
                  plain_number(e.E_MeV) + " MeV   " + sci(e.activity) + " Bqg⁻¹");
    }
}

void file_rows(Lines& lines, const RunInfo& run) {
    if (run.files.empty()) return;
    lines.heading("Files written");
    for (const auto& file : run.files) lines.heading("  " + shown_text(file));
}

nlohmann::ordered_json entries_json(const RunInfo& run) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const CliEntry& e : run.entries)
        entries.push_back({{"name", e.name},
                           {"energy_MeV", e.E_MeV},
                           {"value", e.value},
                           {"unit", e.unit_text},
                           {"activity_Bq_per_g", e.activity}});
    return entries;
}

/// A dose rate with its unit and its relative statistical error.
std::string with_error(const std::string& text, const std::string& unit, double value, double err) {
    return text + " " + unit + "   " + relative_error_text(value, err);
}

/// The sentence of the window's report on how many decays would bring the error of the totals
/// below 1 % (empty when it is below): a line under the totals it is about.
void hint_row(Lines& lines, const std::string& hint) {
    if (!hint.empty()) lines.row("", hint);
}

/// A standard error as JSON: a number, or null where it is not defined (a single batch).
nlohmann::ordered_json error_json(double err) {
    if (!std::isfinite(err)) return nullptr;
    return err;
}

nlohmann::ordered_json rate_errors_json(double D_err) {
    nlohmann::ordered_json rates = nlohmann::ordered_json::object();
    const auto values = radiolysis_rates(D_err);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = error_json(values[i]);
    return rates;
}

nlohmann::ordered_json rates_json(double D) {
    nlohmann::ordered_json rates = nlohmann::ordered_json::object();
    const auto values = radiolysis_rates(D);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        rates[std::string(G_VALUES[i].name)] = values[i];
    return rates;
}

}  // namespace

std::string planar_summary(const PlanarReport& report, const RunInfo& run) {
    Lines lines;
    run_rows(lines, report.crack == 1 ? "Crack report" : "Planar report", report.number, run);
    if (report.crack == 1) lines.row("Crack width", plain_number(report.width) + " μm");
    entry_rows(lines, run);
    lines.heading("Properties");
    lines.row("Average decay energy", plain_number(report.E_) + " MeV");
    lines.row("Activity", sci(report.Activity) + " Bqg⁻¹");
    lines.row("Density", plain_number(report.density) + " gcm⁻³");
    lines.row("Probability of alpha escape", plain_number(kPlanarEscapeProbability));
    lines.heading("Dosimetry results");
    lines.row("Total dose rate from the interface",
              with_error(sci(report.Tot), report.unit, report.Tot, report.Tot_err));
    lines.row("Average dose rate within 30 μm",
              with_error(sci(report.Avg), report.unit, report.Avg, report.Avg_err));
    hint_row(lines, planar_texts(report).convergence_hint);
    lines.heading("Radiolysis rates (G-values of Veltmark et al (2001) at 25°C)");
    const auto rates = radiolysis_rates(report.Tot);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        lines.row(G_VALUES[i].species, sci(rates[i]) + " " + rate_unit(report.unit));
    file_rows(lines, run);
    return lines.str();
}

nlohmann::ordered_json planar_json(const PlanarReport& report, const RunInfo& run) {
    nlohmann::ordered_json j;
    j["report"] = report.crack == 1 ? "crack" : "planar";
    j["seed"] = run.seed;
    j["seed_text"] = std::to_string(run.seed);
    j["decays"] = report.number;
    j["unit"] = report.unit;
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
    j["radiolysis_unit"] = rate_unit(report.unit);
    j["radiolysis_rates"] = rates_json(report.Tot);
    j["radiolysis_rates_stderr"] = rate_errors_json(report.Tot_err);
    j["names"] = nlohmann::ordered_json::array({report.strin});
    j["files"] = run.files;
    return j;
}

std::string spherical_summary(const SphericalReport& report, const RunInfo& run) {
    Lines lines;
    run_rows(lines, "Spherical report", report.number, run);
    entry_rows(lines, run);
    lines.heading("Properties");
    lines.row("Particle radius", plain_number(report.Radius) + " μm");
    lines.row("Fuel type", "UO₂");
    lines.row("Average decay energy", plain_number(report.E_) + " MeV");
    lines.row("Total activity", report.Activity_ + " Bqg⁻¹");
    lines.row("Density", plain_number(units::fuel_density) + " gcm⁻³");
    lines.row("Particle mass", report.particle_mass_ + " g");
    lines.row("Probability of alpha escape", plain_number(report.palph));
    lines.row("  within the decay depth", report.Prob_escape_);
    lines.heading("Dosimetry results, infinite body of water");
    lines.row("Total dose rate per gram",
              with_error(report.Tot_, report.unit, report.Tot, report.Tot_err));
    lines.row("Total dose rate per particle",
              with_error(report.fixed_v_tot_particle_, report.unit, report.fixed_v_tot_particle,
                         report.fixed_v_tot_particle_err));
    hint_row(lines, spherical_texts(report).convergence_hint);
    lines.heading("Dosimetry results, diffusion layer (30 μm thick spherical shell)");
    lines.row("Particle dose rate", with_error(report.tot_particle_, report.unit,
                                               report.tot_particle, report.tot_particle_err));
    lines.row("Average dose rate over diffusion layer",
              with_error(report.Avg_, report.unit, report.Avg, report.Avg_err));
    lines.heading("Radiolysis rates (G-values of Veltmark et al (2001) at 25°C), " +
                  rate_unit(report.unit));
    lines.row("", "Diffusion layer   Per gram");
    const auto layer = radiolysis_rates(report.tot_particle);
    const auto per_gram = radiolysis_rates(report.Tot);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i) {
        std::string left = sci(layer[i]);
        const std::size_t width = display_width(left);
        left += std::string(width < 18 ? 18 - width : 1, ' ');
        lines.row(G_VALUES[i].species, left + sci(per_gram[i]));
    }
    file_rows(lines, run);
    return lines.str();
}

nlohmann::ordered_json spherical_json(const SphericalReport& report, const RunInfo& run) {
    nlohmann::ordered_json j;
    j["report"] = "sphere";
    j["seed"] = run.seed;
    j["seed_text"] = std::to_string(run.seed);
    j["decays"] = report.number;
    j["unit"] = report.unit;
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
    j["radiolysis_unit"] = rate_unit(report.unit);
    j["radiolysis_rates"] = {{"diffusion_layer", rates_json(report.tot_particle)},
                             {"per_gram", rates_json(report.Tot)}};
    j["radiolysis_rates_stderr"] = {{"diffusion_layer", rate_errors_json(report.tot_particle_err)},
                                    {"per_gram", rate_errors_json(report.Tot_err)}};
    j["names"] = nlohmann::ordered_json::array({report.A_dE_dx, report.par, report.fixv});
    j["files"] = run.files;
    return j;
}

std::string isotopes_table() {
    Lines lines;
    lines.heading("Nuclide    Mean alpha energy (MeV)");
    for (const auto& nuclide : NUCLIDES) {
        std::string name = nuclide_name(nuclide.text);
        name += std::string(11 - name.size(), ' ');
        lines.heading(name + plain_number(nuclide.E_MeV));
    }
    return lines.str();
}

nlohmann::ordered_json isotopes_json() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& nuclide : NUCLIDES)
        list.push_back({{"name", nuclide_name(nuclide.text)}, {"energy_MeV", nuclide.E_MeV}});
    return list;
}

}  // namespace kelvarin::cli
