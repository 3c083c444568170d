// The dose-rate history of a decaying inventory: the Solve at discharge, ingrowth, one set of
// model runs for any number of times, and exact time integrals.
#include "reports/history.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/catalogue.hpp"
#include "reports/planar_report.hpp"
#include "seeded_options.hpp"

namespace kelvarin {
namespace {

HistorySetup setup_seeded(HistorySetup setup, std::uint64_t seed) {
    setup.seed = seed;
    return setup;
}

double catalogue_energy(std::string_view name) {
    for (const Nuclide& n : NUCLIDES) {
        std::string text(n.text);
        std::erase(text, ' ');
        if (text == name) return n.E_MeV;
    }
    ADD_FAILURE() << name;
    return 0;
}

// At discharge the history's profile is the Solve's of the same entries and seed: the same runs,
// each at an alpha activity of 1 Bq/g and weighted by the entry's, which differs from a run at
// the entry's activity only by rounding. Entries whose every decay is an alpha keep the check
// simple; Pu-238 and Am-241 grow nothing in at first, but their chains hold alpha emitters that
// the history follows with later runs.
TEST(DoseHistory, AtDischargeItIsTheSolveOfTheSameEntriesAndSeed) {
    const std::vector<HistoryEntry> entries = {{"Am-241", 5e8}, {"Pu-238", 2e9}};
    for (const Geometry geometry : {Geometry(PlanarGeometry{}), Geometry(CrackGeometry{4})}) {
        for (const Model model : kModels) {
            HistorySetup setup;
            setup.geometry = geometry;
            setup.model = model;
            setup.decays = 3000;
            setup.seed = 21;
            std::string error;
            const auto history = DoseHistory::compute(entries, setup, two_threads(), &error);
            ASSERT_TRUE(history) << error;
            ASSERT_GT(history->emitters().size(), 2u);  // U-234, Np-237 … grow in

            Study solve;
            solve.geometry = geometry;
            solve.model = model;
            solve.decays = 3000;
            solve.seed = 21;
            for (const HistoryEntry& e : entries) {
                solve.entries.push_back({std::string(*isotope_text_of(e.name)),
                                         catalogue_energy(e.name), e.activity_Bq_per_g,
                                         "Bqg\u207b\u00b9"});
            }
            const auto report = compute_planar(solve, two_threads());
            ASSERT_TRUE(report);

            const HistoryPoint p = history->at(0.0);
            const std::vector<double>& want = shown_profile(*report);
            ASSERT_EQ(p.profile.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k)
                ASSERT_NEAR(p.profile[k], want[k], 1e-12 * want[k]) << model_name(model) << k;
            // A crack's totals are the crack's own, as its report shows them.
            const bool crack = kind_of(geometry) == GeometryKind::crack;
            const double Tot = crack ? report->crack_Tot : report->Tot;
            const double Tot_err = crack ? report->crack_Tot_err : report->Tot_err;
            const double Avg = crack ? report->crack_Avg : report->Avg;
            EXPECT_NEAR(p.Tot, Tot, 1e-12 * Tot);
            EXPECT_NEAR(p.Tot_err, Tot_err, 1e-9 * Tot_err);
            EXPECT_NEAR(p.Avg, Avg, 1e-12 * Avg);
            EXPECT_NEAR(p.Avg_err, crack ? report->crack_Avg_err : report->Avg_err,
                        1e-9 * p.Avg_err);
        }
    }
}

// Pu-241 emits almost no alphas; the Am-241 it turns into does. The history follows Am-241
// (and the rest of the chain) though no entry names it, and its dose rate rises as Am-241 does.
TEST(DoseHistory, AlphaEmittersThatGrowInAreFollowed) {
    HistorySetup setup;
    setup.decays = 2000;
    std::string error;
    const std::vector<HistoryEntry> entries = {{"Pu-241", 3.5e10}};
    const auto history = DoseHistory::compute(entries, setup_seeded(setup, 3), two_threads(), &error);
    ASSERT_TRUE(history) << error;
    std::set<std::string> names;
    for (const HistoryEmitter& e : history->emitters()) names.insert(e.name);
    EXPECT_TRUE(names.count("Am-241"));
    EXPECT_TRUE(names.count("Np-237"));

    const HistoryPoint early = history->at(0.0);
    const HistoryPoint later = history->at(10 * kSecondsPerYear);
    EXPECT_LT(early.Tot, 1e-3 * later.Tot);  // only Pu-241's own 2.45e-5 alpha branch
    // Am-241 at 1.2586 % of the Pu-241 after 10 years makes nearly all of the alphas then.
    double am241 = 0;
    for (std::size_t e = 0; e < history->emitters().size(); ++e)
        if (history->emitters()[e].name == "Am-241") am241 = later.alpha_rates[e];
    EXPECT_NEAR(am241 / 3.5e10, 0.012586, 0.000001);
    EXPECT_GT(later.total_alpha, am241);
}

// The reference model follows every alpha emitter that the decay data give lines for (Bi-214,
// At-218 of the radium chain), each with a share of the dose; the fitted model follows the
// catalogue's and names the others as unfollowed.
TEST(DoseHistory, TheReferenceModelFollowsEveryEmitterWithLines) {
    const std::vector<HistoryEntry> entries = {{"Ra-226", 1e8}};
    const double t = kSecondsPerYear;
    std::map<Model, std::set<std::string>> followed, unfollowed;
    for (const Model model : kModels) {
        HistorySetup setup;
        setup.model = model;
        setup.decays = 1000;
        std::string error;
        const auto history =
            DoseHistory::compute(entries, setup_seeded(setup, 5), two_threads(), &error);
        ASSERT_TRUE(history) << error;
        const HistoryPoint p = history->at(t);
        for (std::size_t e = 0; e < history->emitters().size(); ++e) {
            followed[model].insert(history->emitters()[e].name);
            EXPECT_GT(p.Tot_by_emitter[e], 0.0) << history->emitters()[e].name;
        }
        for (const UnfollowedAlpha& u : p.unfollowed) unfollowed[model].insert(u.name);
    }
    for (const char* name : {"Bi-214", "At-218"}) {
        EXPECT_TRUE(followed[Model::reference].count(name)) << name;
        EXPECT_FALSE(followed[Model::fitted].count(name)) << name;
        EXPECT_TRUE(unfollowed[Model::fitted].count(name)) << name;
    }
    EXPECT_TRUE(unfollowed[Model::reference].empty());
}

// Every time is a weighted sum of the same runs: asking for more times runs no model.
TEST(DoseHistory, AnyNumberOfTimesCostsOneSetOfModelRuns) {
    HistorySetup setup;
    setup.geometry = CrackGeometry{2};
    setup.decays = 500;
    setup.seed = 5;
    const std::vector<HistoryEntry> entries = {{"Cm-244", 1e9}};
    int finished = 0;
    ReportRunOptions options = two_threads();
    options.progress = [&](std::size_t, double fraction) {
        if (fraction == 1.0) ++finished;
    };
    const auto history = DoseHistory::compute(entries, setup, options, nullptr);
    ASSERT_TRUE(history);
    const int runs = finished;
    EXPECT_EQ(static_cast<std::size_t>(runs), DoseHistory::plan(entries, setup).runs.size());
    for (const double t : {0.0, kSecondsPerYear, 100 * kSecondsPerYear}) history->at(t);
    history->between(0.0, 1000 * kSecondsPerYear);
    EXPECT_EQ(finished, runs);
}

// The integrals are exact sums of exponentials: they agree with a fine numerical integral of the
// dose rate, here Simpson's rule on a log-spaced grid over 0 to 300 years of Pu-241 ingrowth.
TEST(DoseHistory, CumulativeDoseIsTheIntegralOfTheDoseRate) {
    HistorySetup setup;
    setup.decays = 1000;
    setup.unit = "Gy/h";
    const std::vector<HistoryEntry> entries = {{"Pu-241", 1e10}, {"Pu-239", 1e8}};
    const auto history = DoseHistory::compute(entries, setup_seeded(setup, 8), two_threads(), nullptr);
    ASSERT_TRUE(history);
    const double t2 = 300 * kSecondsPerYear;
    const HistoryDose dose = history->between(0.0, t2);

    // Simpson on [0, t2] in 20000 steps; the integrand is smooth on the scale of years.
    const int steps = 20000;
    const double h = t2 / steps;
    double mean = 0, layer0 = 0, energy = 0;
    for (int i = 0; i <= steps; ++i) {
        const double w = (i == 0 || i == steps) ? 1 : (i % 2 == 1 ? 4 : 2);
        const HistoryPoint p = history->at(i * h);
        mean += w * p.Avg;
        layer0 += w * p.profile[0];
        energy += w * p.energy_flux;
    }
    for (double* v : {&mean, &layer0, &energy}) *v *= h / 3 / 3600;  // per hour over seconds
    EXPECT_NEAR(dose.Avg_Gy, mean, 1e-8 * mean);
    EXPECT_NEAR(dose.dose_Gy[0], layer0, 1e-8 * layer0);
    EXPECT_NEAR(dose.energy_J_per_m2, energy, 1e-8 * energy);
    EXPECT_NEAR(dose.radiolysis_umol_per_L[0], 0.1284 * dose.Avg_Gy, 1e-12 * dose.Avg_Gy);
    EXPECT_NEAR(dose.surface_mol_per_m2[1], 0.104e-6 * energy, 1e-8 * 0.104e-6 * energy);
    // Intervals add up.
    const HistoryDose a = history->between(0.0, t2 / 3);
    const HistoryDose b = history->between(t2 / 3, t2);
    EXPECT_NEAR(a.Avg_Gy + b.Avg_Gy, dose.Avg_Gy, 1e-12 * dose.Avg_Gy);
}

TEST(DoseHistory, RefusesUnknownNuclidesAndInventoriesWithoutFollowedAlphas) {
    HistorySetup setup;
    std::string error;
    const std::vector<HistoryEntry> unknown = {{"Am-241", 1e8}, {"Xx-999", 1e8}};
    EXPECT_FALSE(DoseHistory::compute(unknown, setup_seeded(setup, 1), two_threads(), &error));
    EXPECT_NE(error.find("Xx-999"), std::string::npos) << error;
    error.clear();
    // Pm-147 decays to Sm-147, a catalogue alpha emitter: followed. Nd-144 … a stable end alone
    // is refused by the inventory; a beta emitter whose chain holds no catalogued alpha emitter
    // has nothing to follow.
    const std::vector<HistoryEntry> stable = {{"Pb-208", 1e8}};
    EXPECT_FALSE(DoseHistory::compute(stable, setup_seeded(setup, 1), two_threads(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(DoseHistory, TheTableHasOneRowPerTimeAndNamesItsColumns) {
    HistorySetup setup;
    setup.decays = 500;
    const std::vector<HistoryEntry> entries = {{"Am-241", 5e8}};
    const auto history = DoseHistory::compute(entries, setup_seeded(setup, 2), two_threads(), nullptr);
    ASSERT_TRUE(history);
    const std::vector<double> times = {0.0, kSecondsPerYear, 1000 * kSecondsPerYear};
    const std::string csv = history_csv(*history, times);
    const auto header = csv.substr(0, csv.find('\n'));
    // The logged emitters come first, then the rest of the decay data in its own order.
    EXPECT_EQ(header.rfind("time_s,time_y,alpha_Am-241,", 0), 0u) << header;
    EXPECT_NE(header.find(",alpha_Np-237,"), std::string::npos) << header;
    EXPECT_NE(header.find(",Tot,Tot_stderr,mean_dose_rate_30um,mean_dose_rate_30um_stderr,"
                          "dose_30um_Gy,energy_flux,energy_J_per_m2,H2_umol_per_L_30um,"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find(",H2_mol_per_m2_cumulative"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    const std::size_t columns = std::count(header.begin(), header.end(), ',') + 1;
    std::size_t at = csv.find('\n') + 1;
    for (int row = 0; row < 3; ++row) {
        const std::string line = csv.substr(at, csv.find('\n', at) - at);
        EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1, columns);
        if (row == 0) {
            EXPECT_EQ(line.rfind("0.0,0.0,500000000.0,0.0,", 0), 0u) << line;
        }
        at = csv.find('\n', at) + 1;
    }
}

}  // namespace
}  // namespace kelvarin
