// The planar and crack report: the computation with seeded model runs, and the report texts.
#include "reports/planar_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>

#include "model/fitted/crack.hpp"
#include "model/fitted/planar.hpp"
#include "model/run/batches.hpp"
#include "inventory/entry_log.hpp"
#include "model/run/random.hpp"

namespace kelvarin {
namespace {

constexpr const char* kMBq = "MBqg\u207b\u00b9";

/// The settings of a planar or crack Solve.
struct Settings {
    std::int64_t number;
    std::string unit;
    int crack;
    std::int64_t width;
};

/// A log of entries, as a user logs them, and its report.
struct PlanarSolve : ::testing::Test {
    void log_entry(const char* isotope, const char* unit, double activity) {
        log.log(logged_entry(isotope, 0, activity, unit));
    }

    /// Quiet options on one thread, or a trace to `trace`.
    static ReportRunOptions quiet(std::ostream* trace = nullptr) {
        ReportRunOptions options;
        options.trace = trace;
        options.threads = 1;
        return options;
    }

    Study study(const Settings& s, std::uint64_t seed) const {
        Study study;
        study.geometry = s.crack == 1 ? Geometry(CrackGeometry{s.width}) : Geometry(PlanarGeometry{});
        study.entries = entries_of(log.entries());
        study.decays = s.number;
        study.unit = s.unit;
        study.seed = seed;
        return study;
    }

    std::optional<PlanarReport> compute(const Settings& s, std::uint64_t seed,
                                        const ReportRunOptions& options = quiet()) const {
        return compute_planar(study(s, seed), options);
    }

    EntryLog log{WindowKind::planar};
};

TEST_F(PlanarSolve, OneAmericiumEntryGivesTheNamedReport) {
    log_entry(" Am-241  ", kMBq, 500);
    // Gy/h, the models' own unit: Tot is the plain sum.
    const auto r = compute(Settings{1000, "Gy/h", 0, 0}, 1);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Activity, 500000000.0);
    EXPECT_EQ(r->En, 5.47905653355526);
    EXPECT_EQ(r->E_, 5.48);
    EXPECT_EQ(r->strin, "Planar_Activity=500000000.0AvgEnergy=5.48");
    EXPECT_EQ(r->number, 1000);
    ASSERT_EQ(r->fx.size(), 1000u);
    const ExportArray rows = planar_export(*r);
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_TRUE(r->fx_.empty());
    double sum = 0.0, within = 0.0;
    for (std::size_t i = 0; i < 1000; ++i) {
        sum += r->fx[i];
        if (i < 300) within += r->fx[i];
    }
    EXPECT_EQ(r->Tot, sum);
    // The mean dose rate of the water within 30 μm; Am-241's alphas reach beyond it.
    EXPECT_EQ(r->Avg, within / 300);
    EXPECT_LT(r->Avg, r->Tot / 300);
    EXPECT_GT(r->Tot, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], static_cast<double>(i) / 10);
        EXPECT_EQ(rows[i][1], r->fx[i]);
    }
    EXPECT_EQ(rows[999][0], 99.9);
}

TEST_F(PlanarSolve, GrayPerHourIsExactly3600TimesGrayPerSecond) {
    log_entry(" Am-241  ", kMBq, 500);
    log_entry(" Pu-238  ", "Cig\u207b\u00b9", 3);
    Settings setup{2000, "Gy/s", 1, 2};
    const auto per_s = compute(setup, 7);
    setup.unit = "Gy/h";
    const auto per_h = compute(setup, 7);
    ASSERT_TRUE(per_s && per_h);
    EXPECT_EQ(per_s->Tot, per_h->Tot / 3600);
    EXPECT_EQ(per_s->Avg, per_h->Avg / 3600);
    EXPECT_EQ(per_s->crack_Tot, per_h->crack_Tot / 3600);
    EXPECT_EQ(per_s->crack_Avg, per_h->crack_Avg / 3600);
    for (std::size_t i = 0; i < per_s->fx.size(); ++i) EXPECT_EQ(per_s->fx[i], per_h->fx[i] / 3600);
    for (std::size_t i = 0; i < per_s->fx_.size(); ++i)
        EXPECT_EQ(per_s->fx_[i], per_h->fx_[i] / 3600);
}

TEST_F(PlanarSolve, SameSeedSameReportAndEachRunHasItsOwnStream) {
    log_entry(" Am-241  ", kMBq, 500);
    log_entry(" U-238  ", "GBqg\u207b\u00b9", 1);
    const Settings setup{1000, "Gy/h", 0, 0};
    const auto a = compute(setup, 42);
    const auto b = compute(setup, 42);
    const auto c = compute(setup, 43);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->fx, b->fx);
    EXPECT_EQ(planar_export(*a), planar_export(*b));
    EXPECT_NE(a->fx, c->fx);

    // Run k uses derive_seed(seed, k): the report is the sum of those runs, in slot order.
    RunOptions run;
    run.trace = nullptr;
    run.threads = 1;
    run.seed = derive_seed(42, 0);
    const auto first = fitted::planar_dose(5.47905653355526, 5e8, 1000, 1000, run);
    run.seed = derive_seed(42, 1);
    const auto second = fitted::planar_dose(4.18439559014267, 1e9, 1000, 1000, run);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(a->fx[i], 0.0 + first[i] + second[i]);
}

