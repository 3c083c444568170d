// Statistical errors from kelvarin-cli: the _stderr files beside the profiles, the standard
// errors in the JSON and the relative errors and hint in the text summary.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

const std::vector<std::string> kAm241 = {"--entry", "Am-241:500:MBq/g"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

/// The two columns of a CSV export.
std::vector<std::array<double, 2>> rows_of(const std::string& csv) {
    std::vector<std::array<double, 2>> rows;
    for (const auto& line : lines_of(csv)) {
        const auto comma = line.find(',');
        rows.push_back({std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1))});
    }
    return rows;
}

using CliErrors = CliTest;

// Each profile file gets a companion with the same distances and, in every layer the tracks
// reach, a positive error well below the value; layers no track reaches have neither.
void expect_error_file_beside(const std::filesystem::path& folder, const std::string& name) {
    const auto profile = rows_of(read_file(folder / (name + ".csv")));
    const auto errors = rows_of(read_file(folder / (name + "_stderr.csv")));
    ASSERT_EQ(errors.size(), profile.size()) << name;
    ASSERT_FALSE(profile.empty()) << name;
    std::size_t reached = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        EXPECT_EQ(errors[i][0], profile[i][0]) << name << ' ' << i;
        const double value = profile[i][1];
        const double err = errors[i][1];
        if (value == 0.0) {
            EXPECT_EQ(err, 0.0) << name << ' ' << i;
            continue;
        }
        ++reached;
        EXPECT_GT(err, 0.0) << name << ' ' << i;
    }
    ASSERT_GT(reached, 10u) << name;
    // Near the surface every track deposits: 2000 decays give a few per cent there.
    EXPECT_LT(errors[0][1], 0.1 * profile[0][1]) << name;
}

TEST_F(CliErrors, ErrorsFlagWritesAStderrFileBesideEachProfile) {
    const auto planar =
        run(with({"planar", "--seed", "3", "--decays", "2000", "--out", "p"}, kAm241));
    ASSERT_EQ(planar.status, 0) << planar.err;
    const std::string planar_name = "Planar_Activity=500000000.0AvgEnergy=5.48";
    EXPECT_EQ(files_in("p"),
              (std::set<std::string>{planar_name + ".csv", planar_name + "_stderr.csv"}));
    expect_error_file_beside(work() / "p", planar_name);

    const auto crack = run(
        with({"crack", "--width", "3", "--seed", "3", "--decays", "2000", "--out", "c"}, kAm241));
    ASSERT_EQ(crack.status, 0) << crack.err;
    const std::string crack_name = "Crack_Activity=500000000.0AvgEnergy=5.48";
    EXPECT_EQ(files_in("c"),
              (std::set<std::string>{crack_name + ".csv", crack_name + "_stderr.csv"}));
    expect_error_file_beside(work() / "c", crack_name);

    const auto sphere = run(with(
        {"sphere", "--radius", "50", "--seed", "3", "--decays", "2000", "--out", "s"}, kAm241));
    ASSERT_EQ(sphere.status, 0) << sphere.err;
    EXPECT_EQ(files_in("s").size(), 6u);
    for (const char* head : {"Average_LET_R=", "Particle_R=", "FixedVol_R="})
        expect_error_file_beside(work() / "s",
                                 std::string(head) + "50-Activity500000000.0Av_E=5.479");
}

TEST_F(CliErrors, JsonGivesEveryDoseRateItsStandardError) {
    const auto args = with({"planar", "--seed", "5", "--decays", "2000", "--json"}, kAm241);
    const auto s = run(args);
    ASSERT_EQ(s.status, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    const double total = j.at("total_dose_rate").get<double>();
    const double err = j.at("total_dose_rate_stderr").get<double>();
    EXPECT_GT(err, 0.0);
    EXPECT_LT(err, 0.1 * total);
    const double mean_err = j.at("mean_dose_rate_within_30um_stderr").get<double>();
    EXPECT_GT(mean_err, 0.0);
    EXPECT_LT(mean_err, err / 300);  // part of the total's layers
    // Productions per m² from the energy flux: 1e-4 kg of water per m² in each 0.1 μm layer.
    EXPECT_DOUBLE_EQ(j.at("radiolysis_per_area").at("stderr").at("H2").get<double>(),
                     0.1284e-6 * 1e-4 * err);
    // The same draws in Gy/h: the error scales with the value.
    const auto h = run(with(args, {"--unit", "Gy/h"}));
    ASSERT_EQ(h.status, 0) << h.err;
    EXPECT_NEAR(nlohmann::json::parse(h.out).at("total_dose_rate_stderr").get<double>(), 3600 * err,
                1e-12 * 3600 * err);

    const auto sphere = run(with({"sphere", "--radius", "50", "--seed", "5", "--json"}, kAm241));
    ASSERT_EQ(sphere.status, 0) << sphere.err;
    const auto k = nlohmann::json::parse(sphere.out);
    for (const char* key : {"total_dose_rate_per_gram", "energy_rate_per_particle",
                            "particle_dose_rate", "mean_dose_rate_within_30um"}) {
        const double value = k.at(key).get<double>();
        const double e = k.at(std::string(key) + "_stderr").get<double>();
        EXPECT_GT(e, 0.0) << key;
        EXPECT_LT(e, 0.2 * value) << key;
    }
    EXPECT_DOUBLE_EQ(
        k.at("radiolysis_within_30um").at("stderr").at("OH_minus").get<double>(),
        0.00312 * k.at("mean_dose_rate_within_30um_stderr").get<double>());

    // One decay is one batch: no spread, so no error.
    const auto one = run(with({"planar", "--seed", "5", "--decays", "1", "--json"}, kAm241));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(nlohmann::json::parse(one.out).at("total_dose_rate_stderr").is_null());
}

TEST_F(CliErrors, SummaryShowsRelativeErrorsAndTheHintWhenNeeded) {
    const auto few = run(with({"planar", "--seed", "6", "--decays", "200"}, kAm241));
    ASSERT_EQ(few.status, 0) << few.err;
    std::size_t marked = 0;
    std::size_t hints = 0;
    for (const auto& line : lines_of(few.out)) {
        if (line.find("dose rate") == std::string::npos) continue;
        // The hint is a sentence that names the dose rates it is about.
        if (line.find("The statistical error of the total and average dose rates is above 1 %: "
                      "about ") != std::string::npos) {
            EXPECT_NE(line.find(" decays per entry would bring it below 1 %."), std::string::npos)
                << line;
            ++hints;
            continue;
        }
        EXPECT_NE(line.find(" % (1σ, statistical)"), std::string::npos) << line;
        ++marked;
    }
    EXPECT_EQ(marked, 2u);
    EXPECT_EQ(hints, 1u) << few.out;

    const auto many = run(with({"planar", "--seed", "6", "--decays", "200000"}, kAm241));
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_NE(many.out.find(" % (1σ, statistical)"), std::string::npos);
    EXPECT_EQ(many.out.find("would bring it below 1 %"), std::string::npos) << many.out;

    const auto sphere = run(with({"sphere", "--radius", "20", "--seed", "6"}, kAm241));
    ASSERT_EQ(sphere.status, 0) << sphere.err;
    std::size_t sphere_marked = 0;
    for (const auto& line : lines_of(sphere.out))
        if (line.find(" % (1σ, statistical)") != std::string::npos) ++sphere_marked;
    EXPECT_EQ(sphere_marked, 4u) << sphere.out;
}

}  // namespace
}  // namespace kelvarin::cli::testing
