// The history subcommand: an inventory's dose rates over time after discharge.
#include <unistd.h>

#include <iostream>
#include <set>

#include "cli/history_text.hpp"
#include "cli/interrupts.hpp"
#include "cli/run_support.hpp"
#include "inventory/decay.hpp"
#include "inventory/time_list.hpp"
#include "reports/history.hpp"
#include "reports/history_view.hpp"

namespace kelvarin::cli {

/// The history subcommand: the entries' alpha emitters run once each, then the table at the
/// times, the profile at each time with --out, and the summary or its JSON.
int run_history(const RunArgs& args) {
    install_interrupt_handlers();
    const GeometryKind geometry = args.geometry == "crack"    ? GeometryKind::crack
                                  : args.geometry == "sphere" ? GeometryKind::sphere
                                                              : GeometryKind::planar;
    HistoryRunInfo run;
    std::optional<Session> session;
    if (!args.entries_file.empty()) {
        const auto text = entries_file_text(args.entries_file);
        if (!text) return kExitBadInput;
        HistoryFileRead read = read_history_entries(*text);
        if (!read.error.empty()) {
            stderr_line("entries file '" + args.entries_file + "': " + read.error);
            return kExitBadInput;
        }
        run.entries = std::move(read.entries);
        run.notes = std::move(read.notes);
        session = std::move(read.session);
    }
    if (!take_entries(args.entries, parse_history_entry, run.entries)) return kExitBadInput;
    const TimeListParse times = parse_time_list(args.times);
    if (!times.error.empty()) {
        stderr_line("--times: " + times.error);
        return kExitBadInput;
    }
    // The settings are a study's, whose entries are the history's emitters.
    Study settings = study_of(geometry, args, session ? &*session : nullptr, {});
    if (!study_valid(settings, false)) return kExitBadInput;
    // The inventory's own refusals (an unknown or stable nuclide, no alpha emitter in the
    // chains) come before any model runs.
    const DoseHistory::Plan plan = DoseHistory::plan(run.entries, history_setup(settings));
    if (plan.emitters.empty()) {
        std::vector<InitialActivity> lines;
        for (const HistoryEntry& e : run.entries) lines.push_back({e.name, e.activity_Bq_per_g});
        const CheckedInventory checked = make_inventory(lines);
        stderr_line(!checked.error.empty()
                        ? checked.error
                        : "no alpha emitter of the catalogue is in these entries' chains");
        return kExitBadInput;
    }
    OutputFolder folder;
    if (!prepare_out(folder, args.out)) return kExitBadInput;
    run.seed = run_seed(settings.seed);
    settings.seed = run.seed;
    const HistorySetup setup = history_setup(settings);

    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    ReportRunOptions options;
    options.threads = args.threads;
    options.progress = plan_progress(bar, plan.runs, plan.emitters.size());
    options.cancel = &interrupt_flag();
    std::string error;
    const auto history = with_progress(
        bar, drawn, [&] { return DoseHistory::compute(run.entries, setup, options, &error); });
    if (!history) {
        if (interrupt_flag().load()) end_interrupted(folder);
        stderr_line(error);
        return kExitBadInput;
    }
    const std::string unfollowed = unfollowed_note(*history, times.times_s);
    if (!unfollowed.empty()) {
        run.notes.push_back(unfollowed);
        stderr_line(unfollowed);
    }
    for (const std::string& note : run.notes)
        if (note != unfollowed) stderr_line(note);

    int status = 0;
    if (!args.out.empty()) {
        // The table, then each time's profile and its standard errors, all as one set.
        const std::string table = history_csv(*history, times.times_s);
        std::vector<HistoryPoint> points;
        points.reserve(times.times_s.size());
        for (const double t : times.times_s) points.push_back(history->at(t));
        const auto distance = [&](std::size_t i) { return history->distances()[i]; };
        std::vector<Export> exports;
        std::set<std::string> names;
        for (std::size_t k = 0; k < points.size(); ++k) {
            // Six digits tell the times of a list apart; two that they do not keep every digit.
            std::string name = history_profile_name(setup, times.times_s[k]);
            if (!names.insert(name).second)
                name = history_profile_name(setup, times.times_s[k], true);
            add_profile(exports, name, distance, points[k].profile, points[k].profile_err);
        }
        std::vector<SetFile> files = {{history_table_name(setup) + ".csv", 0, {}, table}};
        for (SetFile& f : set_files(profiles_then_errors(std::move(exports))))
            files.push_back(std::move(f));
        status = write_files(folder, files, run.files);
    }
    default_interrupts();
    std::cout << (args.json ? history_json(*history, times.times_s, run)
                            : history_summary(*history, times.times_s, run));
    return status;
}

}  // namespace kelvarin::cli
