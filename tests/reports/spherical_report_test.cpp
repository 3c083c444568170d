// The spherical report: the computation with seeded model runs, and the report texts.
#include "reports/spherical_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <utility>

#include "model/fitted/planar.hpp"
#include "model/fitted/sphere.hpp"
#include "model/geometry/sphere.hpp"
#include "model/run/batches.hpp"
#include "inventory/entry_log.hpp"
#include "model/run/random.hpp"

namespace kelvarin {
namespace {

// Unit text for megabecquerels per gram, in the superscript form an entry's unit takes; every
// entry these tests log uses it.
constexpr const char* kMBq = "MBqg\u207b\u00b9";

/// A log of entries, as a user logs them, and its report.
struct SphericalSolve : ::testing::Test {
    // Each call adds to the fixture's one log, so entries logged before americium() come first in
    // its study and the Am-241 entry comes last.
    void log_entry(const char* isotope, const char* unit, double activity) {
        log.log(logged_entry(isotope, 0, activity, unit));
    }

    /// Quiet options on one thread, or a trace to `trace`.
    static ReportRunOptions quiet(std::ostream* trace = nullptr) {
        // A null trace writes no console lines, and one thread runs the model runs one after
        // another; a test that needs a trace or more threads changes these after the call.
        ReportRunOptions options;
        options.trace = trace;
        options.threads = 1;
        return options;
    }

    /// The study of the log's entries with an Am-241 entry at 500 MBq/g logged last, for a
    /// particle of `radius` μm.
    Study americium(std::int64_t radius) {
        // The study is built from every entry logged so far, so a test that logs Cm-244 first gets
        // two entries; 1000 decays is the same count the error test later passes to the fitted run
        // itself.
        log_entry(" Am-241  ", kMBq, 500);
        Study study;
        study.geometry = SphereGeometry{radius};
        study.entries = entries_of(log.entries());
        study.decays = 1000;
        return study;
    }

    // The study is taken by value, so setting its seed here leaves the caller's copy as it was;
    // the same study and seed give the same report.
    static std::optional<SphericalReport> compute(Study study, std::uint64_t seed,
                                                  const ReportRunOptions& options = quiet()) {
        study.seed = seed;
        return compute_spherical(study, options);
    }

    // Shared by all calls within one test, so a test that computes twice must clear it between
    // studies, as the error test does.
    EntryLog log{WindowKind::spherical};
};

// The console ends with the largest energy, after the models' lines.
TEST_F(SphericalSolve, TheTraceEndsWithTheLargestEnergy) {
    // The trace is captured as text so its last line and the place of the Delta line can be
    // checked.
    std::ostringstream trace;
    ASSERT_TRUE(compute(americium(50), 1, quiet(&trace)));
    const std::string text = trace.str();
    const auto delta_line = text.find("Delta= ");
    ASSERT_NE(delta_line, std::string::npos);
    // The last 17 characters are the 16 of the energy at full precision and its newline, so the
    // largest energy prints unrounded after every other line.
    EXPECT_EQ(text.substr(text.size() - 17), "5.47905653355526\n");
    EXPECT_LT(delta_line, text.size() - 17);
}

// At R = 50 μm the alpha reach delt (about 12.974 μm) is well below the radius, so escape is a
// fraction rather than the whole; 500 MBq/g becomes 5e8 Bq/g, and the energy is shown rounded to
// 5.479 in E_ while E_max keeps every digit.
TEST_F(SphericalSolve, AmericiumAtRadius50) {
    const auto r = compute(americium(50), 11);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Radius, 50);
    EXPECT_EQ(r->Activity, 500000000.0);
    EXPECT_EQ(r->E_, 5.479);
    EXPECT_EQ(r->E_max, 5.47905653355526);
    EXPECT_NEAR(r->delt, 12.974, 0.0005);
    EXPECT_FALSE(r->palph.whole);
    EXPECT_NEAR(r->palph.value, 0.298361, 5e-7);
    EXPECT_FALSE(r->Prob_escape.whole);
    EXPECT_NEAR(r->Prob_escape.value, 0.177206, 5e-7);
    EXPECT_EQ(r->Prob_escape_, "1.772 x10\u207b\u00b9");
    // Volume (4/3)π(0.005 cm)³ ≈ 5.236e-7 cm³ times the 10.97 g/cm³ of the density text gives
    // 5.744e-6 g.
    EXPECT_NEAR(r->particle_mass, 5.74388e-06, 5e-11);
    EXPECT_EQ(r->particle_mass_, "5.744 x10\u207b\u2076");
    EXPECT_EQ(r->Activity_, "5.000 x10\u2078");
    EXPECT_EQ(r->fixv, "FixedVol_R=50-Activity500000000.0Av_E=5.479");
    EXPECT_EQ(r->par, "Particle_R=50-Activity500000000.0Av_E=5.479");
    EXPECT_EQ(r->A_dE_dx, "Average_LET_R=50-Activity500000000.0Av_E=5.479");