TEST_F(PlanarSolve, CrackReportPlotsAndExportsTheCrackProfile) {
    log_entry(" Po-210  ", kMBq, 500);
    for (const std::int64_t width : {1, 100}) {
        const auto r =
            compute(Settings{1000, "Gy/h", 1, width}, 5);
        ASSERT_TRUE(r);
        const auto n = static_cast<std::size_t>(width * 10 + 1);
        ASSERT_EQ(r->fx_.size(), n);
        const ExportArray rows = planar_export(*r);
        ASSERT_EQ(rows.size(), n);
        EXPECT_EQ(r->fx.size(), 1000u);
        for (std::size_t t = 0; t < n; ++t) {
            EXPECT_EQ(rows[t][0], static_cast<double>(t) / 10);
            EXPECT_EQ(rows[t][1], r->fx_[t]);
        }
        // The far wall lies at the crack width, not short of it.
        EXPECT_EQ(rows.back()[0], static_cast<double>(width));
        EXPECT_EQ(r->strin.rfind("Crack_Activity=500000000.0AvgEnergy=5.3", 0), 0u) << r->strin;
        // Totals still come from the planar profile.
        double sum = 0.0;
        for (double v : r->fx) sum += v;
        EXPECT_EQ(r->Tot, sum);
    }
}

TEST_F(PlanarSolve, ModelsRunPerEntryInSlotOrderAndReportProgress) {
    log_entry(" Am-241  ", kMBq, 500);
    log_entry(" Pu-239  ", kMBq, 400);
    log_entry(" U-235  ", kMBq, 300);
    std::vector<std::pair<std::string, int>> runs;
    std::vector<double> fractions;
    std::ostringstream trace;
    ReportRunOptions options = quiet(&trace);
    const Study crack = study(Settings{1000, "Gy/s", 1, 3}, 3);
    const std::vector<PlannedRun> plan = run_plan(crack);
    std::size_t last = plan.size();
    options.progress = [&](std::size_t run, double fraction) {
        ASSERT_LT(run, plan.size());
        fractions.push_back(fraction);
        if (run != last) {
            last = run;
            runs.emplace_back(run_label(plan[run].kind), static_cast<int>(plan[run].entry) + 1);
            // Each run is announced as it starts, before its first chunk is done.
            EXPECT_EQ(fraction, 0.0) << run;
        }
    };
    ASSERT_TRUE(compute_planar(crack, options));
    const std::vector<std::pair<std::string, int>> expected = {
        {"Planar model", 1}, {"Planar model", 2}, {"Planar model", 3},
        {"Crack model", 1},  {"Crack model", 2},  {"Crack model", 3},
        {"Planar model", 1}, {"Planar model", 2}, {"Planar model", 3}};
    EXPECT_EQ(runs, expected);
    for (double f : fractions) EXPECT_TRUE(f >= 0.0 && f <= 1.0);
    EXPECT_EQ(fractions.back(), 1.0);
    // Each planar run writes its line; the crack runs write none.
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = trace.str().find("Delta= ", p)) != std::string::npos; ++p) ++lines;
    EXPECT_EQ(lines, 6u);
}

TEST_F(PlanarSolve, CancellingGivesNoReport) {
    log_entry(" Am-241  ", kMBq, 500);
    std::atomic<bool> cancel{true};
    ReportRunOptions options = quiet();
    options.cancel = &cancel;
    EXPECT_FALSE(compute(Settings{1000, "Gy/s", 0, 0}, 3, options));
}

