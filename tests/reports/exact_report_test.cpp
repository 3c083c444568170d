// Reports of the reference model by its exact method, and the alpha lines the reference model
// emits: the same report path as the Monte Carlo runs, line-weighted sums, bounds in place of
// statistical errors, and the refusal of the fitted model's exact method.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "inventory/alpha_lines.hpp"
#include "inventory/catalogue.hpp"
#include "model/reference/exact.hpp"
#include "model/reference/range_table.hpp"
#include "model/reference/sphere.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_numbers.hpp"
#include "reports/spherical_report.hpp"
#include "seeded_options.hpp"

namespace kelvarin {
namespace {

const std::string kBq = "Bqg\u207b\u00b9";

Entry nuclide(std::string_view name, double A) {
    const std::string text(*isotope_text_of(name));
    return {text, *isotope_energy(text, 0), A, kBq};
}

Entry energy(double E, double A) {
    return {" Avg E ", E, A, kBq};
}

Study study_of(Geometry geometry, Method method, std::vector<Entry> entries, std::uint64_t seed = 7,
               std::int64_t decays = 2000) {
    Study study;
    study.geometry = geometry;
    study.model = Model::reference;
    study.method = method;
    study.decays = decays;
    study.seed = seed;
    study.unit = "Gy/h";
    study.entries = std::move(entries);
    return study;
}

PlanarReport planar(const Study& study) {
    return *compute_planar(study, two_threads());
}

SphericalReport spherical(const Study& study) {
    return *compute_spherical(study, two_threads());
}

// Relative difference, with 0 for two zeros.
double relative(double a, double b) {
    const double scale = std::max(std::abs(a), std::abs(b));
    return scale == 0.0 ? 0.0 : std::abs(a - b) / scale;
}

TEST(EntryLines, TheReferenceModelEmitsEachLineTheFittedModelTheMeanEnergy) {
    const Entry am = nuclide("Am-241", 1.0);
    const std::vector<AlphaLine> am_lines = entry_lines(am, Model::reference);
    const std::vector<AlphaLine> data = alpha_lines("Am-241");
    ASSERT_GT(am_lines.size(), 1u);
    ASSERT_EQ(am_lines.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(am_lines[i].E_MeV, data[i].E_MeV);
        EXPECT_EQ(am_lines[i].weight, data[i].weight);
    }
    // The fitted model keeps the catalogue's mean energy, digit for digit.
    const std::vector<AlphaLine> fitted = entry_lines(am, Model::fitted);
    ASSERT_EQ(fitted.size(), 1u);
    EXPECT_EQ(fitted[0].E_MeV, 5.47905653355526);
    EXPECT_EQ(fitted[0].weight, 1.0);
    // An entry given by its mean energy stays one line in either model.
    const std::vector<AlphaLine> e = entry_lines(energy(5.2, 1.0), Model::reference);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].E_MeV, 5.2);
    // A nuclide without lines in the decay data keeps its catalogue energy, and says so.
    const Entry cf = nuclide("Cf-254", 1.0);
    const std::vector<AlphaLine> kept = entry_lines(cf, Model::reference);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].E_MeV, cf.E_MeV);
    const EmittedLines lines =
        emitted_lines(study_of(PlanarGeometry{}, Method::exact, {cf, energy(5.0, 1.0)}));
    EXPECT_EQ(lines.catalogue_energy, std::vector<std::string>{"Cf-254"});
    EXPECT_EQ(lines_text(Model::reference, lines), "Alpha lines = 2 (catalogue energy: Cf-254)");
    EXPECT_EQ(lines_text(Model::fitted, lines), "");
}

TEST(LineDecays, ShareTheDecaysByWeightWithTwoAtLeast) {
    EXPECT_EQ(line_decays(1000, 1.0, 1), 1000);
    EXPECT_EQ(line_decays(1, 1.0, 1), 1);
    EXPECT_EQ(line_decays(1000, 0.25, 3), 250);
    EXPECT_EQ(line_decays(1000, 1e-6, 3), 2);
}