    // Geometry of a sphere with a shell delt thick.
    const double cm = 50 * 0.0001;
    // Radii are converted from μm to cm by 0.0001, so Volume is in cm³.
    EXPECT_DOUBLE_EQ(r->Volume, 4.0 / 3.0 * std::numbers::pi * cm * cm * cm);
    // Dose_volume is the outer shell from radius 50 − 12.974 ≈ 37.03 μm to the surface, where
    // alphas born there can reach the water.
    const double inner = cm - r->delt * 0.0001;
    EXPECT_DOUBLE_EQ(r->Dose_volume,
                     r->Volume - 4.0 / 3.0 * std::numbers::pi * inner * inner * inner);

    // Profiles and exports: 1000 shells at i / 10 μm, in export order.
    for (const auto* rows : {&r->dEdxsave, &r->partic, &r->useless}) {
        ASSERT_EQ(rows->size(), 1000u);
        EXPECT_EQ((*rows)[0][0], 0.0);
        EXPECT_EQ((*rows)[999][0], 99.9);
        EXPECT_EQ((*rows)[123][0], 12.3);
    }
    // Each table's second column is its profile value as computed, not recomputed from the first
    // column.
    EXPECT_EQ(r->dEdxsave[5][1], r->Avg_dE_dx[5]);
    EXPECT_EQ(r->partic[5][1], r->f_x_particle[5]);
    EXPECT_EQ(r->useless[5][1], r->Fixed_volume[5]);
    double tot = 0.0, particle = 0.0;
    for (std::size_t i = 0; i < 1000; ++i) {
        tot += r->Fixed_volume[i];
        particle += r->f_x_particle[i];
    }
    // EXPECT_EQ rather than NEAR: the totals are summed in shell order, so summing the same values
    // the same way gives the same double.
    EXPECT_EQ(r->Tot, tot);
    EXPECT_EQ(r->tot_particle, particle);
    EXPECT_GT(r->Tot, 0.0);
    // Both profiles are the same energy rates over different masses of water: a shell's own,
    // which grows with its radius squared, and a flat layer of the particle's surface area.
    // The average over the diffusion layer is the mean of the water within 30 μm.
    double inner_J = 0.0, inner_kg = 0.0, power = 0.0;
    // W is the energy rate in shell k: the standardised profile times the water of a flat layer
    // over the particle's surface; the per-particle profile times the shell's own water must give
    // the same W.
    for (int k = 0; k < 1000; ++k) {
        const double kg = sphere::shell_water_kg(50, k);
        const double W = r->Fixed_volume[k] * sphere::surface_layer_water_kg(50);
        EXPECT_NEAR(r->f_x_particle[k] * kg, W, 1e-12 * W) << k;
        power += W;
        // The first 300 shells are the 30 μm diffusion layer, so Avg is their energy over their
        // water mass, not a plain mean of the profile.
        if (k < 300) {
            inner_J += W;
            inner_kg += kg;
        }
    }
    EXPECT_NEAR(r->Avg, inner_J / inner_kg, 1e-12 * r->Avg);
    EXPECT_NEAR(r->particle_power, power, 1e-12 * power);
    // Shell 200 lies 20 μm out, at radius 70 μm, so its water exceeds the flat layer's by (70/50)²
    // and its dose is (50/70)² ≈ 0.51 of the standardised one.
    EXPECT_LT(r->f_x_particle[200], 0.7 * r->Fixed_volume[200]);  // (50 / 70)² of the area
}

// At R = 5 μm the radius is below the alpha reach, so the whole particle lies within decay depth:
// escape is exactly whole and Dose_volume equals Volume.
TEST_F(SphericalSolve, ASmallParticleLetsEveryAlphaOut) {
    const auto r = compute(americium(5), 12);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Prob_escape.whole);
    EXPECT_EQ(r->Prob_escape_, "1.000 x10\u2070");
    EXPECT_EQ(r->Dose_volume, r->Volume);
    // palph is a mean, so even at 1 it is not marked whole and prints as "1.0", unlike the whole
    // value printed as "1" at the end of the texts test.
    EXPECT_FALSE(r->palph.whole);  // the mean of one whole 1 is the double 1.0
    EXPECT_EQ(r->palph.value, 1.0);
    const SphericalTexts t = spherical_texts(*r);
    EXPECT_EQ(t.palph, "Probability of alpha escape = 1.0");
    EXPECT_EQ(t.prob_escape,
              "Probability of alpha escape =1.000 x10\u2070 \n (within decay depth)   ");
}