TEST(PlanarTexts, EveryTextOfTheReportWindow) {
    PlanarReport r;
    r.number = 100000;
    r.unit = "Gy/h";
    r.Activity = 5e8;
    r.E_ = 5.48;
    r.Tot = 1.0;
    r.Avg = 1.0 / 300;
    const PlanarTexts t = planar_texts(r);
    EXPECT_EQ(t.title, "Linear Report");
    EXPECT_EQ(t.save_button, "Save");
    EXPECT_EQ(t.properties_title, "Properties");
    EXPECT_EQ(t.energy, "Average Decay Energy = 5.48 MeV");
    EXPECT_EQ(t.activity, "Activity = 5.000 x10\u2078 Bqg\u207b\u00b9");
    EXPECT_EQ(t.density, "Density = 10.97 gcm\u207b\u00b3");
    EXPECT_EQ(t.escape, "Probability of \n alpha escape = 0.25");
    EXPECT_EQ(t.decays, "Total no. of alpha \n decays simulated = 100000\n (before scaling)");
    EXPECT_EQ(t.dosimetry_title, "Dosimetry Results");
    EXPECT_EQ(t.total, "Total dose rate from the interface = 1.000 x10\u2070 Gy/h");
    EXPECT_EQ(t.average,
              "Average dose rate within the 30 \u03bcm from the interface = 3.333 x10\u207b\u00b3 "
              "Gy/h");
    EXPECT_EQ(t.radiolysis_title, "Radiolysis Rates");
    // Productions per m² of surface per hour: a total of 1 Gy/h is 1e-4 J m⁻² h⁻¹ (each
    // 0.1 μm layer holds 1e-4 kg per m²), and G is in μmol/J.
    EXPECT_EQ(t.radiolysis_caption,
              "G-values taken from \n Veltmark et al (2001) \n at 25\u00b0C "
              "(molm\u207b\u00b2h\u207b\u00b9)");
    EXPECT_EQ(t.species_column.rfind("H\u2082 \n\n H\u2082O\u2082 \n\n", 0), 0u);
    EXPECT_EQ(t.rates_column.rfind("1.284 x10\u207b\u00b9\u00b9\n\n1.040 x10\u207b\u00b9\u00b9", 0),
              0u)
        << t.rates_column;
    EXPECT_TRUE(t.crack_total.empty());
    EXPECT_EQ(t.legend, "E=5.48MeV");
    EXPECT_EQ(t.x_label, "Distance from Interface \u03bcm");
    EXPECT_EQ(t.y_label, "Dose rate (Gy/h)");
    EXPECT_EQ(t.plot_title, "Dose rate profile");
    EXPECT_FALSE(t.y_from_zero);

    // A crack report names the crack and shows its own values, the flat surface's beside them.
    r.crack = 1;
    r.width = 10;
    r.crack_Tot = 2.0;
    r.crack_Avg = 0.02;
    const PlanarTexts c = planar_texts(r);
    EXPECT_TRUE(c.y_from_zero);
    EXPECT_EQ(c.crack_total, "Total dose rate across the 10 \u03bcm crack = 2.000 x10\u2070 Gy/h");
    EXPECT_EQ(c.crack_average,
              "Average dose rate in the crack's water = 2.000 x10\u207b\u00b2 Gy/h");
    EXPECT_EQ(c.total, "Flat surface: total dose rate from the interface = 1.000 x10\u2070 Gy/h");
    EXPECT_EQ(c.rates_column.rfind("2.568 x10\u207b\u00b9\u00b9\n\n", 0), 0u) << c.rates_column;
}

// ---- statistical errors ----