// A nuclide of one line is that line's energy entry, bit for bit, by either method (the Monte
// Carlo with the same seed).
TEST(ExactReport, ANuclideOfOneLineIsTheEnergyEntryOfThatLine) {
    const std::vector<AlphaLine> po212 = alpha_lines("Po-212");
    ASSERT_EQ(po212.size(), 1u);
    for (const Method method : {Method::exact, Method::mc}) {
        for (const Geometry& g : {Geometry{PlanarGeometry{}}, Geometry{CrackGeometry{10}}}) {
            const PlanarReport a = planar(study_of(g, method, {nuclide("Po-212", 5e8)}));
            const PlanarReport b = planar(study_of(g, method, {energy(po212[0].E_MeV, 5e8)}));
            EXPECT_EQ(a.fx, b.fx);
            EXPECT_EQ(a.fx_, b.fx_);
            EXPECT_EQ(a.fx_err, b.fx_err);
            EXPECT_EQ(a.crack_Tot, b.crack_Tot);
        }
        const SphericalReport a =
            spherical(study_of(SphereGeometry{50}, method, {nuclide("Po-212", 5e8)}));
        const SphericalReport b =
            spherical(study_of(SphereGeometry{50}, method, {energy(po212[0].E_MeV, 5e8)}));
        EXPECT_EQ(a.f_x_particle, b.f_x_particle);
        EXPECT_EQ(a.Prob_escape.value, b.Prob_escape.value);
        EXPECT_EQ(a.Avg_dE_dx, b.Avg_dE_dx);
    }
}

// A nuclide of two lines is the weighted sum of its lines run alone.
TEST(ExactReport, ATwoLineNuclideIsTheWeightedSumOfItsLines) {
    const std::vector<AlphaLine> po210 = alpha_lines("Po-210");
    ASSERT_EQ(po210.size(), 2u);
    const double A = 3e8;
    const PlanarReport both =
        planar(study_of(CrackGeometry{10}, Method::exact, {nuclide("Po-210", A)}));
    const SphericalReport sphere =
        spherical(study_of(SphereGeometry{50}, Method::exact, {nuclide("Po-210", A)}));
    std::vector<double> fx(1000, 0.0), fx_(both.fx_.size(), 0.0), shells(1000, 0.0);
    double escape = 0.0;
    for (const AlphaLine& line : po210) {
        const PlanarReport one =
            planar(study_of(CrackGeometry{10}, Method::exact, {energy(line.E_MeV, A)}));
        const SphericalReport s =
            spherical(study_of(SphereGeometry{50}, Method::exact, {energy(line.E_MeV, A)}));
        for (std::size_t i = 0; i < fx.size(); ++i) fx[i] += line.weight * one.fx[i];
        for (std::size_t i = 0; i < fx_.size(); ++i) fx_[i] += line.weight * one.fx_[i];
        for (std::size_t i = 0; i < shells.size(); ++i)
            shells[i] += line.weight * s.f_x_particle[i];
        escape += line.weight * s.Prob_escape.value;
    }
    const double peak = *std::max_element(fx.begin(), fx.end());
    for (std::size_t i = 0; i < fx.size(); ++i) EXPECT_NEAR(both.fx[i], fx[i], 1e-12 * peak) << i;
    for (std::size_t i = 0; i < fx_.size(); ++i)
        EXPECT_NEAR(both.fx_[i], fx_[i], 1e-12 * peak) << i;
    const double shell_peak = *std::max_element(shells.begin(), shells.end());
    for (std::size_t i = 0; i < shells.size(); ++i)
        EXPECT_NEAR(sphere.f_x_particle[i], shells[i], 1e-12 * shell_peak) << i;
    EXPECT_LT(relative(sphere.Prob_escape.value, escape), 1e-12);
}