// Same seed, two units: each dose-rate value in Gy/h must equal its Gy/s value times 3600 bit for
// bit, while dE/dx, mass and escape probability do not depend on the unit.
TEST_F(SphericalSolve, GrayPerHourIsExactly3600TimesGrayPerSecond) {
    log_entry(" Cm-244  ", kMBq, 500);
    Study setup = americium(30);
    setup.unit = "Gy/s";
    const auto s = compute(setup, 21);
    setup.unit = "Gy/h";
    const auto h = compute(setup, 21);
    ASSERT_TRUE(s && h);
    EXPECT_EQ(h->Tot, s->Tot * 3600);
    EXPECT_EQ(h->Avg, s->Avg * 3600);
    EXPECT_EQ(h->tot_particle, s->tot_particle * 3600);
    EXPECT_EQ(h->particle_power, s->particle_power * 3600);  // W to J/h
    for (std::size_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(h->Fixed_volume[i], s->Fixed_volume[i] * 3600);
        EXPECT_EQ(h->f_x_particle[i], s->f_x_particle[i] * 3600);
        EXPECT_EQ(h->linear[i], s->linear[i] * 3600);
    }
    EXPECT_EQ(h->Avg_dE_dx, s->Avg_dE_dx);
    EXPECT_EQ(h->particle_mass, s->particle_mass);
    EXPECT_EQ(h->Prob_escape.value, s->Prob_escape.value);
}

// The progress callback gets a run's index into the plan; repeated calls for one run are
// collapsed, so runs lists each run once in the order they ran.
TEST_F(SphericalSolve, SameSeedSameReportAndRunsInSlotOrder) {
    log_entry(" Am-241  ", kMBq, 500);
    Study setup = americium(40);  // a second entry
    std::vector<std::pair<std::string, int>> runs;
    ReportRunOptions options = quiet();
    setup.seed = 99;
    const std::vector<PlannedRun> plan = run_plan(setup);
    options.progress = [&](std::size_t run, double) {
        const std::pair<std::string, int> named{std::string(run_label(plan[run].kind)),
                                                static_cast<int>(plan[run].entry) + 1};
        if (runs.empty() || runs.back() != named) runs.push_back(named);
    };
    // a has a progress callback and b none; equal results show that reporting progress does not
    // change the draws.
    const auto a = compute(setup, 99, options);
    const auto b = compute(setup, 99);
    ASSERT_TRUE(a && b);
    // All spherical runs, one per entry, come before the planar comparison runs, with entries
    // numbered from 1.
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, int>>{{"Spherical model", 1},
                                                              {"Spherical model", 2},
                                                              {"Planar model", 1},
                                                              {"Planar model", 2}}));
    EXPECT_EQ(a->Avg_dE_dx, b->Avg_dE_dx);
    EXPECT_EQ(a->linear, b->linear);
    EXPECT_EQ(a->useless, b->useless);
    EXPECT_EQ(a->Tot_, b->Tot_);
}

// The flag is set before the computation starts, so no run completes and no report is returned.
TEST_F(SphericalSolve, CancellingGivesNoReport) {
    std::atomic<bool> cancel{true};
    ReportRunOptions options = quiet();
    options.cancel = &cancel;
    EXPECT_FALSE(compute(americium(50), 3, options));
}

