// The files kelvarin-cli writes are, byte for byte, what the core's report computations give
// for the same study and seed.
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.hpp"
#include "reports/csv_export.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin::cli::testing {
namespace {

/// Am-241 at 500 MBq/g and U-238 at 1000 nCi/g, as a desktop Log takes them.
Study two_entry_study(Geometry geometry, const char* unit, std::uint64_t seed) {
    // Mirrors the CLI's two --entry options as a desktop Log stores them: padded names, average
    // energies and window unit labels.
    Study study;
    study.geometry = geometry;
    study.entries = {{" Am-241  ", 5.47905653355526, 500, "MBqg⁻¹"},
                     {" U-238  ", 4.18439559014267, 1000, "nCig⁻¹"}};
    study.unit = unit;
    study.seed = seed;
    return study;
}

// The CLI run below uses two threads; comparing with a one-thread core run checks that the files
// do not depend on the thread count.
ReportRunOptions quiet_single_thread() {
    ReportRunOptions options;
    options.threads = 1;
    return options;
}

using CliMatchesCore = CliTest;

TEST_F(CliMatchesCore, PlanarAndCrackExports) {
    struct Case {
        const char* command;
        int crack;
        std::int64_t width;
    };
    // The crack case adds --width 4 and the matching 4 μm crack geometry; planar has no width.
    for (const Case c : {Case{"planar", 0, 0}, Case{"crack", 1, 4}}) {
        std::vector<std::string> args = {c.command,
                                         "--seed",
                                         "11",
                                         "--threads",
                                         "2",
                                         "--unit",
                                         "Gy/h",
                                         "--out",
                                         c.command,
                                         "--entry",
                                         "Am-241:500:MBq/g",
                                         "--entry",
                                         "U-238:1000:nCi/g"};
        if (c.crack == 1) args.insert(args.end(), {"--width", std::to_string(c.width)});
        // run returns the CLI's exit status and standard error; a nonzero status stops this case
        // and prints that error.
        const auto r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;

        const Geometry geometry =
            c.crack == 1 ? Geometry(CrackGeometry{c.width}) : Geometry(PlanarGeometry{});
        const auto report =
            compute_planar(two_entry_study(geometry, "Gy/h", 11), quiet_single_thread());
        ASSERT_TRUE(report);
        // The CLI writes into a folder named after the command, one file named from the report's
        // strin field.
        EXPECT_EQ(read_file(work() / c.command / (report->strin + ".csv")),
                  csv_text(planar_export(*report)))
            << c.command;
    }
}

TEST_F(CliMatchesCore, SphericalExports) {
    // No --unit is given, so the core study below uses Gy/s to match what the CLI writes by
    // default.
    const auto r = run({"sphere", "--radius", "20", "--seed", "12", "--out", "out", "--entry",
                        "Am-241:500:MBq/g", "--entry", "U-238:1000:nCi/g"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto report = compute_spherical(two_entry_study(SphereGeometry{20}, "Gy/s", 12),
                                          quiet_single_thread());
    ASSERT_TRUE(report);
    // Each of the three sphere files is named from a report field and must equal its own table.
    EXPECT_EQ(read_file(work() / "out" / (report->A_dE_dx + ".csv")), csv_text(report->dEdxsave));
    EXPECT_EQ(read_file(work() / "out" / (report->par + ".csv")), csv_text(report->partic));
    EXPECT_EQ(read_file(work() / "out" / (report->fixv + ".csv")), csv_text(report->useless));
}

}  // namespace
}  // namespace kelvarin::cli::testing
