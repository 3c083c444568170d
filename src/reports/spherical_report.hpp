// The spherical report: its model runs, what it derives from them, and the texts of the
// spherical report window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/number_text.hpp"
#include "model/models.hpp"
#include "reports/csv_export.hpp"
#include "reports/report_run.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// Every value of a spherical report. Dose rates are in `unit`, energy rates in W for "Gy/s"
/// and J/h for "Gy/h"; see compute_spherical. Every dose rate is an energy per unit time over a
/// mass of water: a shell's own for the per-particle profile, a flat layer of the particle's
/// surface area for the standardised one.
struct SphericalReport {
    std::int64_t Radius = 0;            ///< particle radius, μm
    std::int64_t number = 0;            ///< decays per model run
    std::string unit;                   ///< "Gy/s" or "Gy/h"
    Model model = Model::fitted;        ///< the transport model that made the report
    Method method = Method::mc;         ///< how it found its profiles
    EmittedLines lines;                 ///< the alpha lines the model emitted for each entry
    /// Each entry's share of Tot (and so of particle_power), in `unit`, in log order.
    std::vector<double> Tot_by_entry;
    PlainValue palph;                   ///< mean analytical escape probability, capped at whole 1
    std::vector<double> linear;         ///< summed planar-model profile, in `unit`
    double Activity = 0.0;              ///< total activity of the entries, Bq/g
    double En = 0.0;                    ///< activity-weighted mean decay energy, MeV
    double E_ = 0.0;                    ///< En rounded to 3 decimals, MeV
    /// Mean energy deposition per alpha that leaves the particle, per shell: the shell's energy
    /// over its thickness, MeV/μm (the fitted model's per sample, as it always was).
    std::vector<double> Avg_dE_dx;
    double E_max = 0.0;                 ///< largest energy of the entries, MeV
    double delt = 0.0;                  ///< range in UO2 at E_max: decay depth, μm
    double Particle_Radius = 0.0;       ///< Radius in cm
    double Volume = 0.0;                ///< particle volume, cm³
    double Dose_volume = 0.0;           ///< outer shell delt thick (or whole particle), cm³
    double escape_rate = 0.0;           ///< alphas leaving one particle per second
    std::vector<double> f_x_particle;   ///< dose rate of each water shell around one particle
    std::vector<double> Fixed_volume;   ///< the shells' energy rates over flat layers of the
                                        ///< particle's surface area: tends to the planar profile
    double Tot = 0.0;                   ///< sum of Fixed_volume (as the planar report's total)
    double particle_power = 0.0;        ///< energy per unit time one particle gives the water
                                        ///< within 100 μm, W (J/h for "Gy/h")
    double tot_particle = 0.0;          ///< sum of f_x_particle over the 1000 shells
    double Avg = 0.0;                   ///< mean dose rate of the water within 30 μm
    PlainValue Prob_escape;             ///< share of the particle's alphas that leave it
    double particle_mass = 0.0;         ///< g
    std::vector<double> x;              ///< distances of every profile, i / 10 μm
    std::string A_dE_dx, par, fixv;     ///< name texts of the three exports
    ExportArray dEdxsave, partic, useless;  ///< exports: Avg_dE_dx, f_x_particle, Fixed_volume
    std::string Tot_, Avg_, tot_particle_, particle_power_, particle_mass_, Prob_escape_,
        Activity_;  ///< sci_notation with 3 digits of the values of the same name
    // Statistical standard errors (1σ) of the values of the same name, in the same units, from
    // the spread of each model run's chunks; NaN where a run had fewer than two chunks. The
    // exact method's are bounds on the quadrature's error instead.
    std::vector<double> Avg_dE_dx_err;     ///< per shell of Avg_dE_dx, MeV/μm
    std::vector<double> f_x_particle_err;  ///< per shell of f_x_particle
    std::vector<double> Fixed_volume_err;  ///< per shell of Fixed_volume
    std::vector<double> linear_err;        ///< per layer of linear
    double Tot_err = 0.0;                  ///< of Tot
    double particle_power_err = 0.0;       ///< of particle_power
    double tot_particle_err = 0.0;         ///< of tot_particle
    double Avg_err = 0.0;                  ///< of Avg
};

