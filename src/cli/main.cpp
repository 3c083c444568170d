// kelvarin-cli: batch runs of the planar, crack and spherical reports from the command line, on
// the same core as the desktop, repeatable through an explicit seed.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/entry_text.hpp"
#include "cli/summary.hpp"
#include "cli/terminal_output.hpp"
#include "model/run/random.hpp"
#include "reports/csv_export.hpp"
#include "reports/planar_report.hpp"
#include "reports/spherical_report.hpp"

namespace {

using namespace kelvarin;
using namespace kelvarin::cli;

/// Exit status of a refused command line: nothing ran and nothing was written.
constexpr int kExitBadInput = 2;
/// Exit status when the results could not be written.
constexpr int kExitWriteFailed = 1;
/// Exit status after an interrupt (128 + SIGINT, as shells report it).
constexpr int kExitInterrupted = 130;

// Bounds that keep track counts and profile lengths far from integer overflow and memory limits.
constexpr std::int64_t kMaxDecays = 1000000000000;  // 10^12 per model run
constexpr std::int64_t kMaxWidth_um = 1000000;      // 1 m: a crack profile of 10^7 layers
constexpr std::int64_t kMaxRadius_um = 1000000000;  // 1 km
constexpr std::int64_t kMaxThreads = 4096;

std::atomic<bool> interrupted{false};

/// First interrupt: stop the models cleanly. A second one ends the program at once.
extern "C" void on_interrupt(int signal_number) {
    interrupted.store(true);
    std::signal(signal_number, SIG_DFL);
}

void fail_line(const std::string& message) {
    std::cerr << "kelvarin-cli: " << message << '\n';
}

/// A CLI11 check that the text is a whole number from `lo` to `hi`; its message is the error line.
CLI::Validator whole_in(std::int64_t lo, std::int64_t hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            std::int64_t v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ptr != end || ec == std::errc::invalid_argument)
                return "'" + text + "' is not a whole number";
            if (ec == std::errc::result_out_of_range || v < lo || v > hi)
                return "'" + text + "' is outside " + std::to_string(lo) + " to " +
                       std::to_string(hi);
            return {};
        },
        "");  // the option's help text states the range
}

/// A CLI11 check that the text is a whole number that fits 64 bits unsigned.
CLI::Validator seed_text() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::uint64_t v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ptr != end || ec != std::errc())
                return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
            return {};
        },
        "");
}

enum class Geometry { planar, crack, sphere };

/// Everything a run subcommand reads from its options.
struct RunArgs {
    std::vector<std::string> entries;
    std::int64_t decays = 1000;
    std::int64_t width_um = 0;
    std::int64_t radius_um = 0;
    std::string unit = "Gy/s";
    std::string seed;      // empty: drawn from the system's entropy
    unsigned threads = 0;  // 0: every core
    std::string out;
    bool json = false;
    bool trace = false;
};

void add_run_options(CLI::App& sub, RunArgs& args, Geometry geometry) {
    sub.add_option("--entry", args.entries,
                   "An alpha emitter, in log order (repeat for more, at most 100): "
                   "NUCLIDE:VALUE:UNIT such as Am-241:500:MBq/g, or E=MEV:VALUE:UNIT for a mean "
                   "decay energy of 0.01 to 10 MeV. UNIT: " +
                       std::string(kUnitNames))
        ->required()
        ->type_name("NUCLIDE:VALUE:UNIT");
    sub.add_option("--decays", args.decays, "Alpha decays simulated per model run, 1 to 10^12")
        ->check(whole_in(1, kMaxDecays))
        ->type_name("N")
        ->capture_default_str();
    if (geometry == Geometry::crack)
        sub.add_option("--width", args.width_um, "Crack width, whole μm, 1 to 1000000")
            ->required()
            ->check(whole_in(1, kMaxWidth_um))
            ->type_name("UM");
    if (geometry == Geometry::sphere)
        sub.add_option("--radius", args.radius_um, "Particle radius, whole μm, 1 to 10^9")
            ->required()
            ->check(whole_in(1, kMaxRadius_um))
            ->type_name("UM");
    sub.add_option("--unit", args.unit, "Dose-rate unit")
        ->check(CLI::IsMember({"Gy/s", "Gy/h"}))
        ->capture_default_str();
    sub.add_option("--seed", args.seed,
                   "Seed of the random draws; the same seed repeats a run exactly "
                   "(default: drawn from the system, and printed)")
        ->check(seed_text())
        ->type_name("N");
    sub.add_option("--threads", args.threads, "Worker threads, 1 to 4096 (default: every core)")
        ->check(whole_in(1, kMaxThreads))
        ->type_name("N");
    sub.add_option("--out", args.out,
                   "Folder for the CSV files: the same files as the desktop's Save and, beside "
                   "each profile file, its standard errors (1σ) per layer in a file named as it "
                   "with _stderr before .csv (the folder is created when missing)")
        ->type_name("DIR");
    sub.add_flag("--json", args.json, "Print the summary as JSON");
    sub.add_flag("--trace", args.trace, "Write the models' console trace to standard error");
}