// The exact report goes through the report's own definitions: its crack is both walls' exact
// profiles, its escape probability the sphere's closed form; its errors are bounds, small and
// the same whatever the seed; its texts and files say so.
TEST(ExactReport, TheSameDefinitionsWithBoundsInPlaceOfStatisticalErrors) {
    const double E = 5.47905653355526;
    const double A = 5e8;
    const PlanarReport crack = planar(study_of(CrackGeometry{10}, Method::exact, {energy(E, A)}));
    const PlanarReport again =
        planar(study_of(CrackGeometry{10}, Method::exact, {energy(E, A)}, 12345));
    EXPECT_EQ(crack.fx_, again.fx_);
    const auto far = reference::exact_crack_dose(E, A, 10, reference::Wall::far);
    const auto near = reference::exact_crack_dose(E, A, 10, reference::Wall::near);
    double walls = 0.0;
    for (std::size_t i = 0; i < far.dose.size(); ++i) walls += far.dose[i] + near.dose[i];
    EXPECT_LT(relative(crack.crack_Tot, walls), 1e-13);
    const auto flat = reference::exact_planar_dose(E, A, 1000);
    EXPECT_LT(relative(crack.Tot, std::accumulate(flat.dose.begin(), flat.dose.end(), 0.0)), 1e-13);
    // A bound per slot, summed: about 10⁻⁸ of the total over 1000 layers.
    EXPECT_GE(crack.Tot_err, 0.0);
    EXPECT_LT(crack.Tot_err, 1e-7 * crack.Tot);
    EXPECT_LT(crack.crack_Tot_err, 1e-7 * crack.crack_Tot);

    const PlanarTexts t = planar_texts(crack);
    EXPECT_EQ(t.method, "Method = exact (quadrature)");
    EXPECT_NE(t.total_error.find("exact, quadrature bound"), std::string::npos) << t.total_error;
    EXPECT_EQ(t.convergence_hint, "");
    EXPECT_EQ(t.decays.find("decays simulated ="), std::string::npos);
    EXPECT_EQ(crack.strin.substr(crack.strin.size() - 4), "_ref");
    const PlanarReport mc = planar(study_of(CrackGeometry{10}, Method::mc, {energy(E, A)}));
    EXPECT_EQ(mc.strin.substr(mc.strin.size() - 6), "_refmc");
    EXPECT_EQ(planar_texts(mc).method, "Method = Monte Carlo");

    const SphericalReport s =
        spherical(study_of(SphereGeometry{50}, Method::exact, {energy(E, A)}));
    const double delta = reference::fuel_table().range(E);
    EXPECT_LT(relative(s.Prob_escape.value, reference::analytic_escape_probability(delta, 50)),
              1e-9);
    EXPECT_LT(s.Tot_err, 1e-7 * s.Tot);
    EXPECT_EQ(s.fixv.substr(s.fixv.size() - 4), "_ref");
    EXPECT_EQ(spherical_texts(s).method, "Method = exact (quadrature)");
}

// Each entry's share of the totals adds up to them; the JSON names the method, lists the lines
// and the shares, and gives no seed to an exact report.
TEST(ExactReport, SharesAddUpAndTheNumbersNameMethodAndLines) {
    const Study study =
        study_of(CrackGeometry{5}, Method::exact,
                 {nuclide("Po-210", 2e8), energy(5.2, 1e8), nuclide("Po-212", 1e7)});
    const PlanarReport r = planar(study);
    ASSERT_EQ(r.Tot_by_entry.size(), 3u);
    EXPECT_LT(relative(std::accumulate(r.Tot_by_entry.begin(), r.Tot_by_entry.end(), 0.0), r.Tot),
              1e-12);
    EXPECT_LT(
        relative(std::accumulate(r.crack_Tot_by_entry.begin(), r.crack_Tot_by_entry.end(), 0.0),
                 r.crack_Tot),
        1e-12);
    NumbersRun run;
    run.seed = 7;
    run.entries = numbers_entries(study.entries);
    const std::string json = planar_numbers_json(r, run);
    EXPECT_NE(json.find("\"method\": \"exact\""), std::string::npos);
    EXPECT_NE(json.find("\"seed\": null"), std::string::npos);
    EXPECT_NE(json.find("\"alpha_lines\": 4"), std::string::npos);
    EXPECT_NE(json.find("\"crack_total_dose_rate_share\""), std::string::npos);

    Study sphere = study;
    sphere.geometry = SphereGeometry{20};
    const SphericalReport s = spherical(sphere);
    EXPECT_LT(relative(std::accumulate(s.Tot_by_entry.begin(), s.Tot_by_entry.end(), 0.0), s.Tot),
              1e-12);
}

// The Monte Carlo of a many-line nuclide shares its decays among the lines and agrees with the
// exact report within its standard error.
TEST(ExactReport, TheMonteCarloOfEveryLineAgreesWithTheExactReport) {
    const Study exact = study_of(PlanarGeometry{}, Method::exact, {nuclide("Am-241", 5e8)});
    const Study mc = study_of(PlanarGeometry{}, Method::mc, {nuclide("Am-241", 5e8)}, 3, 40000);
    const PlanarReport e = planar(exact);
    const PlanarReport m = planar(mc);
    ASSERT_GT(m.Tot_err, 0.0);
    EXPECT_LT(std::abs(m.Tot - e.Tot), 4.5 * m.Tot_err);
    EXPECT_LT(std::abs(m.Avg - e.Avg), 4.5 * m.Avg_err);
    const Study sphere_mc =
        study_of(SphereGeometry{50}, Method::mc, {nuclide("Am-241", 5e8)}, 3, 40000);
    Study sphere_exact = sphere_mc;
    sphere_exact.method = Method::exact;
    const SphericalReport sm = spherical(sphere_mc);
    const SphericalReport se = spherical(sphere_exact);
    EXPECT_LT(std::abs(sm.Tot - se.Tot), 4.5 * sm.Tot_err);
}

}  // namespace
}  // namespace kelvarin