/// The productions of the radiolysis species per gram of fuel, μmol g⁻¹ per unit time of `unit`,
/// from the energy its particles give the water.
std::array<double, 8> per_gram_radiolysis(const SphericalReport& report);

/// The productions per m² of the particle's surface, mol m⁻² per unit time of `unit`.
std::array<double, 8> per_area_radiolysis(const SphericalReport& report);

/// Runs the spherical model and the escape probability once per entry of `study` (a sphere),
/// then the planar model once per entry (run_plan), writes E_max to the trace and derives the
/// report. Each model's runs give the energy per second that one particle's alphas leave in
/// each water shell: the fitted model's from its samples' deposits, each sample one of the
/// alphas that leave the particle at ρ A V_δ P per second (V_δ the dose volume within the decay
/// depth, P the analytical escape probability); the reference model's from its births in the
/// particle's outer shell. Gives nothing only when cancelled. `study` must have passed
/// validate().
std::optional<SphericalReport> compute_spherical(const Study& study,
                                                 const ReportRunOptions& options);

/// The same with the runs of `plan` (entries and seeds), as a history runs each emitter: without
/// planar runs the comparison with a flat surface stays at 0.
std::optional<SphericalReport> compute_spherical(const Study& study,
                                                 const std::vector<PlannedRun>& plan,
                                                 const ReportRunOptions& options);

/// Every text the spherical report window shows, in one place for the window and its tests.
struct SphericalTexts {
    std::string title;        ///< "Full Report"
    std::string save_button;  ///< "Save"

    std::string legend;         ///< "R = 50": the profile line of each figure
    std::string linear_legend;  ///< "Linear model"
    std::string dEdx_x_label, dEdx_y_label, dEdx_title;              ///< first figure
    std::string particle_x_label, particle_y_label, particle_title;  ///< second figure
    std::string particle_y_format;  ///< "%1.0e": tick labels of the second figure's y axis
    std::string fixed_x_label, fixed_y_label, fixed_title;  ///< third figure

    std::string properties_title;  ///< "Properties"
    std::string radius;            ///< "Particle Radius = 50μm"
    std::string fuel;              ///< "Fuel type = UO₂"
    std::string energy;            ///< "Average Decay Energy =5.479 MeV"
    std::string activity;          ///< "Total Activity = 5.000 x10⁸ Bqg⁻¹"
    std::string density;           ///< "Density = 10.97gcm⁻³"
    std::string mass;              ///< "Particle Mass = 5.744 x10⁻⁶g"
    std::string palph;             ///< "Probability of alpha escape = 0.29836…"
    std::string prob_escape;  ///< "Probability of alpha escape =1.772 x10⁻¹ \n (within …)   "
    std::string method;       ///< method_text: empty for the fitted model
    std::string lines;        ///< lines_text: empty for the fitted model

    std::string dosimetry_title;   ///< "Dosimetry Results"
    std::string infinite_heading;  ///< "Infinite body of water"
    std::string total_per_gram;    ///< "Total Dose Rate per gram = … Gy/s"
    std::string total_per_particle;  ///< "Total Dose Rate per particle = … W"
    std::string diffusion_heading;         ///< "Diffusion layer"
    std::string diffusion_shell;           ///< "(30μm thick spherical shell)"
    std::string particle_dose;             ///< "Particle Dose Rate  = … Gy/s"
    std::string average_dose;              ///< "Average Dose Rate over diffusion layer = … Gy/s"
    std::string total_per_gram_error;      ///< "± 0.31 % (1σ, statistical)" for Tot
    std::string total_per_particle_error;  ///< the same for particle_power
    std::string particle_dose_error;       ///< the same for tot_particle
    std::string average_dose_error;        ///< the same for Avg
    std::string convergence_hint;  ///< decays that would bring Tot below 1 %; empty if it is

    std::string radiolysis_title;    ///< "Radiolysis Rates"
    std::string radiolysis_caption;  ///< spherical caption
    std::string species_column;
    std::string diffusion_rates;  ///< concentration rates in the water within 30 μm (G × Avg)
    std::string per_gram_rates;   ///< productions per gram of fuel
};

/// The texts of the spherical report window for `report`.
SphericalTexts spherical_texts(const SphericalReport& report);

}  // namespace kelvarin
