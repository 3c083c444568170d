// The planar, crack and sphere subcommands: one report of the entries, its files and summary.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <ostream>

#include "cli/interrupts.hpp"
#include "cli/run_support.hpp"
#include "cli/run_time.hpp"
#include "cli/summary.hpp"
#include "common/number_text.hpp"
#include "inventory/entry_text.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_files.hpp"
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

/// Runs the report of `study` once; false when interrupted.
bool run_report_once(const Study& study, const ReportRunOptions& options) {
    if (kind_of(study.geometry) == GeometryKind::sphere)
        return compute_spherical(study, options).has_value();
    return compute_planar(study, options).has_value();
}

/// Times two short runs of the report on the entry with the highest energy (the longest
/// tracks) and, when the whole run would take more than a minute, says how long on standard
/// error. Runs too small to matter are not timed. False when interrupted meanwhile.
bool announce_long_run(const Study& study, ReportRunOptions options) {
    const auto n = static_cast<double>(study.decays);
    const std::vector<Entry>& entries = study.entries;
    const auto entry_count = static_cast<double>(entries.size());
    if (n * entry_count < kTimedRunDecays || study.decays < 10 * kTimingDecays[1]) return true;
    const auto slowest =
        std::max_element(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.E_MeV < b.E_MeV; });
    Study one = study;
    one.entries = {*slowest};
    options.trace = nullptr;
    options.progress = nullptr;
    std::array<double, 2> seconds{};
    for (std::size_t k = 0; k < kTimingDecays.size(); ++k) {
        one.decays = kTimingDecays[k];
        const auto start = std::chrono::steady_clock::now();
        if (!run_report_once(one, options)) return false;
        seconds[k] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double estimate =
        entry_count * extrapolated_seconds(static_cast<double>(kTimingDecays[0]), seconds[0],
                                           static_cast<double>(kTimingDecays[1]), seconds[1], n);
    if (estimate > kLongRun_s)
        stderr_line("this run will take " + duration_text(estimate) + " (" +
                    plain_number(study.decays) +
                    " decays for " +
                    (entries.size() == 1 ? std::string("1 entry")
                                         : std::to_string(entries.size()) + " entries") +
                    "); Ctrl-C stops it");
    return true;
}

/// The entries of an entries file (a session of the geometry's input window, whose settings
/// `session` takes, or a table) and of the --entry texts; false after the error line.
bool take_report_entries(GeometryKind geometry, const RunArgs& args, RunInfo& run,
                         std::optional<Session>& session) {
    if (!args.entries_file.empty()) {
        const auto text = entries_file_text(args.entries_file);
        if (!text) return false;
        const WindowKind kind =
            geometry == GeometryKind::sphere ? WindowKind::spherical : WindowKind::planar;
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
        run.entries = read.session->entries;
        if (!read.table) session = std::move(read.session);
    }
    return take_entries(args.entries, parse_entry, run.entries);
}

/// The options of the report's model runs: the threads, the trace (to `trace` with --trace),
/// progress of `plan` shown on `bar` and the interrupt flag as the cancel flag.
ReportRunOptions report_options(const RunArgs& args, const Study& study,
                                const std::vector<PlannedRun>& plan, ProgressBar& bar,
                                std::ostream& trace) {
    ReportRunOptions options;
    options.trace = args.trace ? &trace : nullptr;
    options.threads = args.threads;
    options.progress = plan_progress(bar, plan, study.entries.size());
    options.cancel = &interrupt_flag();
    return options;
}

}  // namespace

int run_report(GeometryKind geometry, const RunArgs& args) {
    install_interrupt_handlers();
    // Every check comes before any model runs, so a refused command line writes nothing.
    RunInfo run;
    std::optional<Session> session;
    if (!take_report_entries(geometry, args, run, session)) return kExitBadInput;
    const auto given = study_of(geometry, args, session ? &*session : nullptr, run.entries);
    if (!given || !study_valid(*given)) return kExitBadInput;
    Study study = *given;
    OutputFolder folder(folder_hooks(), "--out");
    if (!prepare_out(folder, args.out)) return kExitBadInput;
    // A sphere has three profiles.
    const std::size_t profiles = geometry == GeometryKind::sphere ? 3 : 1;
    if (!room_for(folder, profiles * profile_slots(study.geometry, study.model)))
        return kExitBadInput;

    // The exact method draws no random numbers: no seed is drawn or said for it.
    run.seed = method_of(study) == Method::exact ? study.seed.value_or(0) : run_seed(study.seed);
    study.seed = run.seed;

    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    TraceBuffer trace_buffer(stderr, bar);
    std::ostream trace_stream(&trace_buffer);
    const ReportRunOptions options =
        report_options(args, study, run_plan(study), bar, trace_stream);

    // The desktop reads the activity unit menu at Solve; here that is the last entry's unit.
    const std::string activity_unit_text = run.entries.back().unit_text;
    if (options.trace != nullptr && geometry == GeometryKind::sphere) {
        // The spherical Solve's console lines before its models run: radius, decays, unit.
        const auto R = std::get<SphereGeometry>(study.geometry).radius_um;
        *options.trace << R << '\n' << study.decays << '\n' << activity_unit_text << '\n';
    }
    if (!announce_long_run(study, options)) end_interrupted(folder);

    int status = 0;
    std::string summary;
    if (geometry == GeometryKind::sphere) {
        const auto report = with_progress(bar, drawn, [&] { return compute_spherical(study, options); });
        if (!report) end_interrupted(folder);
        if (!args.out.empty()) status = write_files(folder, report_files(*report), run.files);
        default_interrupts();
        summary = args.json ? spherical_numbers_json(*report, numbers_run(run))
                            : spherical_summary(*report, run);
    } else {
        // A crack report, too, runs the planar model first.
        const auto report = with_progress(bar, drawn, [&] { return compute_planar(study, options); });
        if (!report) end_interrupted(folder);
        // The desktop's planar Solve ends its trace with the activity unit text.
        if (options.trace != nullptr) *options.trace << activity_unit_text << std::endl;
        if (!args.out.empty()) status = write_files(folder, report_files(*report), run.files);
        default_interrupts();
        summary = args.json ? planar_numbers_json(*report, numbers_run(run))
                            : planar_summary(*report, run);
    }
    std::cout << summary;
    return status;
}

}  // namespace kelvarin::cli
