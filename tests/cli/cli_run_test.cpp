// End-to-end runs of kelvarin-cli: files and names, repeatability by seed, JSON, refused input.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

// Two entries in different units, shared by most runs here, so their activities must be converted
// to Bq/g and summed before they name the file.
const std::vector<std::string> kTwoEntries = {"--entry", "Am-241:500:MBq/g", "--entry",
                                              "U-238:1000:nCi/g"};
// 5e8 Bq/g of Am-241 and 1000 nCi/g = 37000 Bq/g of U-238.
const std::string kPlanarFile = "Planar_Activity=500037000.0AvgEnergy=5.48.csv";

// Takes head by value and appends tail to that copy, so each call builds a fresh argument list and
// the caller's vectors stay as they were.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

/// The second column of a CSV export.
std::vector<double> profile_of(const std::string& csv) {
    // Parses the text after the first comma of each line; a line without a comma gives npos, and
    // npos + 1 wraps to 0, so the whole line is parsed, and std::stod throws on text that is no
    // number.
    std::vector<double> values;
    for (const auto& line : lines_of(csv))
        values.push_back(std::stod(line.substr(line.find(',') + 1)));
    return values;
}

using CliRun = CliTest;

/// The desktop's export files and, beside each, the file of its standard errors.
std::set<std::string> with_stderr_files(const std::set<std::string>& csv_names) {
    // Drops the last four characters, ".csv", and adds "_stderr.csv": "X.csv" gives
    // "X_stderr.csv"; each name given must end in ".csv".
    std::set<std::string> all = csv_names;
    for (const auto& name : csv_names) all.insert(name.substr(0, name.size() - 4) + "_stderr.csv");
    return all;
}

// Runs planar with the two shared entries and seed 7, then checks the file set, the row count and
// the summary's text.
TEST_F(CliRun, PlanarWritesTheDesktopsFileWithOneRowPerLayer) {
    const auto r = run(with({"planar", "--seed", "7", "--out", "out"}, kTwoEntries));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_in("out"), with_stderr_files({kPlanarFile}));
    const auto rows = lines_of(read_file(work() / "out" / kPlanarFile));
    ASSERT_EQ(rows.size(), 1000u);
    // The second row's first field is the double nearest 0.1 printed with 18 decimals, so the
    // position is written at full precision rather than rounded to 0.1.
    EXPECT_EQ(rows[1].substr(0, 25), "1.000000000000000056e-01,");
    // The summary names the seed, so the run can be repeated, and the file it wrote.
    EXPECT_NE(r.out.find("Seed"), std::string::npos);
    // The seed's value ends its summary line, which is how a reader finds the number to repeat the
    // run.
    EXPECT_NE(r.out.find(" 7\n"), std::string::npos);
    EXPECT_NE(r.out.find(kPlanarFile), std::string::npos);
    // The activity is shown with four significant digits and a superscript power of ten, in the
    // desktop's style.
    EXPECT_NE(r.out.find("5.000 x10⁸ Bqg⁻¹"), std::string::npos);
    EXPECT_NE(r.out.find("5.48 MeV"), std::string::npos);
    // Not a terminal and no --trace: nothing on standard error.
    EXPECT_EQ(r.err, "");
}

// Neither run has --out, so standard output is the only result, and it must be the same with and
// without --trace.
TEST_F(CliRun, TraceGoesToStandardErrorAndLeavesTheResultAlone) {
    const auto args = with({"crack", "--width", "2", "--seed", "8"}, kTwoEntries);
    const auto quiet = run(args);
    const auto traced = run(with(args, {"--trace"}));
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_EQ(traced.out, quiet.out);
    EXPECT_FALSE(traced.err.empty());
    // The trace is the only thing on standard error, and it ends with the last entry's unit on its
    // own line.
    EXPECT_TRUE(traced.err.ends_with("\nnCig⁻¹\n")) << traced.err;  // the last entry's unit
}

