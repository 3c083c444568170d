// The bad studies that every front end refuses, given as the command line's options: a report and
// a history each exit 2 with the core's reason.
#include <string>
#include <vector>

#include "bad_studies.hpp"
#include "cli/cli_runner.hpp"

namespace kelvarin::cli::testing {
namespace {

using kelvarin::testing::BadStudy;

// Runs every shared bad study through the command line twice, once as a report and once as a
// history, and each form must give the same refusal as the core.
class CliRefusedEverywhere : public CliTest, public ::testing::WithParamInterface<BadStudy> {
  protected:
    // Gathers the options both forms share: a fixed out folder and seed, the study's decays, a
    // width only when the study has a crack, and the study's entry option repeated once for each
    // of its count.
    std::vector<std::string> options(const BadStudy& bad) const {
        std::vector<std::string> args = {"--out", "out", "--seed", "1", "--decays",
                                         std::to_string(bad.decays)};
        if (bad.crack_um) args.insert(args.end(), {"--width", std::to_string(*bad.crack_um)});
        for (int i = 0; i < bad.count; ++i)
            args.insert(args.end(), {"--entry", kelvarin::testing::entry_option(bad)});
        return args;
    }
    // A refusal passes only with status 2, the core's reason found in standard error and no --out
    // folder left on disk, so the study must be checked before anything is written.
    void expect_refused(std::vector<std::string> args) const {
        const CliResult result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(GetParam().refusal().message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(work() / "out"));
    }
};

TEST_P(CliRefusedEverywhere, AsAReport) {
    // A crack width in the study picks the crack report; any other study runs as planar.
    std::vector<std::string> args = {GetParam().crack_um ? "crack" : "planar"};
    for (std::string& o : options(GetParam())) args.push_back(std::move(o));
    expect_refused(args);
}

TEST_P(CliRefusedEverywhere, AsAHistory) {
    // One time of 0 gives the history a valid time list, so the refusal can only come from the
    // study itself.
    std::vector<std::string> args = {"history", GetParam().crack_um ? "crack" : "planar",
                                     "--times", "0"};
    for (std::string& o : options(GetParam())) args.push_back(std::move(o));
    expect_refused(args);
}

INSTANTIATE_TEST_SUITE_P(BadStudies, CliRefusedEverywhere,
                         ::testing::ValuesIn(kelvarin::testing::bad_studies()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelvarin::cli::testing