/// Makes sure that files can be created in `dir` (creating it when missing), before any model
/// runs. Gives the error line, or nothing when the folder is usable.
std::optional<std::string> check_out_dir(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(dir);
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) return "--out '" + dir + "' is not a folder";
    } else if (!fs::create_directories(path, ec) && ec) {
        return "cannot create the --out folder '" + dir + "': " + ec.message();
    }
    // Only creating a file shows that one can be created (permissions, read-only mounts, ACLs).
    std::string probe = (path / ".kelvarin-cli-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        const int error = errno;  // before any allocation can change it
        return "cannot write in the --out folder '" + dir + "': " + std::strerror(error);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

/// One CSV file of a report: its name text (without ".csv") and its rows, made as they are
/// written, so that a profile of millions of layers is never copied into rows first.
struct Export {
    std::string name;
    std::size_t rows = 0;
    RowSource row;
};

/// The files of one profile: (distance, value) under `name`, and (distance, standard error)
/// under `name` with "_stderr", the error 0 where none was computed.
void add_profile(std::vector<Export>& exports, const std::string& name,
                 const std::function<double(std::size_t)>& distance,
                 const std::vector<double>& values, const std::vector<double>& errors) {
    exports.push_back({name, values.size(), [&values, distance](std::size_t i) {
                           return std::array<double, 2>{distance(i), values[i]};
                       }});
    exports.push_back(
        {name + "_stderr", values.size(), [&errors, distance](std::size_t i) {
             return std::array<double, 2>{distance(i), i < errors.size() ? errors[i] : 0.0};
         }});
}

/// The profile files first, then the files of their standard errors, as they always came.
std::vector<Export> profiles_then_errors(std::vector<Export> exports) {
    std::stable_partition(exports.begin(), exports.end(),
                          [](const Export& e) { return !e.name.ends_with("_stderr"); });
    return exports;
}

/// Writes the exports into `dir`; on failure writes the error line and gives false.
bool write_exports(const std::string& dir, const std::vector<Export>& exports,
                   std::vector<std::string>& files) {
    for (const Export& e : exports) {
        const std::string path = (std::filesystem::path(dir) / (e.name + ".csv")).string();
        std::string error;
        if (!write_csv(path, e.rows, e.row, &error)) {
            fail_line("cannot write '" + path + "': " + error);
            return false;
        }
        files.push_back(path);
    }
    return true;
}

int run_report(Geometry geometry, const RunArgs& args) {
    // Every check comes before any model runs, so a refused command line writes nothing.
    if (args.entries.size() > static_cast<std::size_t>(kInventorySlots)) {
        fail_line(std::to_string(args.entries.size()) +
                  " entries given; the inventory holds at most " + std::to_string(kInventorySlots));
        return kExitBadInput;
    }
    RunInfo run;
    for (const auto& text : args.entries) {
        EntryParse parsed = parse_entry(text);
        if (!parsed.entry) {
            fail_line(parsed.error);
            return kExitBadInput;
        }
        run.entries.push_back(std::move(*parsed.entry));
    }
    if (!args.out.empty()) {
        if (auto error = check_out_dir(args.out)) {
            fail_line(*error);
            return kExitBadInput;
        }
    }

    if (args.seed.empty())
        run.seed = entropy_seed();
    else  // checked by seed_text() while parsing
        std::from_chars(args.seed.data(), args.seed.data() + args.seed.size(), run.seed);
    const Inventory inventory = inventory_of(run.entries);

    ProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0);
    TraceBuffer trace_buffer(stderr, bar);
    std::ostream trace_stream(&trace_buffer);
    ReportRunOptions options;
    options.seed = run.seed;
    options.trace = args.trace ? &trace_stream : nullptr;
    options.threads = args.threads;
    options.progress = [&bar](std::string_view model, int entry, int entries, double fraction) {
        bar.update(model, entry, entries, fraction);
    };
    options.cancel = &interrupted;
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);

    // The desktop reads the activity unit menu at Solve; here that is the last entry's unit.
    const std::string activity_unit_text = run.entries.back().unit_text;

    if (geometry == Geometry::sphere) {
        const SphericalSetup setup{args.radius_um, args.decays, args.unit, activity_unit_text,
                                   false};
        const auto report = compute_spherical(inventory, setup, options);
        bar.clear();
        if (!report) {
            fail_line("interrupted; nothing written");
            return kExitInterrupted;
        }
        const auto x = [&](std::size_t i) { return report->x[i]; };
        std::vector<Export> exports;
        add_profile(exports, report->A_dE_dx, x, report->Avg_dE_dx, report->Avg_dE_dx_err);
        add_profile(exports, report->par, x, report->f_x_particle, report->f_x_particle_err);
        add_profile(exports, report->fixv, x, report->Fixed_volume, report->Fixed_volume_err);
        if (!args.out.empty() &&
            !write_exports(args.out, profiles_then_errors(std::move(exports)), run.files))
            return kExitWriteFailed;
        if (args.json)
            std::cout << spherical_json(*report, run).dump(2) << '\n';
        else
            std::cout << spherical_summary(*report, run);
        return 0;
    }

    const PlanarSetup setup{args.decays, args.unit, geometry == Geometry::crack ? 1 : 0,
                            args.width_um};
    const auto report = compute_planar(inventory, setup, options);
    bar.clear();
    if (!report) {
        fail_line("interrupted; nothing written");
        return kExitInterrupted;
    }
    // The desktop's planar Solve ends its trace with the activity unit text.
    if (options.trace != nullptr) *options.trace << activity_unit_text << std::endl;
    std::vector<Export> exports;
    add_profile(exports, report->strin, slot_distance, shown_profile(*report),
                shown_errors(*report));
    if (!args.out.empty() && !write_exports(args.out, exports, run.files)) return kExitWriteFailed;
    if (args.json)
        std::cout << planar_json(*report, run).dump(2) << '\n';
    else
        std::cout << planar_summary(*report, run);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kelvarin: alpha dose rates to water at UO2 fuel, computed in batch.",
                 "kelvarin-cli"};
    app.require_subcommand(1);

    bool isotopes_json_flag = false;
    CLI::App* isotopes =
        app.add_subcommand("isotopes", "List the nuclides and their mean alpha energies");
    isotopes->add_flag("--json", isotopes_json_flag, "Print the list as JSON");

    RunArgs args;
    CLI::App* planar =
        app.add_subcommand("planar", "Dose-rate profile in water against a flat fuel surface");
    add_run_options(*planar, args, Geometry::planar);
    CLI::App* crack =
        app.add_subcommand("crack", "Dose-rate profile across a water-filled crack in the fuel");
    add_run_options(*crack, args, Geometry::crack);
    CLI::App* sphere =
        app.add_subcommand("sphere", "Dose rates in water around a spherical fuel particle");
    add_run_options(*sphere, args, Geometry::sphere);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        fail_line(e.what());
        return kExitBadInput;
    }

    if (isotopes->parsed()) {
        if (isotopes_json_flag)
            std::cout << isotopes_json().dump(2) << '\n';
        else
            std::cout << isotopes_table();
        return 0;
    }
    if (planar->parsed()) return run_report(Geometry::planar, args);
    if (crack->parsed()) return run_report(Geometry::crack, args);
    return run_report(Geometry::sphere, args);
}