// The texts are built only from the report's fields, so a hand-filled report checks the formatting
// without running any model.
TEST(SphericalTexts, EveryTextOfTheReportWindow) {
    SphericalReport r;
    r.Radius = 10000;
    r.unit = "Gy/h";
    r.E_ = 5.479;
    r.palph = PlainValue{0.2983606984678839, false};
    r.Tot = 2.0;
    r.particle_power = 3.0;
    r.particle_mass = 1.5;
    r.tot_particle = 1.0;
    r.Avg = 4.0;
    r.Tot_ = "2.000 x10\u2070";
    r.particle_power_ = "3.000 x10\u2070";
    r.tot_particle_ = "1.000 x10\u2070";
    r.Avg_ = "4.000 x10\u2070";
    r.particle_mass_ = "5.744 x10\u207b\u2076";
    r.Prob_escape_ = "1.772 x10\u207b\u00b9";
    r.Activity_ = "5.000 x10\u2078";
    const SphericalTexts t = spherical_texts(r);
    const std::pair<const std::string&, const char*> expected[] = {
        {t.title, "Full Report"},
        {t.save_button, "Save"},
        {t.legend, "R = 10000"},
        {t.linear_legend, "Linear model"},
        {t.dEdx_x_label, "Distance from Interface (x) \u03bcm"},
        {t.dEdx_y_label, "dE/dx (MeV/\u03bcm)"},
        {t.dEdx_title, "Average energy deposition per alpha"},
        {t.particle_x_label, "Distance from Interface \u03bcm"},
        {t.particle_y_label, "Dose rate (Gy/h)"},
        {t.particle_title, "Dose rate profile per particle of UO\u2082"},
        {t.particle_y_format, "%1.0e"},
        {t.fixed_x_label, "Distance from Interface \u03bcm"},
        {t.fixed_y_label, "Dose rate (Gy/h)"},
        {t.fixed_title, "Standardised dose rate profile for linear comparison"},
        {t.properties_title, "Properties"},
        {t.radius, "Particle Radius = 10000\u03bcm"},
        {t.fuel, "Fuel type = UO\u2082"},
        {t.energy, "Average Decay Energy =5.479 MeV"},
        {t.activity, "Total Activity = 5.000 x10\u2078 Bqg\u207b\u00b9"},
        {t.density, "Density = 10.97gcm\u207b\u00b3"},
        {t.mass, "Particle Mass = 5.744 x10\u207b\u2076g"},
        {t.palph, "Probability of alpha escape = 0.2983606984678839"},
        {t.prob_escape,
         "Probability of alpha escape =1.772 x10\u207b\u00b9 \n (within decay depth)   "},
        {t.dosimetry_title, "Dosimetry Results"},
        {t.infinite_heading, "Infinite body of water"},
        {t.total_per_gram, "Total Dose Rate per gram = 2.000 x10\u2070 Gy/h"},
        {t.total_per_particle, "Total Dose Rate per particle = 3.000 x10\u2070 J/h"},
        {t.diffusion_heading, "Diffusion layer"},
        {t.diffusion_shell, "(30\u03bcm thick spherical shell)"},
        {t.particle_dose, "Particle Dose Rate  = 1.000 x10\u2070 Gy/h"},
        {t.average_dose, "Average Dose Rate over diffusion layer = 4.000 x10\u2070 Gy/h"},
        {t.radiolysis_title, "Radiolysis Rates"},
        {t.radiolysis_caption, "G-values taken from Veltmark et al (2001) \n at 25\u00b0C"},
    };
    // Each pair holds a reference into t and the text it must equal.
    for (const auto& [text, want] : expected) EXPECT_EQ(text, want);
    // The diffusion-layer column: concentration rates G × Avg; the per-gram column: G × the
    // energy per gram of fuel, 3 J/h over 1.5 g.
    EXPECT_EQ(t.diffusion_rates.rfind("Diffusion Layer \n(\u03bcmolL\u207b\u00b9h\u207b\u00b9)\n"
                                      "5.136 x10\u207b\u00b9\n\n",
                                      0),
              0u)
        << t.diffusion_rates;
    // The per-gram rate is G(H₂) times the energy per gram: 3 J/h / 1.5 g = 2, and 0.1284 × 2 =
    // 0.2568.
    EXPECT_EQ(t.per_gram_rates.rfind("Per gram \n(\u03bcmolg\u207b\u00b9h\u207b\u00b9)\n"
                                     "2.568 x10\u207b\u00b9\n\n",
                                     0),
              0u)
        << t.per_gram_rates;
    EXPECT_EQ(t.species_column.rfind("H\u2082 \n\n", 0), 0u);

    // A whole value prints without a decimal point.
    r.palph = PlainValue{1.0, true};
    EXPECT_EQ(spherical_texts(r).palph, "Probability of alpha escape = 1");
}