// One thread and two threads must give the same file bytes and the same summary, so the draws
// depend on the seed alone and not on how the work is split.
TEST_F(CliRun, SameSeedRepeatsFileAndSummaryWhateverTheThreads) {
    const auto args = with({"planar", "--seed", "42", "--out", "out"}, kTwoEntries);
    const auto first = run(with(args, {"--threads", "1"}));
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string first_csv = read_file(work() / "out" / kPlanarFile);
    // The second run writes to the same out folder and replaces the first file, so the read below
    // sees the second run's bytes.
    const auto second = run(with(args, {"--threads", "2"}));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_file(work() / "out" / kPlanarFile), first_csv);
    EXPECT_EQ(second.out, first.out);
}

TEST_F(CliRun, AnotherSeedGivesAnotherProfile) {
    ASSERT_EQ(run(with({"planar", "--seed", "1", "--out", "a"}, kTwoEntries)).status, 0);
    ASSERT_EQ(run(with({"planar", "--seed", "2", "--out", "b"}, kTwoEntries)).status, 0);
    const auto a = profile_of(read_file(work() / "a" / kPlanarFile));
    const auto b = profile_of(read_file(work() / "b" / kPlanarFile));
    ASSERT_EQ(a.size(), b.size());
    // Two all-zero profiles would be equal for any seed, so the test first makes sure dose is
    // deposited before it asks the seeds to differ.
    double sum = 0.0;
    for (double v : a) sum += v;
    ASSERT_GT(sum, 0.0) << "the planar model deposits no dose";
    EXPECT_NE(a, b);
}

// With no --seed the run picks one and reports it in the JSON; rerunning with that number must
// give the same output byte for byte, the seed field included.
TEST_F(CliRun, UnseededRunsPrintTheSeedThatRepeatsThem) {
    const auto first = run(with({"planar", "--json"}, kTwoEntries));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto j = nlohmann::json::parse(first.out);
    const auto seed = j.at("seed").get<std::uint64_t>();
    const auto again = run(with({"planar", "--json", "--seed", std::to_string(seed)}, kTwoEntries));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
}

TEST_F(CliRun, CrackWritesOneFileAcrossTheCrack) {
    const auto r = run(with({"crack", "--width", "3", "--seed", "5", "--out", "out"}, kTwoEntries));
    ASSERT_EQ(r.status, 0) << r.err;
    // The name holds the summed activity and energy but not the width.
    const std::string name = "Crack_Activity=500037000.0AvgEnergy=5.48.csv";
    EXPECT_EQ(files_in("out"), with_stderr_files({name}));
    EXPECT_EQ(lines_of(read_file(work() / "out" / name)).size(), 31u);  // 10 × width + 1
    EXPECT_NE(r.out.find("Crack width"), std::string::npos);
}

