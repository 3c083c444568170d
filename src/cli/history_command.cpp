// The history subcommand: an inventory's dose rates over time after discharge.
#include <unistd.h>

#include <iostream>

#include "cli/interrupts.hpp"
#include "cli/run_support.hpp"
#include "inventory/time_list.hpp"
#include "reports/history.hpp"
#include "reports/history_text.hpp"
#include "reports/history_view.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_files.hpp"

namespace kelvarin::cli {
namespace {

/// The entries of an entries file (with its notes and session) and of the --entry texts; false
/// after the error line.
bool take_history_entries(const RunArgs& args, HistoryRunInfo& run,
                          std::optional<Session>& session) {
    if (!args.entries_file.empty()) {
        const auto text = entries_file_text(args.entries_file);
        if (!text) return false;
        HistoryFileRead read = read_history_entries(*text);
        if (!read.error.empty()) {
            stderr_line("entries file '" + args.entries_file + "': " + read.error);
            return false;
        }
        run.entries = std::move(read.entries);
        run.notes = std::move(read.notes);
        session = std::move(read.session);
    }
    return take_entries(args.entries, parse_history_entry, run.entries);
}

/// The history's plan for `entries` and `setup`; nothing after the error line when the inventory
/// is refused, before any model runs.
std::optional<DoseHistory::Plan> checked_plan(const std::vector<HistoryEntry>& entries,
                                              const HistorySetup& setup) {
    HistoryPlanRead read = history_plan(entries, setup);
    if (read.error.empty()) return std::move(read.plan);
    stderr_line(read.error);
    return std::nullopt;
}

/// Runs the models of the history with the progress bar moving; a run that a signal stops ends
/// the program, a refused one gives nothing after the error line.
std::optional<DoseHistory> compute_history(const HistoryRunInfo& run, const HistorySetup& setup,
                                           const DoseHistory::Plan& plan, unsigned threads,
                                           OutputFolder& folder) {
    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    ReportRunOptions options;
    options.threads = threads;
    options.progress = plan_progress(bar, plan.runs, plan.emitters.size());
    options.cancel = &interrupt_flag();
    std::string error;
    auto history = with_progress(
        bar, drawn, [&] { return DoseHistory::compute(run.entries, setup, options, &error); });
    if (!history) {
        if (interrupt_flag().load()) end_interrupted(folder);
        stderr_line(error);
    }
    return history;
}

}  // namespace

/// The history subcommand: the entries' alpha emitters run once each, then the table at the
/// times, the profile at each time with --out, and the summary or its JSON.
int run_history(const RunArgs& args) {
    install_interrupt_handlers();
    const GeometryKind geometry = args.geometry == "crack"    ? GeometryKind::crack
                                  : args.geometry == "sphere" ? GeometryKind::sphere
                                                              : GeometryKind::planar;
    HistoryRunInfo run;
    std::optional<Session> session;
    if (!take_history_entries(args, run, session)) return kExitBadInput;
    const TimeListParse times = parse_time_list(args.times);
    if (!times.error.empty()) {
        stderr_line("--times: " + times.error);
        return kExitBadInput;
    }
    // The settings are a study's, whose entries are the history's emitters.
    const auto given = study_of(geometry, args, session ? &*session : nullptr, {});
    if (!given || !study_valid(*given, false)) return kExitBadInput;
    Study settings = *given;
    const auto plan = checked_plan(run.entries, history_setup(settings));
    if (!plan) return kExitBadInput;
    OutputFolder folder(folder_hooks(), "--out");
    if (!prepare_out(folder, args.out)) return kExitBadInput;
    if (!room_for(folder, times.times_s.size() * profile_slots(settings.geometry, settings.model)))
        return kExitBadInput;
    // The exact method draws no random numbers: no seed is drawn or said for it.
    run.seed =
        method_of(settings) == Method::exact ? settings.seed.value_or(0) : run_seed(settings.seed);
    settings.seed = run.seed;
    const HistorySetup setup = history_setup(settings);

    const auto history = compute_history(run, setup, *plan, args.threads, folder);
    if (!history) return kExitBadInput;
    const std::string unfollowed = unfollowed_note(*history, times.times_s);
    if (!unfollowed.empty()) {
        run.notes.push_back(unfollowed);
        stderr_line(unfollowed);
    }
    for (const std::string& note : run.notes)
        if (note != unfollowed) stderr_line(note);

    int status = 0;
    if (!args.out.empty()) {
        std::vector<HistoryProfile> profiles;
        profiles.reserve(times.times_s.size());
        for (const double t : times.times_s) profiles.push_back(history->profile_at(t));
        status = write_files(folder, history_files(*history, times.times_s, profiles), run.files);
    }
    default_interrupts();
    std::cout << (args.json ? history_json(*history, times.times_s, run)
                            : history_summary(*history, times.times_s, run));
    return status;
}

}  // namespace kelvarin::cli