// The errors come from each run's chunks: per layer and for the total the variances of the
// entries' independent runs add, and the total takes the spread of the chunks' totals.
TEST_F(PlanarSolve, ErrorsAddOverTheEntriesRuns) {
    log_entry(" Am-241  ", kMBq, 500);
    log_entry(" U-238  ", "GBqg\u207b\u00b9", 1);
    const auto r = compute(Settings{2000, "Gy/s", 1, 3}, 42);
    ASSERT_TRUE(r);

    // Run k of the report draws from derive_seed(42, k): planar runs 0 and 1, crack runs 2 and
    // 3, then planar runs of 31 layers 4 and 5.
    const double E[2] = {5.47905653355526, 4.18439559014267};
    const double A[2] = {5e8, 1e9};
    // The weights pick the layers within 30 μm of a planar run, and a crack run's water slots:
    // not the crack run's slot 0 nor the near wall's slot 30, which lie in fuel.
    struct Errors {
        std::vector<double> layers;
        double total, weighted;
    };
    const auto errors_of = [&](std::uint64_t k, int entry, int kind) {
        RunBatches b;
        const std::size_t slots = kind == 0 ? 1000 : 31;
        std::vector<double> g(slots, 1.0);
        if (kind == 0) std::fill(g.begin() + 300, g.end(), 0.0);
        if (kind == 1) g.front() = 0.0;
        if (kind == 2) g.back() = 0.0;
        b.weights = {g};
        RunOptions run = record_batches(RunOptions{}, b);
        run.trace = nullptr;
        run.threads = 1;
        run.seed = derive_seed(42, k);
        if (kind == 0) fitted::planar_dose(E[entry], A[entry], 2000, 1000, run);
        if (kind == 1) fitted::crack_dose(E[entry], A[entry], 2000, 3, run);
        if (kind == 2) fitted::planar_dose(E[entry], A[entry], 2000, 31, run);
        return Errors{layer_standard_errors(b), total_standard_error(b),
                      weighted_standard_error(b)};
    };
    const Errors e0 = errors_of(0, 0, 0);
    const Errors e1 = errors_of(1, 1, 0);
    const auto& p0 = e0.layers;
    const auto& p1 = e1.layers;
    ASSERT_EQ(r->fx_err.size(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i)
        EXPECT_NEAR(r->fx_err[i], std::hypot(p0[i], p1[i]) / 3600, 1e-12 * r->fx[0]) << i;
    EXPECT_NEAR(r->Tot_err, std::hypot(e0.total, e1.total) / 3600, 1e-12 * r->Tot);
    EXPECT_NEAR(r->Avg_err, std::hypot(e0.weighted, e1.weighted) / 300 / 3600, 1e-12 * r->Avg);

    const Errors ec0 = errors_of(2, 0, 1), ec1 = errors_of(3, 1, 1);
    const Errors en0 = errors_of(4, 0, 2), en1 = errors_of(5, 1, 2);
    const auto& c0 = ec0.layers;
    const auto& c1 = ec1.layers;
    const auto& n0 = en0.layers;
    const auto& n1 = en1.layers;
    const double water = std::sqrt(ec0.weighted * ec0.weighted + ec1.weighted * ec1.weighted +
                                   en0.weighted * en0.weighted + en1.weighted * en1.weighted);
    EXPECT_NEAR(r->crack_Tot_err, water / 3600, 1e-12 * r->crack_Tot);
    EXPECT_NEAR(r->crack_Avg_err, r->crack_Tot_err / 30, 1e-12 * r->crack_Avg);
    ASSERT_EQ(r->fx_crack_err.size(), 31u);
    for (std::size_t t = 0; t < 31; ++t) {
        const double expected =
            std::sqrt(c0[t] * c0[t] + c1[t] * c1[t] + n0[t] * n0[t] + n1[t] * n1[t]) / 3600;
        EXPECT_NEAR(r->fx_crack_err[t], expected, 1e-12 * r->fx_[t] + 1e-300) << t;
    }

    // The layers of a track rise and fall together: the total's error is well above what
    // independent layers would give.
    double layer_var = 0.0;
    for (const double e : r->fx_err) layer_var += e * e;
    EXPECT_GT(r->Tot_err, 2 * std::sqrt(layer_var));
    // And far below the total: 2000 decays of two nuclides.
    EXPECT_GT(r->Tot_err, 0.0);
    EXPECT_LT(r->Tot_err, 0.05 * r->Tot);
}

TEST_F(PlanarSolve, ErrorsDependOnNeitherThreadsNorUnitBeyondItsFactor) {
    log_entry(" Am-241  ", kMBq, 500);
    const Settings setup{3000, "Gy/s", 1, 2};
    ReportRunOptions options = quiet();
    const auto one = compute(setup, 8, options);
    ASSERT_TRUE(one);
    for (unsigned threads : {2u, 4u}) {
        options.threads = threads;
        const auto more = compute(setup, 8, options);
        ASSERT_TRUE(more);
        EXPECT_EQ(more->fx, one->fx);
        EXPECT_EQ(more->fx_err, one->fx_err) << threads;
        EXPECT_EQ(more->fx_crack_err, one->fx_crack_err) << threads;
        EXPECT_EQ(more->Tot_err, one->Tot_err) << threads;
    }
    Settings hourly = setup;
    hourly.unit = "Gy/h";
    const auto h = compute(hourly, 8);
    ASSERT_TRUE(h);
    EXPECT_EQ(one->Tot_err, h->Tot_err / 3600);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(one->fx_err[i], h->fx_err[i] / 3600);
    for (std::size_t t = 0; t < one->fx_crack_err.size(); ++t)
        EXPECT_EQ(one->fx_crack_err[t], h->fx_crack_err[t] / 3600);
}

TEST(PlanarTexts, RelativeErrorsAndTheHint) {
    PlanarReport r;
    r.number = 1000;
    r.unit = "Gy/s";
    r.Tot = 2.0;
    r.Tot_err = 0.05;
    r.Avg = r.Tot / 300;
    r.Avg_err = r.Tot_err / 300;
    PlanarTexts t = planar_texts(r);
    EXPECT_EQ(t.total_error, "± 2.50 % (1σ, statistical)");
    EXPECT_EQ(t.average_error, "± 2.50 % (1σ, statistical)");
    EXPECT_EQ(t.convergence_hint,
              "The statistical error of the total and average dose rates is above 1 %: about "
              "7 000 decays per entry would bring it below 1 %.");  // 6250
    r.Tot_err = 0.01;
    t = planar_texts(r);
    EXPECT_EQ(t.total_error, "± 0.50 % (1σ, statistical)");
    EXPECT_EQ(t.convergence_hint, "");
}

}  // namespace
}  // namespace kelvarin
