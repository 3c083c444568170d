// What kelvarin-cli prints and how: a failed standard output is an error, the seed survives it on
// standard error, and the JSON reads back exactly in any reader, whatever the paths hold.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

using CliStreams = CliTest;

const std::string kProfile = "Planar_Activity=1.0AvgEnergy=5.48.csv";

TEST_F(CliStreams, AFailedStandardOutputIsStatus1AndTheSeedSurvivesOnStandardError) {
    for (const std::string stdout_to : {">/dev/full", ">&-"}) {
        const auto lost = run_after(
            "", {"planar", "--json", "--out", "lost", "--entry", "Am-241:1:Bq/g"}, stdout_to);
        EXPECT_EQ(lost.status, 1) << stdout_to;
        EXPECT_NE(lost.err.find("kelvarin-cli: cannot write to standard output: "),
                  std::string::npos)
            << stdout_to << ": " << lost.err;

        // The seed line on standard error repeats the run.
        const std::string head = "kelvarin-cli: seed ";
        ASSERT_EQ(lost.err.rfind(head, 0), 0u) << lost.err;
        const std::string seed =
            lost.err.substr(head.size(), lost.err.find(' ', head.size()) - head.size());
        const auto again =
            run({"planar", "--seed", seed, "--out", "again", "--entry", "Am-241:1:Bq/g"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(read_file(work() / "lost" / kProfile), read_file(work() / "again" / kProfile))
            << stdout_to;
    }
    // The list of nuclides, too.
    EXPECT_EQ(run_after("", {"isotopes"}, ">/dev/full").status, 1);
}

TEST_F(CliStreams, AReaderThatHasGoneIsAFailedWriteWithStatus1NotASignal) {
    const std::vector<std::string> entry = {"--seed", "1", "--decays", "10", "--entry",
                                            "Am-241:1:Bq/g"};
    const auto run_of = [&entry](std::vector<std::string> head) {
        head.insert(head.end(), entry.begin(), entry.end());
        return head;
    };
    const std::vector<std::vector<std::string>> commands = {
        {"isotopes"},
        {"isotopes", "--json"},
        {"--help"},
        run_of({"planar"}),
        run_of({"planar", "--json"}),
        run_of({"crack", "--width", "2", "--json"}),
        run_of({"sphere", "--radius", "5"}),
        run_of({"sphere", "--radius", "5", "--json"}),
        run_of({"history", "planar", "--times", "0,1y"}),
        run_of({"history", "crack", "--width", "2", "--times", "0,1y", "--json"}),
    };
    for (const auto& args : commands) {
        const auto r = run_into_closed_pipe(args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args.back() << ": " << r.err;
        // The reader stopped reading on purpose: no line about it.
        EXPECT_EQ(r.err.find("standard output"), std::string::npos) << r.err;
    }
    // With --out, the files are in place all the same.
    const auto r = run_into_closed_pipe(run_of({"planar", "--json", "--out", "out"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::exists(work() / "out" / kProfile));
}

TEST_F(CliStreams, SeedsReadBackExactlyAsDoublesAndAsText) {
    for (int k = 0; k < 3; ++k) {
        const auto r = run({"planar", "--json", "--decays", "10", "--entry", "Am-241:1:Bq/g"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        const auto seed = j.at("seed").get<std::uint64_t>();
        // jq and JavaScript hold numbers as doubles: exact only below 2^53.
        EXPECT_LT(seed, std::uint64_t{1} << 53);
        EXPECT_EQ(static_cast<std::uint64_t>(j.at("seed").get<double>()), seed);
        EXPECT_EQ(j.at("seed_text"), std::to_string(seed));
    }
    // A given seed may use all 64 bits; its text keeps every digit.
    const auto r = run({"sphere", "--radius", "5", "--json", "--decays", "10", "--seed",
                        "18446744073709551615", "--entry", "Am-241:1:Bq/g"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("seed_text"), "18446744073709551615");
}

TEST_F(CliStreams, PathsThatAreNotUtf8WorkAndAreEscapedInTheSummaries) {
    const std::string folder = "\xff\xfe-out";
    const auto j =
        run({"planar", "--seed", "1", "--json", "--out", folder, "--entry", "Am-241:1:Bq/g"});
    ASSERT_EQ(j.status, 0) << j.err;
    const auto files = nlohmann::json::parse(j.out).at("files");
    ASSERT_EQ(files.size(), 2u);
    // Each byte that is not UTF-8 becomes U+FFFD.
    EXPECT_EQ(files[0], "\xEF\xBF\xBD\xEF\xBF\xBD-out/" + kProfile);
    EXPECT_TRUE(std::filesystem::exists(work() / folder / kProfile));

    const auto text = run({"planar", "--seed", "1", "--out", folder, "--entry", "Am-241:1:Bq/g"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("  \\xff\\xfe-out/" + kProfile + "\n"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace kelvarin::cli::testing
