// The planar, crack and sphere subcommands: one report of the entries, its files and summary.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <ostream>

#include "cli/entry_text.hpp"
#include "cli/interrupts.hpp"
#include "cli/run_support.hpp"
#include "cli/run_time.hpp"
#include "cli/summary.hpp"
#include "common/number_text.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_numbers.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin::cli {
namespace {

/// Runs of at least this many decays × entries are timed before they start: below it even the
/// slowest model on a slow machine takes well under a minute.
constexpr double kTimedRunDecays = 1e7;
/// Decays of the two short runs that time a long one: long enough (tens of milliseconds at the
/// fastest) that warm-up and timer noise do not decide the estimate, short next to a run that is
/// timed at all.
constexpr std::array<std::int64_t, 2> kTimingDecays = {100000, 500000};
/// A run estimated to take longer than this, in seconds, says so before it starts.
constexpr double kLongRun_s = 60.0;

/// Runs the report once on `inventory` with `decays` decays per model run; false when
/// interrupted.
using ReportRun =
    std::function<bool(const Inventory& inventory, std::int64_t decays, const ReportRunOptions&)>;

/// Times two short runs of the report on the entry with the highest energy (the longest
/// tracks) and, when the whole run would take more than a minute, says how long on standard
/// error. Runs too small to matter are not timed. False when interrupted meanwhile.
bool announce_long_run(const ReportRun& run_report_once, const std::vector<CliEntry>& entries,
                       std::int64_t decays, ReportRunOptions options) {
    const auto n = static_cast<double>(decays);
    const auto entry_count = static_cast<double>(entries.size());
    if (n * entry_count < kTimedRunDecays || decays < 10 * kTimingDecays[1]) return true;
    const auto slowest =
        std::max_element(entries.begin(), entries.end(),
                         [](const CliEntry& a, const CliEntry& b) { return a.E_MeV < b.E_MeV; });
    const Inventory one = inventory_of({*slowest});
    options.trace = nullptr;
    options.progress = nullptr;
    std::array<double, 2> seconds{};
    for (std::size_t k = 0; k < kTimingDecays.size(); ++k) {
        const auto start = std::chrono::steady_clock::now();
        if (!run_report_once(one, kTimingDecays[k], options)) return false;
        seconds[k] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double estimate =
        entry_count * extrapolated_seconds(static_cast<double>(kTimingDecays[0]), seconds[0],
                                           static_cast<double>(kTimingDecays[1]), seconds[1], n);
    if (estimate > kLongRun_s)
        stderr_line("this run will take " + duration_text(estimate) + " (" + plain_number(decays) +
                    " decays for " +
                    (entries.size() == 1 ? std::string("1 entry")
                                         : std::to_string(entries.size()) + " entries") +
                    "); Ctrl-C stops it");
    return true;
}

/// The entries of an entries file (a session of the geometry's input window, whose settings
/// `session` takes, or a table) and of the --entry texts, at most kInventorySlots; false after
/// the error line.
bool take_report_entries(Geometry geometry, const RunArgs& args, RunInfo& run,
                         std::optional<Session>& session) {
    if (!args.entries_file.empty()) {
        const auto text = entries_file_text(args.entries_file);
        if (!text) return false;
        const WindowKind kind =
            geometry == Geometry::sphere ? WindowKind::spherical : WindowKind::planar;
        SessionRead read = read_session(*text, kind);
        if (!read.session) {
            stderr_line("entries file '" + args.entries_file + "': " + read.error);
            return false;
        }
        if (!read.table && read.session->window != kind) {
            stderr_line("entries file '" + args.entries_file + "' is a session of a " +
                        (kind == WindowKind::planar ? "spherical" : "planar") +
                        " input window; run it with " +
                        (kind == WindowKind::planar ? "'sphere'" : "'planar' or 'crack'"));
            return false;
        }
        for (const LoggedEntry& logged : read.session->entries) {
            EntryParse parsed = cli_entry_of(logged);
            if (!parsed.entry) {
                stderr_line(parsed.error);
                return false;
            }
            run.entries.push_back(std::move(*parsed.entry));
        }
        if (!read.table) session = std::move(read.session);
    }
    if (!take_entries(args.entries, parse_entry, run.entries)) return false;
    if (run.entries.size() > static_cast<std::size_t>(kInventorySlots)) {
        stderr_line(std::to_string(run.entries.size()) +
                    " entries given; the inventory holds at most " +
                    std::to_string(kInventorySlots));
        return false;
    }
    return true;
}

/// The options of the report's model runs: the seed, the threads, the trace (to `trace` with
/// --trace), progress shown on `bar` and the interrupt flag as the cancel flag.
ReportRunOptions report_options(const RunArgs& args, std::uint64_t seed, ProgressBar& bar,
                                std::ostream& trace) {
    ReportRunOptions options;
    options.seed = seed;
    options.trace = args.trace ? &trace : nullptr;
    options.threads = args.threads;
    options.progress = [&bar](std::string_view model, int entry, int entries, double fraction) {
        bar.update(model, entry, entries, fraction);
    };
    options.cancel = &interrupt_flag();
    return options;
}

/// The files of a sphere report: its three profiles, then their standard errors, made as they
/// are written from `report`, which must outlive them.
std::vector<SetFile> sphere_files(const SphericalReport& report) {
    const auto x = [&report](std::size_t i) { return report.x[i]; };
    std::vector<Export> exports;
    add_profile(exports, report.A_dE_dx, x, report.Avg_dE_dx, report.Avg_dE_dx_err);
    add_profile(exports, report.par, x, report.f_x_particle, report.f_x_particle_err);
    add_profile(exports, report.fixv, x, report.Fixed_volume, report.Fixed_volume_err);
    return set_files(profiles_then_errors(std::move(exports)));
}

}  // namespace

int run_report(Geometry geometry, const RunArgs& args) {
    install_interrupt_handlers();
    // Every check comes before any model runs, so a refused command line writes nothing.
    RunInfo run;
    std::optional<Session> session;
    if (!take_report_entries(geometry, args, run, session)) return kExitBadInput;
    const RunSettings settings = settings_of(args, session ? &*session : nullptr);
    if (!geometry_given(geometry, settings)) return kExitBadInput;
    OutputFolder folder;
    if (!prepare_out(folder, args.out)) return kExitBadInput;
    // A sphere has three profiles.
    const std::size_t profiles = geometry == Geometry::sphere ? 3 : 1;
    if (!room_for(folder, profiles * profile_slots(geometry, settings.model, settings.width_um)))
        return kExitBadInput;

    run.seed = run_seed(settings.seed);
    const Inventory inventory = inventory_of(run.entries);

    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    TraceBuffer trace_buffer(stderr, bar);
    std::ostream trace_stream(&trace_buffer);
    const ReportRunOptions options = report_options(args, run.seed, bar, trace_stream);

    // The desktop reads the activity unit menu at Solve; here that is the last entry's unit.
    const std::string activity_unit_text = run.entries.back().unit_text;
    const PlanarSetup planar_setup{settings.decays, settings.unit,
                                   geometry == Geometry::crack ? 1 : 0, settings.width_um,
                                   settings.model};
    SphericalSetup sphere_setup{settings.radius_um, settings.decays, settings.unit,
                                activity_unit_text, false};
    sphere_setup.model = settings.model;
    const ReportRun run_once = [&](const Inventory& inv, std::int64_t decays,
                                   const ReportRunOptions& opts) {
        if (geometry == Geometry::sphere) {
            SphericalSetup setup = sphere_setup;
            setup.number = decays;
            return compute_spherical(inv, setup, opts).has_value();
        }
        PlanarSetup setup = planar_setup;
        setup.number = decays;
        return compute_planar(inv, setup, opts).has_value();
    };
    if (!announce_long_run(run_once, run.entries, settings.decays, options))
        end_interrupted(folder);

    int status = 0;
    std::string summary;
    if (geometry == Geometry::sphere) {
        const auto report = with_progress(bar, drawn, "Spherical model", inventory.Iso_num, [&] {
            return compute_spherical(inventory, sphere_setup, options);
        });
        if (!report) end_interrupted(folder);
        if (!args.out.empty()) status = write_files(folder, sphere_files(*report), run.files);
        default_interrupts();
        summary = args.json ? spherical_numbers_json(*report, numbers_run(run))
                            : spherical_summary(*report, run);
    } else {
        // A crack report, too, runs the planar model first.
        const auto report = with_progress(bar, drawn, "Planar model", inventory.Iso_num, [&] {
            return compute_planar(inventory, planar_setup, options);
        });
        if (!report) end_interrupted(folder);
        // The desktop's planar Solve ends its trace with the activity unit text.
        if (options.trace != nullptr) *options.trace << activity_unit_text << std::endl;
        std::vector<Export> exports;
        add_profile(exports, report->strin, slot_distance, shown_profile(*report),
                    shown_errors(*report));
        if (!args.out.empty()) status = write_files(folder, set_files(exports), run.files);
        default_interrupts();
        summary = args.json ? planar_numbers_json(*report, numbers_run(run))
                            : planar_summary(*report, run);
    }
    std::cout << summary;
    return status;
}

}  // namespace kelvarin::cli