// ---- statistical errors ----

// One entry: each total of the report is a constant times a weighted sum of the spherical run's
// shell values (the profile where deposits are weighted, R ≤ 50 μm; the plain deposits beyond),
// so it has that sum's relative error; each shell has the relative error of its shell in the run.
TEST_F(SphericalSolve, ErrorsCarryTheRelativeErrorsOfTheRuns) {
    // R = 50 takes the weighted branch (R ≤ 50) and R = 100 the plain deposits, so both kinds of
    // error are checked.
    for (const int R : {50, 100}) {
        const auto r = compute(americium(R), 31);
        ASSERT_TRUE(r);

        std::vector<double> per_mass(1000), inner(1000, 0.0);
        for (int k = 0; k < 1000; ++k) {
            // This weight turns a standardised shell value into the per-particle one: flat-layer
            // water over shell water; the second weight picks the 30 μm diffusion layer.
            per_mass[static_cast<std::size_t>(k)] =
                sphere::surface_layer_water_kg(R) / sphere::shell_water_kg(R, k);
            if (k < 300) inner[static_cast<std::size_t>(k)] = 1.0;
        }
        RunBatches b;
        b.weights = {per_mass, inner};
        // record_batches makes the run store its batch sums in b; with seed derive_seed(31, 0)
        // this run repeats the report's run 0 draw for draw.
        RunOptions run = record_batches(RunOptions{}, b);
        run.trace = nullptr;
        run.threads = 1;
        run.seed = derive_seed(31, 0);
        const auto sphere_run = fitted::spherical_run(R, 1000, 5.47905653355526, run);
        const bool weighted = R <= 50;
        // The energy-deposition profile keeps the spread of its ratio to the mean weight.
        const std::vector<double> profile_shells = layer_standard_errors(b);
        if (!weighted) b.drop_ratio();
        const std::vector<double>& s = weighted ? sphere_run.profile : sphere_run.shell_sums;
        double total = 0.0, by_mass = 0.0, within = 0.0;
        for (std::size_t i = 0; i < 1000; ++i) {
            total += s[i];
            by_mass += per_mass[i] * s[i];
            within += inner[i] * s[i];
        }
        // The report's errors must match these relative errors to 1e-9, so they are computed from
        // the same batches, not estimated independently.
        const double relative = total_standard_error(b) / total;
        ASSERT_GT(relative, 0.0);
        ASSERT_LT(relative, 0.2);
        EXPECT_NEAR(r->Tot_err / r->Tot, relative, 1e-9 * relative) << R;
        EXPECT_NEAR(r->particle_power_err / r->particle_power, relative, 1e-9 * relative) << R;
        const double by_mass_rel = weighted_standard_error(b, 0) / by_mass;
        EXPECT_NEAR(r->tot_particle_err / r->tot_particle, by_mass_rel, 1e-9 * by_mass_rel) << R;
        const double within_rel = weighted_standard_error(b, 1) / within;
        EXPECT_NEAR(r->Avg_err / r->Avg, within_rel, 1e-9 * within_rel) << R;

        const std::vector<double> shells = layer_standard_errors(b);
        for (const auto* errs : {&r->Avg_dE_dx_err, &r->f_x_particle_err, &r->Fixed_volume_err})
            ASSERT_EQ(errs->size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i) {
            // A shell with no deposit has no relative error to scale, so its error must be exactly
            // 0 instead of a division by zero.
            if (s[i] == 0.0) {
                EXPECT_EQ(r->Fixed_volume_err[i], 0.0) << i;
                continue;
            }
            const double rel = shells[i] / s[i];
            const double profile_rel = profile_shells[i] / sphere_run.profile[i];
            EXPECT_NEAR(r->Avg_dE_dx_err[i], profile_rel * r->Avg_dE_dx[i],
                        1e-9 * r->Avg_dE_dx[i])
                << i;
            EXPECT_NEAR(r->f_x_particle_err[i], rel * r->f_x_particle[i],
                        1e-9 * r->f_x_particle[i])
                << i;
            EXPECT_NEAR(r->Fixed_volume_err[i], rel * r->Fixed_volume[i],
                        1e-9 * r->Fixed_volume[i])
                << i;
        }

        // The planar comparison run is run 1 of the report.
        RunBatches p;
        // The same options are recorded into a fresh p with seed derive_seed(31, 1), repeating the
        // report's run 1, the planar comparison.
        run = record_batches(run, p);
        run.seed = derive_seed(31, 1);
        fitted::planar_dose(5.47905653355526, 5e8, 1000, 1000, run);
        const std::vector<double> layers = layer_standard_errors(p);
        ASSERT_EQ(r->linear_err.size(), 1000u);
        for (std::size_t i = 0; i < 1000; ++i)
            EXPECT_NEAR(r->linear_err[i], layers[i] / 3600, 1e-12 * r->linear[0]) << i;
        // Clearing the log makes the next radius's americium() study hold one entry again.
        log.clear();
    }
}

