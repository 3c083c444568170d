// Text and JSON summaries of command-line reports.
#include "cli/summary.hpp"

#include <cmath>
#include <sstream>
#include <string_view>

#include "common/field_text.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/units.hpp"
#include "reports/error_text.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin::cli {
namespace {

/// Width of the label column, in characters.
constexpr std::size_t kLabelWidth = 42;

/// Characters (code points) of UTF-8 text, so that labels with μ or ₂ pad like ASCII ones.
std::size_t display_width(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (bit pattern 10xxxxxx), so each code
    // point counts once whatever its length: "μm" is three bytes but has width 2.
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

/// Builds the summary: headings flush left, "label  value" lines indented with values aligned.
class Lines {
  public:
    void heading(std::string_view text) { out_ << text << '\n'; }
    // Each label starts two spaces in and is padded to 42 display columns, so every value starts
    // at column 44. For example, "Density" (width 7) gets 35 spaces. A label of 42 columns or more
    // gets a single space, so its value stays apart from it but drifts out of the column.
    void row(std::string_view label, std::string_view value) {
        out_ << "  " << label;
        const std::size_t width = display_width(label);
        out_ << std::string(width < kLabelWidth ? kLabelWidth - width : 1, ' ') << value << '\n';
    }
    std::string str() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

// Three mantissa digits, as every report figure in this summary is written.
std::string sci(double v) {
    return sci_notation(v, 3);
}

// The exact method prints a method line in place of seed and decay count. Only the reference model
// adds the emitted lines, in an unlabelled row whose text lands in the value column.
void run_rows(Lines& lines, const std::string& title, Model model, Method method,
              std::int64_t number, const EmittedLines& emitted, const RunInfo& run) {
    lines.heading(title);
    lines.row("Model", std::string(model_method_label(model, method)));
    if (method == Method::exact) {
        // The quadrature draws no random numbers: no seed or decay count decides its result.
        lines.row("Method", "exact (quadrature; errors are bounds of the quadrature)");
    } else {
        lines.row("Seed", plain_number(run.seed));
        lines.row("Alpha decays simulated per entry", plain_number(number) + " (before scaling)");
    }
    if (model == Model::reference) lines.row("", lines_text(model, emitted));
}

void entry_rows(Lines& lines, const RunInfo& run) {
    lines.heading("Entries");
    for (std::size_t k = 0; k < run.entries.size(); ++k) {
        const Entry& e = run.entries[k];
        lines.row(std::to_string(k + 1) + "  " + entry_name(e),
                  plain_number(e.E_MeV) + " MeV   " + sci(entry_activity(e).value_or(0.0)) +
                      " Bqg⁻¹");
    }
}

// Prints no heading at all when no file was written. Each path goes through shown_text, so control
// characters in a file name cannot move the terminal's cursor. Paths are written as headings with
// two spaces, not as padded rows.
void file_rows(Lines& lines, const RunInfo& run) {
    if (run.files.empty()) return;
    lines.heading("Files written");
    for (const auto& file : run.files) lines.heading("  " + shown_text(file));
}

/// A dose rate with its unit and its relative statistical error (the bound of an exact one).
std::string with_error(const std::string& text, const std::string& unit, double value, double err,
                       Method method) {
    return text + " " + unit + "   " + error_text(method, value, err);
}

/// The sentence of the window's report on how many decays would bring the error of the totals
/// below 1 % (empty when it is below): a line under the totals it is about.
void hint_row(Lines& lines, const std::string& hint) {
    if (!hint.empty()) lines.row("", hint);
}

}  // namespace

// A crack report (crack == 1) adds the width row and a crack section ahead of the flat-surface
// figures, which then follow for comparison. The convergence hint is placed under the crack totals
// for a crack and under the flat totals otherwise, so it appears once in either layout.
std::string planar_summary(const PlanarReport& report, const RunInfo& run) {
    Lines lines;
    run_rows(lines, report.crack == 1 ? "Crack report" : "Planar report", report.model,
             report.method, report.number, report.lines, run);
    if (report.crack == 1) lines.row("Crack width", plain_number(report.width) + " μm");
    entry_rows(lines, run);
    lines.heading("Properties");
    lines.row("Average decay energy", plain_number(report.E_) + " MeV");
    lines.row("Activity", sci(report.Activity) + " Bqg⁻¹");
    lines.row("Density", plain_number(report.density) + " gcm⁻³");
    lines.row("Probability of alpha escape", plain_number(kPlanarEscapeProbability));
    const PlanarTexts texts = planar_texts(report);
    if (report.crack == 1) {
        lines.heading("Dosimetry results, across the " + plain_number(report.width) +
                      " μm crack");
        lines.row("Total dose rate across the crack",
                  with_error(sci(report.crack_Tot), report.unit, report.crack_Tot,
                             report.crack_Tot_err, report.method));
        lines.row("Average dose rate in the crack's water",
                  with_error(sci(report.crack_Avg), report.unit, report.crack_Avg,
                             report.crack_Avg_err, report.method));
        lines.row("Energy flux into the crack's water",
                  sci(energy_flux(report.crack_Tot)) + " " + energy_flux_unit(report.unit));
        hint_row(lines, texts.convergence_hint);
        lines.heading("Dosimetry results, one flat surface (for comparison)");
    } else {
        lines.heading("Dosimetry results");
    }
    lines.row("Total dose rate from the interface",
              with_error(sci(report.Tot), report.unit, report.Tot, report.Tot_err, report.method));
    lines.row("Average dose rate within 30 μm",
              with_error(sci(report.Avg), report.unit, report.Avg, report.Avg_err, report.method));
    lines.row("Energy flux into the water",
              sci(energy_flux(report.Tot)) + " " + energy_flux_unit(report.unit));
    if (report.crack != 1) hint_row(lines, texts.convergence_hint);
    lines.heading(std::string("Radiolysis, production per m² of ") +
                  (report.crack == 1 ? "crack" : "fuel surface") +
                  " (G-values of Veltmark et al (2001) at 25°C)");
    // Rates pair with G_VALUES by position: rates[i] is the production of G_VALUES[i].species.
    const auto rates = planar_radiolysis(report);
    for (std::size_t i = 0; i < G_VALUES.size(); ++i)
        lines.row(G_VALUES[i].species, sci(rates[i]) + " " + surface_radiolysis_unit(report.unit));
    file_rows(lines, run);
    return lines.str();
}

// Several spherical values (activity, particle mass, escape probability text, dose rates) arrive
// already formatted as text in the report's fields ending in '_'. They are printed as they are,
// while their numeric twins feed error_text.
std::string spherical_summary(const SphericalReport& report, const RunInfo& run) {
    Lines lines;
    run_rows(lines, "Spherical report", report.model, report.method, report.number, report.lines,
             run);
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
              with_error(report.Tot_, report.unit, report.Tot, report.Tot_err, report.method));
    lines.row("Energy into the water per particle",
              with_error(report.particle_power_, energy_rate_unit(report.unit),
                         report.particle_power, report.particle_power_err, report.method));
    lines.row("Alphas leaving one particle", sci(report.escape_rate) + " s⁻¹");
    hint_row(lines, spherical_texts(report).convergence_hint);
    lines.heading("Dosimetry results, diffusion layer (30 μm thick spherical shell)");
    lines.row("Particle dose rate",
              with_error(report.tot_particle_, report.unit, report.tot_particle,
                         report.tot_particle_err, report.method));
    lines.row("Average dose rate over diffusion layer",
              with_error(report.Avg_, report.unit, report.Avg, report.Avg_err, report.method));
    lines.heading("Radiolysis rates (G-values of Veltmark et al (2001) at 25°C)");
    // The radiolysis table has two columns inside the value column. The header row names both
    // units, three spaces apart.
    const std::string layer_unit = "Diffusion layer (" + radiolysis_rate_unit(report.unit) + ")";
    lines.row("", layer_unit + "   Per gram (" + per_gram_radiolysis_unit(report.unit) + ")");
    const auto layer = radiolysis_rates(report.Avg);
    const auto per_gram = per_gram_radiolysis(report);
    // The second column starts three columns past the layer header, so per-gram values line up
    // under "Per gram". For example, a 30-column header gives column 33, and a left value of width
    // 11 gets 22 spaces of padding. A value at least that wide still gets one space.
    const std::size_t column = display_width(layer_unit) + 3;
    for (std::size_t i = 0; i < G_VALUES.size(); ++i) {
        std::string left = sci(layer[i]);
        const std::size_t width = display_width(left);
        left += std::string(width < column ? column - width : 1, ' ');
        lines.row(G_VALUES[i].species, left + sci(per_gram[i]));
    }
    file_rows(lines, run);
    return lines.str();
}

// Seed and file list are copied as they are; the entries are converted by numbers_entries into the
// form the numbers JSON lists.
NumbersRun numbers_run(const RunInfo& run) {
    NumbersRun numbers;
    numbers.seed = run.seed;
    numbers.entries = numbers_entries(run.entries);
    numbers.files = run.files;
    return numbers;
}

// Rows are written as headings, so they are not indented. The name is padded to 11 characters, the
// width of "Nuclide" plus its four spaces, so that energies sit under their heading.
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

// ordered_json keeps "name" ahead of "energy_MeV" in each object, and the array keeps catalogue
// order.
nlohmann::ordered_json isotopes_json() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& nuclide : NUCLIDES)
        list.push_back({{"name", nuclide_name(nuclide.text)}, {"energy_MeV", nuclide.E_MeV}});
    return list;
}

}  // namespace kelvarin::cli
