// What the command line's runs share: limits and exit statuses, the error line, the options a
// run reads and the settings it takes from them or from an entries file, the files it writes as
// one set, and the progress bar around its models.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/interrupts.hpp"
#include "cli/terminal_output.hpp"
#include "model/models.hpp"
#include "reports/csv_export.hpp"
#include "reports/history.hpp"
#include "reports/output_folder.hpp"
#include "reports/session.hpp"
#include "reports/study.hpp"

namespace kelvarin::cli {

/// Exit status of a refused command line: nothing ran and nothing was written.
inline constexpr int kExitBadInput = 2;
/// Exit status when the results could not be written: files or standard output.
inline constexpr int kExitWriteFailed = 1;

/// Most worker threads a run takes.
inline constexpr std::int64_t kMaxThreads = 4096;

/// Largest entries file read: a session of 100 entries takes a few kilobytes.
inline constexpr std::uintmax_t kLargestEntriesFile = 1 << 20;

/// How often the progress bar's elapsed time is redrawn; it changes once a second.
inline constexpr std::chrono::milliseconds kTickPeriod{200};

/// One line on standard error, "kelvarin-cli: " first, control characters escaped. Written
/// straight to the descriptor, so that it gets out whatever state the streams are in.
void stderr_line(std::string_view message);

/// Everything a run subcommand reads from its options.
struct RunArgs {
    std::vector<std::string> entries;
    std::string entries_file;  // empty: none
    std::int64_t decays = 1000;
    std::int64_t width_um = 0;
    std::int64_t radius_um = 0;
    std::string unit = "Gy/s";
    std::string model = "fitted";
    std::string method;    // empty: the model's default (exact for the reference model)
    std::string seed;      // empty: drawn from the system's entropy
    unsigned threads = 0;  // 0: every core
    std::string out;       // empty: no files (an empty --out is refused while parsing)
    bool json = false;
    bool trace = false;
    std::string times;     // history: the times after discharge
    std::string geometry;  // history: planar, crack or sphere
    // The options given on the command line ("--seed"): they win over an entries file's.
    std::set<std::string> given;
};

/// The study of a run of `geometry` with `entries`: the command line's options, and where none is
/// given the entries file's settings (a session's sliders and menus as Solve would read them).
/// Nothing, after the error line, for a crack or a sphere whose size neither gives.
std::optional<Study> study_of(GeometryKind geometry, const RunArgs& args, const Session* session,
               std::vector<Entry> entries);

/// The study checked as every study is (validate; validate_settings without `entries`). False
/// after the error line of the first refusal.
bool study_valid(const Study& study, bool entries = true);

/// The text of the entries file at `path`, or nothing after its error line.
std::optional<std::string> entries_file_text(const std::string& path);

/// Appends the entries of the --entry texts, read by `parse`, to those of an entries file; false
/// after the error line of the first refused text, or when there is no entry at all.
template <class Entry, class Parse>
bool take_entries(const std::vector<std::string>& texts, Parse parse, std::vector<Entry>& entries) {
    for (const auto& text : texts) {
        auto parsed = parse(text);
        if (!parsed.entry) {
            stderr_line(parsed.error);
            return false;
        }
        entries.push_back(std::move(*parsed.entry));
    }
    if (entries.empty()) {
        stderr_line("no entries: give --entry NUCLIDE:VALUE:UNIT or --entries FILE");
        return false;
    }
    return true;
}

/// The hooks of an --out folder: its lines on standard error, the interrupts held back while
/// folders are made and a set goes into place, and the folders it made removed at an abrupt end.
FolderHooks folder_hooks();

/// Makes the --out folder ready, when one is given; false after the error line.
bool prepare_out(OutputFolder& folder, const std::string& out);

/// Checks, before the models run, that the files of a run fit the free space of the prepared
/// --out folder: profiles of `rows` rows in all, each row at least kLeastRowBytes, and beside
/// each profile its standard errors, each row at least kLeastErrorRowBytes. False after the
/// error line.
bool room_for(const OutputFolder& folder, std::uintmax_t rows);

/// The base seed of a run: the one given, or one drawn from the system and said on standard
/// error (also there, so that it survives a lost standard output).
std::uint64_t run_seed(const std::optional<std::uint64_t>& given);

/// Writes `files` into the --out folder as one set and lists them in `written`; gives the exit
/// status so far: 0, or kExitWriteFailed after the error line. An interrupt ends the program.
int write_files(OutputFolder& folder, const std::vector<SetFile>& files,
                std::vector<std::string>& written);

/// Ends a run that a signal stopped before its files were in place: no folder it made is left.
[[noreturn]] void end_interrupted(OutputFolder& folder);

/// The progress of a report's runs, `plan`, for a study of `entries` entries, drawn on `bar`:
/// each run's model and entry, and the fraction of it done.
std::function<void(std::size_t, double)> plan_progress(ProgressBar& bar,
                                                       const std::vector<PlannedRun>& plan,
                                                       std::size_t entries);

/// Runs the report with the progress bar moving, its elapsed time redrawn between the models'
/// reports when standard error is a terminal. Each model run shows itself as it starts.
template <class Compute>
auto with_progress(ProgressBar& bar, bool drawn, Compute compute) {
    std::optional<ProgressTicker> ticker;
    if (drawn) ticker.emplace(bar, kTickPeriod);
    auto report = compute();
    ticker.reset();
    bar.finish();
    return report;
}

/// The report of a planar, crack or sphere subcommand; its exit status.
int run_report(GeometryKind geometry, const RunArgs& args);

/// The history subcommand: the entries' alpha emitters run once each, then the table at the
/// times, the profile at each time with --out, and the summary or its JSON.
int run_history(const RunArgs& args);

}  // namespace kelvarin::cli