// Two entries at R = 20 μm: errors must be bit-identical for 1, 2 and 4 threads, and change with
// the unit only by the factor 3600.
TEST_F(SphericalSolve, ErrorsOfTwoEntriesDependOnNeitherThreadsNorUnitBeyondItsFactor) {
    log_entry(" Cm-244  ", kMBq, 200);
    Study setup = americium(20);
    setup.unit = "Gy/s";
    ReportRunOptions options = quiet();
    const auto s = compute(setup, 23, options);
    ASSERT_TRUE(s);
    for (unsigned threads : {2u, 4u}) {
        options.threads = threads;
        const auto t = compute(setup, 23, options);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Tot, s->Tot);
        EXPECT_EQ(t->Tot_err, s->Tot_err) << threads;
        EXPECT_EQ(t->Fixed_volume_err, s->Fixed_volume_err) << threads;
        EXPECT_EQ(t->Avg_dE_dx_err, s->Avg_dE_dx_err) << threads;
        EXPECT_EQ(t->linear_err, s->linear_err) << threads;
    }
    setup.unit = "Gy/h";
    const auto h = compute(setup, 23);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Tot_err, s->Tot_err * 3600);
    EXPECT_EQ(h->particle_power_err, s->particle_power_err * 3600);
    EXPECT_EQ(h->tot_particle_err, s->tot_particle_err * 3600);
    EXPECT_EQ(h->Avg_err, s->Avg_err * 3600);
    for (std::size_t i = 0; i < 1000; ++i) {
        EXPECT_EQ(h->Fixed_volume_err[i], s->Fixed_volume_err[i] * 3600);
        EXPECT_EQ(h->f_x_particle_err[i], s->f_x_particle_err[i] * 3600);
        EXPECT_EQ(h->linear_err[i], s->linear_err[i] * 3600);
    }
    EXPECT_EQ(h->Avg_dE_dx_err, s->Avg_dE_dx_err);
    // Two entries, each a fraction of the total: the relative error lies below the larger of
    // theirs and stays finite and positive.
    EXPECT_GT(s->Tot_err, 0.0);
    // The 0.2 bound only checks the error is finite and of sensible size; it is not a precise
    // expectation.
    EXPECT_LT(s->Tot_err, 0.2 * s->Tot);
}

TEST(SphericalTexts, RelativeErrorsAndTheHint) {
    SphericalReport r;
    // Relative errors here are 0.04/2 = 2.00 %, 0.06/3 = 2.00 % and 0.0125/1 = 1.25 %; a NaN error
    // prints as "n/a".
    r.number = 4000;
    r.unit = "Gy/s";
    r.Tot = 2.0;
    r.Tot_err = 0.04;
    r.particle_power = 3.0;
    r.particle_power_err = 0.06;
    r.tot_particle = 1.0;
    r.tot_particle_err = 0.0125;
    r.Avg = r.tot_particle / 300;
    r.Avg_err = std::nan("");
    const SphericalTexts t = spherical_texts(r);
    EXPECT_EQ(t.total_per_gram_error, "± 2.00 % (1σ, statistical)");
    EXPECT_EQ(t.total_per_particle_error, "± 2.00 % (1σ, statistical)");
    EXPECT_EQ(t.particle_dose_error, "± 1.25 % (1σ, statistical)");
    EXPECT_EQ(t.average_dose_error, "± n/a (1σ, statistical)");
    // The hint follows the total per gram: 2 % with 4000 decays asks for 16 000.
    EXPECT_EQ(t.convergence_hint,
              "The statistical error of the total dose rates per gram and per particle is above "
              "1 %: about 16 000 decays per entry would bring it below 1 %.");
}

}  // namespace
}  // namespace kelvarin