// A sphere writes three exports, each with its _stderr file, so six files in all; their names use
// "Activity" without '=' and an energy of three decimals, unlike the planar and crack names.
TEST_F(CliRun, SphereWritesItsThreeFiles) {
    const auto r = run(
        {"sphere", "--radius", "50", "--entry", "Am-241:500:MBq/g", "--seed", "3", "--out", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::set<std::string> names = {"Average_LET_R=50-Activity500000000.0Av_E=5.479.csv",
                                         "Particle_R=50-Activity500000000.0Av_E=5.479.csv",
                                         "FixedVol_R=50-Activity500000000.0Av_E=5.479.csv"};
    EXPECT_EQ(files_in("out"), with_stderr_files(names));
    for (const auto& name : names)
        EXPECT_EQ(lines_of(read_file(work() / "out" / name)).size(), 1000u) << name;
    EXPECT_NE(r.out.find("Particle radius"), std::string::npos);
    EXPECT_NE(r.out.find("5.744 x10⁻⁶ g"), std::string::npos);  // particle mass of R = 50 μm
    EXPECT_NE(r.out.find("1.772 x10⁻¹"), std::string::npos);    // escape within the decay depth
}

// The JSON totals must agree with the file the same run wrote, to within a relative 1e-12.
TEST_F(CliRun, JsonHoldsTheTotalsOfTheExportedProfile) {
    const auto r = run(with({"planar", "--seed", "9", "--json", "--out", "s"}, kTwoEntries));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("seed").get<std::uint64_t>(), 9u);
    EXPECT_EQ(j.at("unit"), "Gy/s");
    EXPECT_EQ(j.at("activity_Bq_per_g").get<double>(), 500037000.0);
    EXPECT_EQ(j.at("average_decay_energy_MeV").get<double>(), 5.48);
    ASSERT_EQ(j.at("entries").size(), 2u);
    EXPECT_EQ(j.at("entries")[1].at("activity_Bq_per_g").get<double>(), 37000.0);

    double sum = 0.0;
    for (double v : profile_of(read_file(work() / "s" / kPlanarFile))) sum += v;
    const double total = j.at("total_dose_rate").get<double>();
    EXPECT_NEAR(total, sum, 1e-12 * std::abs(sum));
    // The mean within 30 μm is the average of the first 300 rows, which are 300 layers of 0.1 μm.
    double within = 0.0;
    const std::vector<double> profile = profile_of(read_file(work() / "s" / kPlanarFile));
    for (std::size_t i = 0; i < 300; ++i) within += profile[i];
    EXPECT_NEAR(j.at("mean_dose_rate_within_30um").get<double>(), within / 300,
                1e-12 * within / 300);
    // Each 0.1 μm layer holds 1e-4 kg of water per m²: the sum of the layers' dose rates is the
    // energy flux into the water over 1e-4 kg/m².
    EXPECT_DOUBLE_EQ(j.at("energy_flux_into_water").get<double>(), total * 1e-4);
    EXPECT_EQ(j.at("radiolysis_per_area").at("unit"), "molm⁻²s⁻¹");
    // The H2 rate is 0.1284e-6 mol per joule times the energy flux into the water.
    EXPECT_DOUBLE_EQ(j.at("radiolysis_per_area").at("rates").at("H2").get<double>(),
                     0.1284e-6 * total * 1e-4);

    // Same draws in Gy/h: every dose rate 3600 times larger.
    const auto h = run(with({"planar", "--seed", "9", "--json", "--unit", "Gy/h"}, kTwoEntries));
    ASSERT_EQ(h.status, 0) << h.err;
    EXPECT_NEAR(nlohmann::json::parse(h.out).at("total_dose_rate").get<double>(), 3600 * total,
                1e-12 * std::abs(3600 * total));
}

TEST_F(CliRun, SphereJsonHoldsItsDoseRatesAndEnergyRate) {
    // The energy form E=5.2 needs no nuclide; 1 Ci/g is 3.7e10 Bq/g, which the activity check
    // below confirms.
    const auto r = run({"sphere", "--radius", "5", "--entry", "E=5.2:1:Ci/g", "--seed", "4",
                        "--json", "--unit", "Gy/h"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("radius_um"), 5);
    EXPECT_EQ(j.at("activity_Bq_per_g").get<double>(), 3.7e10);
    EXPECT_EQ(j.at("escape_probability_within_decay_depth").get<double>(), 1.0);  // R ≤ delt / 2
    for (const char* key : {"total_dose_rate_per_gram", "energy_rate_per_particle",
                            "particle_dose_rate", "mean_dose_rate_within_30um"})
        EXPECT_TRUE(j.at(key).is_number()) << key;
    EXPECT_EQ(j.at("energy_rate_unit"), "J/h");
    // Every alpha leaves a particle this small: the energy it gives the water per hour over
    // its mass is the per-gram production's energy.
    const double per_gram = j.at("energy_rate_per_particle").get<double>() /
                            j.at("particle_mass_g").get<double>();
    EXPECT_DOUBLE_EQ(j.at("radiolysis_per_gram").at("rates").at("H2").get<double>(),
                     0.1284 * per_gram);
}

TEST_F(CliRun, IsotopesListsTheCatalogue) {
    const auto r = run({"isotopes", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto list = nlohmann::json::parse(r.out);
    // The catalogue has 74 entries, with Am-241 third and U-238 last, and energies kept to their
    // full digits.
    ASSERT_EQ(list.size(), 74u);
    EXPECT_EQ(list[2].at("name"), "Am-241");
    EXPECT_EQ(list[2].at("energy_MeV").get<double>(), 5.47905653355526);
    EXPECT_EQ(list[73].at("name"), "U-238");
    const auto table = run({"isotopes"});
    // The plain table pads the name to a fixed column and prints the energy with all its digits.
    EXPECT_NE(table.out.find("Am-242m    5.20757734113712\n"), std::string::npos);
}

// Blanks around fields, plus signs, a lower-case nuclide and blanks inside an entry or beside '='
// must all read as the plain values, so the two outputs match exactly.
TEST_F(CliRun, BlanksAndPlusSignsAreReadAlikeInEveryField) {
    const auto plain =
        run({"planar", "--json", "--seed", "7", "--decays", "200", "--threads", "1", "--unit",
             "Gy/h", "--entry", "Am-241:5:Bq/g", "--entry", "E=5.2:1:Ci/g"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const auto padded = run({"planar", "--json", "--seed", " +7 ", "--decays", "+200\t",
                             "--threads", " 1", "--unit", " Gy/h ", "--entry",
                             " am-241 : +5 : Bq/g ", "--entry", " E = +5.2 :1: Ci/g"});
    ASSERT_EQ(padded.status, 0) << padded.err;
    EXPECT_EQ(padded.out, plain.out);
}

// One hundred entries are the most a study holds, since 101 is refused below; one decay keeps the
// run short, and the activities of 1 Bq/g each sum to 100.
TEST_F(CliRun, AFullInventoryOf100EntriesRuns) {
    std::vector<std::string> args = {"planar", "--decays", "1", "--seed", "1", "--json"};
    for (int k = 0; k < 100; ++k) args.insert(args.end(), {"--entry", "Am-241:1:Bq/g"});
    const auto r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("activity_Bq_per_g").get<double>(), 100.0);
}

// One case of refused input: its arguments and the fragment its error line must hold.
struct BadInput {
    const char* label;
    std::vector<std::string> args;
    const char* message;  ///< a fragment of the one error line
};

// Builds a planar run with n identical entries, used to pass the 100-entry limit by one.
std::vector<std::string> many_entries(int n) {
    std::vector<std::string> args = {"planar", "--out", "out"};
    for (int k = 0; k < n; ++k) args.insert(args.end(), {"--entry", "Am-241:1:Bq/g"});
    return args;
}

class CliRefuses : public CliTest, public ::testing::WithParamInterface<BadInput> {};

// Each case runs in a folder holding only the file "blocker", which lets the --out cases hit a
// file where a folder must be.
TEST_P(CliRefuses, WithOneLineStatus2AndNoFile) {
    // A regular file where a folder is expected makes --out unusable even for root.
    std::ofstream(work() / "blocker") << "x";
    const auto r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    // rfind from 0 checks that the line starts with the program's prefix.
    EXPECT_EQ(r.err.rfind("kelvarin-cli: ", 0), 0u) << r.err;
    // Text from the command line comes out escaped: nothing but the line break reaches the
    // terminal as a control character.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    // Leaves out the last character, the line break that ends the single line; on empty output the
    // range is empty and the check passes.
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - (r.err.empty() ? 0 : 1), control))
        << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Nothing may be created, not even the --out folder, so the check against the file set runs
    // after each refusal.
    EXPECT_EQ(files_in("."), std::set<std::string>{"blocker"});
}

// The cases cover entry syntax, ranges, missing geometry, the 100-entry limit, bad --out folders,
// subcommands, overflowing or subnormal activities, and control characters that must come out
// escaped.
INSTANTIATE_TEST_SUITE_P(
    BadInputs, CliRefuses,
    ::testing::Values(
        BadInput{"UnknownNuclide",
                 {"planar", "--out", "out", "--entry", "Am-240:5:MBq/g"},
                 "unknown nuclide 'Am-240'; did you mean Am-241 or Am-243?"},
        BadInput{"MalformedEntry",
                 {"planar", "--out", "out", "--entry", "Am-241:500"},
                 "expected NUCLIDE:VALUE:UNIT"},
        BadInput{"UnknownUnit",
                 {"planar", "--out", "out", "--entry", "Am-241:500:MBq"},
                 "unknown unit 'MBq'"},
        BadInput{"ValueNotANumber",
                 {"planar", "--out", "out", "--entry", "Am-241:lots:MBq/g"},
                 "activity 'lots' is not a number"},
        BadInput{"ValueNotPositive",
                 {"planar", "--out", "out", "--entry", "Am-241:0:MBq/g"},
                 "activity 0 MBq/g is not above 0"},
        BadInput{"EnergyOutOfRange",
                 {"planar", "--out", "out", "--entry", "E=10.5:1:MBq/g"},
                 "outside 0.01 to 10 MeV"},
        BadInput{"DecaysZero",
                 {"planar", "--out", "out", "--entry", "Am-241:1:Bq/g", "--decays", "0"},
                 "decays: 0 decays per run are outside 1 to 10^12"},
        BadInput{"DecaysNotWhole",
                 {"planar", "--out", "out", "--entry", "Am-241:1:Bq/g", "--decays", "1.5"},
                 "'1.5' is not a whole number"},
        BadInput{"SeedNegative",
                 {"planar", "--out", "out", "--entry", "Am-241:1:Bq/g", "--seed", "-3"},
                 "'-3' is not a whole number"},
        BadInput{"UnknownDoseUnit",
                 {"planar", "--out", "out", "--entry", "Am-241:1:Bq/g", "--unit", "Gy/min"},
                 "Gy/min"},
        BadInput{"NoEntry", {"planar", "--out", "out"}, "no entries: give --entry"},
        BadInput{"CrackWithoutWidth",
                 {"crack", "--out", "out", "--entry", "Am-241:1:Bq/g"},
                 "a crack needs its width: give --width"},
        BadInput{"CrackWidthZero",
                 {"crack", "--out", "out", "--entry", "Am-241:1:Bq/g", "--width", "0"},
                 "width: crack width 0 μm is outside 1 to 1000000 μm"},
        BadInput{"SphereWithoutRadius",
                 {"sphere", "--out", "out", "--entry", "Am-241:1:Bq/g"},
                 "a sphere needs its radius: give --radius"},
        BadInput{"MoreThan100Entries", many_entries(101),
                 "101 entries are more than the 100 a study holds"},
        BadInput{"OutIsAFile",
                 {"planar", "--out", "blocker", "--entry", "Am-241:1:Bq/g"},
                 "is not a folder"},
        BadInput{"OutUnderAFile",
                 {"planar", "--out", "blocker/out", "--entry", "Am-241:1:Bq/g"},
                 "cannot create the --out folder"},
        BadInput{"NoSubcommand", {}, "subcommand"},
        BadInput{"MistypedSubcommand",
                 {"frobnicate", "--entry", "Am-241:1:Bq/g"},
                 "'frobnicate' is no subcommand; the subcommands are isotopes, planar"},
        BadInput{"EmptyOut", {"planar", "--out", "", "--entry", "Am-241:1:Bq/g"}, "--out"},
        BadInput{"ActivitySumOverflows",
                 {"planar", "--out", "out", "--entry", "Am-241:1.7e308:Bq/g", "--entry",
                  "Am-241:1.7e308:Bq/g"},
                 "is above 1e+30 Bq/g"},
        BadInput{"ActivitySubnormal",
                 {"planar", "--out", "out", "--entry", "Am-241:4.9e-324:Bq/g"},
                 "is below 1e-30 Bq/g"},
        BadInput{"ValueOutOfRange",
                 {"planar", "--out", "out", "--entry", "Am-241:1e400:Bq/g"},
                 "activity '1e400' is out of range"},
        BadInput{"EscapeSequenceInEntry",
                 {"planar", "--out", "out", "--entry", "Am-241\x1b[2J:1:Bq/g"},
                 "unknown nuclide 'Am-241\\x1b[2J'"},
        BadInput{"LineBreakInUnit",
                 {"planar", "--out", "out", "--entry", "Am-241:1:Bq/g", "--unit", "Gy/s\nrm"},
                 "Gy/s\\nrm"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.label; });

}  // namespace
}  // namespace kelvarin::cli::testing
