// kelvarin-cli with the reference model, with the desktop's session files, and its history over
// time: the same numbers as the core gives for the same entries, settings and seed.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/time_list.hpp"
#include "reports/csv_export.hpp"
#include "reports/history.hpp"
#include "reports/planar_report.hpp"
#include "reports/session.hpp"
#include "seeded_options.hpp"

namespace kelvarin::cli::testing {
namespace {

using CliModels = CliTest;
using kelvarin::two_threads;

/// One Am-241 entry of `value` GBq/g on a flat surface.
Study am241(double value, std::int64_t decays, const char* unit, Model model, std::uint64_t seed,
            std::optional<Method> method = std::nullopt) {
    Study study;
    study.method = method;
    study.entries = {{" Am-241  ", *isotope_energy(" Am-241  ", 0), value, "GBqg⁻¹"}};
    study.decays = decays;
    study.unit = unit;
    study.model = model;
    study.seed = seed;
    return study;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(CliModels, TheReferenceModelNamesItselfAndGivesTheCoresReport) {
    const auto r = run({"planar", "--entry", "Am-241:500:MBq/g", "--model", "reference", "--seed",
                        "5", "--decays", "3000", "--json", "--out", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("model"), "reference");
    EXPECT_EQ(j.at("model_label"), "Reference data (ICRU 49)");
    const auto report = compute_planar(am241(0.5, 3000, "Gy/s", Model::reference, 5), two_threads());
    ASSERT_TRUE(report);
    EXPECT_EQ(j.at("total_dose_rate").get<double>(), report->Tot);
    EXPECT_TRUE(files_in("out").contains(report->strin + ".csv"));
    EXPECT_TRUE(report->strin.ends_with("_ref"));

    const auto text = run({"planar", "--entry", "Am-241:500:MBq/g", "--model", "reference",
                           "--seed", "5", "--decays", "1000"});
    EXPECT_NE(text.out.find("Reference data (ICRU 49)"), std::string::npos) << text.out;
    EXPECT_EQ(run({"planar", "--entry", "Am-241:1:Bq/g", "--model", "exact"}).status, 2);
}

// The reference model runs exactly unless --method mc asks for its Monte Carlo; each method
// names its files, and the fitted model refuses the exact method.
TEST_F(CliModels, TheMethodNamesItsFilesAndTheFittedModelRefusesExact) {
    struct Case {
        std::vector<std::string> method;
        const char* name;
        const char* suffix;
    };
    const Case cases[] = {{{}, "exact", "_ref"},
                          {{"--method", "exact"}, "exact", "_ref"},
                          {{"--method", "mc"}, "mc", "_refmc"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"crack",
                                         "--entry",
                                         "Am-241:500:MBq/g",
                                         "--width",
                                         "10",
                                         "--model",
                                         "reference",
                                         "--seed",
                                         "5",
                                         "--decays",
                                         "2000",
                                         "--json",
                                         "--out",
                                         std::string("out_") + c.name};
        args.insert(args.end(), c.method.begin(), c.method.end());
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j.at("method"), c.name);
        EXPECT_EQ(j.at("alpha_lines"), j.at("entries")[0].at("lines").size());
        EXPECT_GT(j.at("alpha_lines").get<int>(), 1);
        Study study = am241(0.5, 2000, "Gy/s", Model::reference, 5, *method_from_text(c.name));
        study.geometry = CrackGeometry{10};
        const auto report = compute_planar(study, two_threads());
        ASSERT_TRUE(report);
        EXPECT_EQ(j.at("crack").at("total_dose_rate").get<double>(), report->crack_Tot);
        EXPECT_TRUE(report->strin.ends_with(c.suffix));
        EXPECT_TRUE(files_in(std::string("out_") + c.name).contains(report->strin + ".csv"));
        EXPECT_EQ(j.at("seed").is_null(), std::string(c.name) == "exact");
    }
    const auto refused = run({"planar", "--entry", "Am-241:1:Bq/g", "--method", "exact"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the fitted model has no exact method"), std::string::npos)
        << refused.err;
    EXPECT_EQ(run({"planar", "--entry", "Am-241:1:Bq/g", "--model", "reference", "--method",
                   "quadrature"})
                  .status,
              2);
    // The fitted model's names stay as they were.
    const auto fitted = run({"planar", "--entry", "Am-241:1:Bq/g", "--method", "mc", "--json"});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    EXPECT_EQ(nlohmann::json::parse(fitted.out).at("names")[0],
              "Planar_Activity=1.0AvgEnergy=5.48");
}

// A session saved by the desktop reruns in batch: its entries, decays, unit, model and seed,
// unless an option says otherwise.
TEST_F(CliModels, ADesktopSessionRerunsWithTheSameNumbers) {
    Session session;
    session.entries = {{" Am-241  ", *isotope_energy(" Am-241  ", 0), 2.5, "GBqg⁻¹"}};
    session.decays_thousands = 2;
    session.dose_unit = "Gy/h";
    session.model = Model::reference;
    session.method = Method::mc;
    session.seed = 18446744073709551557ULL;  // beyond what a double holds exactly
    write(work() / "session.json", session_json(session));

    const auto r = run({"planar", "--entries", "session.json", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("seed_text"), "18446744073709551557");
    EXPECT_EQ(j.at("unit"), "Gy/h");
    EXPECT_EQ(j.at("decays"), 2000);
    const auto report = compute_planar(
        am241(2.5, 2000, "Gy/h", Model::reference, *session.seed, Method::mc), two_threads());
    ASSERT_TRUE(report);
    EXPECT_EQ(j.at("total_dose_rate").get<double>(), report->Tot);
    EXPECT_EQ(j.at("method"), "mc");

    // A session written before the reference model had a method reads as its exact method.
    Session older = session;
    older.method.reset();
    write(work() / "older.json", session_json(older));
    const auto e = run({"planar", "--entries", "older.json", "--json"});
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(nlohmann::json::parse(e.out).at("method"), "exact");

    // Options win over the file's settings; --entry adds to its entries.
    const auto o = run({"planar", "--entries", "session.json", "--seed", "9", "--model", "fitted",
                        "--entry", "U-238:1:GBq/g", "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const auto k = nlohmann::json::parse(o.out);
    EXPECT_EQ(k.at("seed"), 9);
    EXPECT_EQ(k.at("model"), "fitted");
    EXPECT_EQ(k.at("entries").size(), 2u);

    // A table of nuclide,value,unit rows gives entries only.
    write(work() / "table.csv", "nuclide,value,unit\nAm-241,2.5,GBq/g\n");
    const auto t = run({"crack", "--entries", "table.csv", "--width", "3", "--json"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(nlohmann::json::parse(t.out).at("decays"), 1000);

    // A session of the other window, a broken file and a crack without a width are refused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sphere", "--entries", "session.json"},
          {"crack", "--entries", "table.csv"},
          {"planar", "--entries", "missing.json"}}) {
        const auto refused = run(args);
        EXPECT_EQ(refused.status, 2) << args[0];
        EXPECT_FALSE(refused.err.empty());
    }
    write(work() / "broken.json", "{\"kelvarin_session\": 1, \"entries\": [{\"nuclide\": 5}]}");
    const auto broken = run({"planar", "--entries", "broken.json"});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("no Kelvarin session"), std::string::npos) << broken.err;
}

// The history's table is the one the desktop saves for the same entries, setup, seed and times;
// each time's profile and its errors come beside it.
TEST_F(CliModels, HistoryWritesTheTableAndAProfilePerTime) {
    const auto r = run({"history", "planar", "--entry", "Am-241:5e8:Bq/g", "--entry",
                        "Pu-241:3.5e10:Bq/g", "--times", "0,10y,1y..1e4y:3", "--decays", "2000",
                        "--seed", "4", "--out", "out", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Pu-241 itself emits a few alphas, and the catalogue has no energy for it: said, not dropped.
    EXPECT_NE(r.err.find("Pu-241"), std::string::npos) << r.err;

    const std::vector<HistoryEntry> entries = {{"Am-241", 5e8}, {"Pu-241", 3.5e10}};
    HistorySetup setup;
    setup.decays = 2000;
    setup.seed = 4;
    const auto history = DoseHistory::compute(entries, setup, two_threads(), nullptr);
    ASSERT_TRUE(history);
    const std::vector<double> times = parse_time_list("0,10y,1y..1e4y:3").times_s;
    ASSERT_EQ(times.size(), 5u);  // 0, 1, 10, 100 and 10 000 years
    EXPECT_EQ(read_file(work() / "out" / "Planar_history.csv"), history_csv(*history, times));
    EXPECT_EQ(files_in("out").size(), 1 + 2 * times.size());
    // The profile files, formed row by row as they are written, hold the profile of the time.
    const HistoryPoint at_100y = history->at(times[3]);
    ExportArray profile, errors;
    for (std::size_t k = 0; k < at_100y.profile.size(); ++k) {
        profile.push_back({history->distances()[k], at_100y.profile[k]});
        errors.push_back({history->distances()[k], at_100y.profile_err[k]});
    }
    EXPECT_EQ(profile.size(), 1000u);
    EXPECT_EQ(read_file(work() / "out" / "Planar_history_t=100.0y.csv"), csv_text(profile));
    EXPECT_EQ(read_file(work() / "out" / "Planar_history_t=100.0y_stderr.csv"), csv_text(errors));

    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("report"), "history");
    EXPECT_EQ(j.at("rows").size(), times.size());
    EXPECT_EQ(j.at("columns").at(0), "time_s");
}

TEST_F(CliModels, HistoryRefusesBadTimesAndUnknownNuclidesWritingNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"planar", "--entry", "Am-241:1:Bq/g", "--times", "10y,abc"},
        {"planar", "--entry", "Am-241:1:Bq/g", "--times", "0y..10y:5"},
        {"planar", "--entry", "Xx-999:1:Bq/g", "--times", "10y"},
        {"planar", "--entry", "Pb-208:1:Bq/g", "--times", "10y"},
        {"planar", "--entry", "Cs-137:1:Bq/g", "--times", "10y"},  // not in the decay data
        {"planar", "--entry", "Am-241:-1:Bq/g", "--times", "10y"},
        {"crack", "--entry", "Am-241:1:Bq/g", "--times", "10y"},  // no width
    };
    for (std::vector<std::string> args : cases) {
        args.insert(args.begin(), "history");
        args.insert(args.end(), {"--decays", "100", "--out", "out"});
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << args[4];
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("kelvarin-cli: "), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(work() / "out")) << args[4];
    }
}

}  // namespace
}  // namespace kelvarin::cli::testing
