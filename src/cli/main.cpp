// kelvarin-cli: batch runs of the planar, crack and spherical reports from the command line, on
// the same core as the desktop, repeatable through an explicit seed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/entry_text.hpp"
#include "cli/field_text.hpp"
#include "cli/history_text.hpp"
#include "cli/interrupts.hpp"
#include "cli/output_folder.hpp"
#include "cli/run_time.hpp"
#include "cli/summary.hpp"
#include "cli/terminal_output.hpp"
#include "common/number_text.hpp"
#include "inventory/decay.hpp"
#include "inventory/time_list.hpp"
#include "model/run/random.hpp"
#include "reports/csv_export.hpp"
#include "reports/history.hpp"
#include "reports/planar_report.hpp"
#include "reports/session.hpp"
#include "reports/spherical_report.hpp"

namespace {

using namespace kelvarin;
using namespace kelvarin::cli;

/// Exit status of a refused command line: nothing ran and nothing was written.
constexpr int kExitBadInput = 2;
/// Exit status when the results could not be written: files or standard output.
constexpr int kExitWriteFailed = 1;

// Bounds that keep track counts and profile lengths far from integer overflow and memory limits.
constexpr std::int64_t kMaxDecays = 1000000000000;  // 10^12 per model run
constexpr std::int64_t kMaxWidth_um = 1000000;      // 1 m: a crack profile of 10^7 layers
constexpr std::int64_t kMaxRadius_um = 1000000000;  // 1 km
constexpr std::int64_t kMaxThreads = 4096;

/// Seeds drawn from the system stay below 2^53, so that every JSON reader, those that hold
/// numbers as doubles included, reads them back exactly.
constexpr std::uint64_t kDrawnSeedMask = (std::uint64_t{1} << 53) - 1;

/// Runs of at least this many decays × entries are timed before they start: below it even the
/// slowest model on a slow machine takes well under a minute.
constexpr double kTimedRunDecays = 1e7;
/// Decays of the two short runs that time a long one: long enough (tens of milliseconds at the
/// fastest) that warm-up and timer noise do not decide the estimate, short next to a run that is
/// timed at all.
constexpr std::array<std::int64_t, 2> kTimingDecays = {100000, 500000};
/// A run estimated to take longer than this, in seconds, says so before it starts.
constexpr double kLongRun_s = 60.0;
/// How often the progress bar's elapsed time is redrawn; it changes once a second.
constexpr std::chrono::milliseconds kTickPeriod{200};

/// Standard output was closed when the program started: whatever it printed is lost.
bool stdout_was_closed = false;

/// One line on standard error, "kelvarin-cli: " first, control characters escaped. Written
/// straight to the descriptor, so that it gets out whatever state the streams are in.
void stderr_line(std::string_view message) {
    std::string line = "kelvarin-cli: " + shown_text(message) + "\n";
    const char* at = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

/// Standard streams that were closed get /dev/null, so that no file the run opens takes their
/// number and receives the summary or a message. A closed standard output is remembered: the
/// summary is lost, and the run must not end with status 0.
void keep_standard_descriptors_open() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdout_was_closed = true;
        // open gives the lowest free number, which is fd: the lower ones are open by now.
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

/// Flushes standard output and checks that everything printed got out (a full disk, /dev/full,
/// a closed descriptor); if not, says so and turns a status of 0 into 1.
int finish_standard_output(int status) {
    if (status == kExitBadInput) return status;  // nothing was printed
    errno = 0;
    std::cout.flush();
    bool failed = !std::cout;
    int err = errno;
    if (std::fflush(stdout) != 0) failed = true;
    if (err == 0) err = errno;
    if (std::ferror(stdout) != 0) failed = true;
    if (!failed && !stdout_was_closed) return status;
    stderr_line(std::string("cannot write to standard output: ") + (stdout_was_closed
                                                                        ? "it is closed"
                                                                    : err != 0 ? std::strerror(err)
                                                                               : "write error"));
    return status == 0 ? kExitWriteFailed : status;
}

/// A CLI11 transform that checks that the text is a whole number from `lo` to `hi` (blanks
/// around it and a leading '+' allowed) and leaves its plain digits for the option to read. Its
/// message is the error line.
CLI::Validator whole_in(std::int64_t lo, std::int64_t hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            const auto field = read_whole(text);
            if (field.status == FieldRead::not_a_number)
                return "'" + text + "' is not a whole number";
            if (field.status == FieldRead::out_of_range || field.value < lo || field.value > hi)
                return "'" + text + "' is outside " + std::to_string(lo) + " to " +
                       std::to_string(hi);
            text = std::to_string(field.value);
            return {};
        },
        "");  // the option's help text states the range
}

/// A CLI11 transform that checks that the text is a whole number that fits 64 bits unsigned,
/// read and rewritten as whole_in does.
CLI::Validator seed_text() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto field = read_unsigned(text);
            if (field.status == FieldRead::not_a_number)
                return "'" + text + "' is not a whole number from 0 to 18446744073709551615";
            if (field.status == FieldRead::out_of_range)
                return "'" + text + "' is out of range: seeds run from 0 to 18446744073709551615";
            text = std::to_string(field.value);
            return {};
        },
        "");
}

/// A CLI11 transform that drops the blanks around a name, as every field is read.
CLI::Validator without_blanks() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            text = std::string(trimmed(text));
            return {};
        },
        "");
}

/// A CLI11 check that a folder name is not empty: "" names no folder (it is not "." either).
CLI::Validator folder_name() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return text.empty() ? "an empty text names no folder" : std::string();
        },
        "");
}

/// A CLI11 check that the text names a transport model: "fitted" or "reference" (or the label a
/// window's Model menu shows).
CLI::Validator model_text() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            text = std::string(trimmed(text));
            return model_from_text(text) ? std::string()
                                         : "'" + text + "' is neither fitted nor reference";
        },
        "");
}

/// Largest entries file read: a session of 100 entries takes a few kilobytes.
constexpr std::uintmax_t kLargestEntriesFile = 1 << 20;

/// Everything a run subcommand reads from its options.
struct RunArgs {
    std::vector<std::string> entries;
    std::string entries_file;  // empty: none
    std::int64_t decays = 1000;
    std::int64_t width_um = 0;
    std::int64_t radius_um = 0;
    std::string unit = "Gy/s";
    std::string model = "fitted";
    std::string seed;      // empty: drawn from the system's entropy
    unsigned threads = 0;  // 0: every core
    std::string out;       // empty: no files (an empty --out is refused while parsing)
    bool json = false;
    bool trace = false;
    std::string times;     // history: the times after discharge
    std::string geometry;  // history: planar, crack or sphere
    // The subcommand that was parsed: the options it was given win over an entries file's.
    const CLI::App* parsed = nullptr;
};

/// The options every run shares; `history` for the history subcommand, whose entries may be any
/// nuclide of the decay data and which needs times.
void add_run_options(CLI::App& sub, RunArgs& args, std::optional<Geometry> geometry) {
    const bool history = !geometry;
    sub.add_option("--entry", args.entries,
                   history ? "A nuclide of the decay data with its total activity at discharge "
                             "(repeat for more): NUCLIDE:VALUE:UNIT such as Pu-241:3.5e10:Bq/g. "
                             "UNIT: " +
                                 std::string(kUnitNames)
                           : "An alpha emitter, in log order (repeat for more, at most 100): "
                             "NUCLIDE:VALUE:UNIT such as Am-241:500:MBq/g, or E=MEV:VALUE:UNIT "
                             "for a mean decay energy of 0.01 to 10 MeV. UNIT: " +
                                 std::string(kUnitNames))
        ->type_name("NUCLIDE:VALUE:UNIT");
    sub.add_option("--entries", args.entries_file,
                   "A session file saved by the desktop's input window (its entries, and its "
                   "settings where no option gives them) or a CSV table of nuclide,value,unit "
                   "rows; --entry adds entries after the file's")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    sub.add_option("--decays", args.decays, "Alpha decays simulated per model run, 1 to 10^12")
        ->transform(whole_in(1, kMaxDecays))
        ->type_name("N")
        ->capture_default_str();
    if (history || *geometry == Geometry::crack)
        sub.add_option("--width", args.width_um,
                       "Crack width, whole μm, 1 to 1000000 (needed for a crack unless the "
                       "entries file gives it)")
            ->transform(whole_in(1, kMaxWidth_um))
            ->type_name("UM");
    if (history || *geometry == Geometry::sphere)
        sub.add_option("--radius", args.radius_um,
                       "Particle radius, whole μm, 1 to 10^9 (needed for a sphere unless the "
                       "entries file gives it)")
            ->transform(whole_in(1, kMaxRadius_um))
            ->type_name("UM");
    sub.add_option("--unit", args.unit, "Dose-rate unit")
        ->transform(without_blanks())
        ->check(CLI::IsMember({"Gy/s", "Gy/h"}))
        ->capture_default_str();
    sub.add_option("--model", args.model,
                   "Transport model: fitted (the program's own fits, the default) or "
                   "reference (ICRU 49 stopping powers)")
        ->transform(model_text())
        ->type_name("MODEL")
        ->capture_default_str();
    if (history) {
        sub.add_option("--times", args.times,
                       "Times after discharge: a comma-separated list of times with units s, "
                       "min, h, d or y (0, 10y, 100y) and log-spaced ranges START..END:COUNT "
                       "(1y..1e6y:50)")
            ->required()
            ->type_name("LIST");
    }
    sub.add_option("--seed", args.seed,
                   "Seed of the random draws, 0 to 2^64 - 1; the same seed repeats a run exactly "
                   "(default: drawn from the system, below 2^53, and printed)")
        ->transform(seed_text())
        ->type_name("N");
    sub.add_option("--threads", args.threads, "Worker threads, 1 to 4096 (default: every core)")
        ->transform(whole_in(1, kMaxThreads))
        ->type_name("N");
    sub.add_option("--out", args.out,
                   "Folder for the CSV files: the same files as the desktop's Save and, beside "
                   "each profile file, its standard errors (1σ) per layer in a file named as it "
                   "with _stderr before .csv (the folder is created when missing). The files of "
                   "a run appear together or not at all")
        ->check(folder_name())
        ->type_name("DIR");
    sub.add_flag("--json", args.json, "Print the summary as JSON");
    if (!history)
        sub.add_flag("--trace", args.trace, "Write the models' console trace to standard error");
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

/// Ends a run that a signal stopped before its files were in place: no folder it made is left.
[[noreturn]] void end_interrupted(OutputFolder& folder) {
    folder.remove_created();
    stderr_line("interrupted; nothing written");
    end_by_signal(interrupt_signal());
}

/// Writes the exports into the --out folder as one set and lists them in `run`; gives the exit
/// status so far: 0, or kExitWriteFailed after the error line. An interrupt ends the program.
int write_exports(OutputFolder& folder, const std::vector<Export>& exports, RunInfo& run) {
    std::vector<SetFile> files;
    files.reserve(exports.size());
    for (const Export& e : exports) files.push_back({e.name + ".csv", e.rows, e.row});
    // The writes stop within milliseconds of a first signal and clean up after themselves; a
    // second one must not cut that short.
    hold_second_signals(true);
    std::string error;
    auto written = folder.write_set(files, interrupt_flag(), error);
    if (!written && interrupt_flag().load()) end_interrupted(folder);
    if (!written) {
        stderr_line(error + "; no file of this run was written");
        return kExitWriteFailed;
    }
    run.files = std::move(*written);
    return 0;
}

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

/// Runs the report with the progress bar moving, its elapsed time redrawn between the models'
/// reports when standard error is a terminal. The bar shows `first_model` at 0 % until the
/// models report: their first report comes only once a chunk is done.
template <class Compute>
auto with_progress(ProgressBar& bar, bool drawn, std::string_view first_model, int entries,
                   Compute compute) {
    bar.update(first_model, 1, entries, 0.0);
    std::optional<ProgressTicker> ticker;
    if (drawn) ticker.emplace(bar, kTickPeriod);
    auto report = compute();
    ticker.reset();
    bar.finish();
    return report;
}

/// The JSON text of a summary. Paths may hold bytes that are not UTF-8: each is written as
/// U+FFFD, so that the JSON stays valid.
std::string json_text(const nlohmann::ordered_json& j) {
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

/// The text of the entries file at `path`, or nothing after its error line.
std::optional<std::string> entries_file_text(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kLargestEntriesFile) {
        stderr_line("entries file '" + path + "' is larger than 1 MiB; it is no session file");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        stderr_line("cannot read the entries file '" + path + "'");
        return std::nullopt;
    }
    return text;
}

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

/// The settings of a run: the command line's options, and where none is given the entries
/// file's (a session's sliders and menus as Solve would read them).
struct RunSettings {
    std::int64_t decays = 1000;
    std::int64_t width_um = 0;
    std::int64_t radius_um = 0;
    std::string unit = "Gy/s";
    Model model = Model::fitted;
    std::optional<std::uint64_t> seed;
};

RunSettings settings_of(const RunArgs& args, const Session* session) {
    const auto given = [&args](const char* name) {
        const CLI::Option* option =
            args.parsed != nullptr ? args.parsed->get_option_no_throw(name) : nullptr;
        return option != nullptr && option->count() > 0;
    };
    RunSettings s;
    s.decays = args.decays;
    s.width_um = args.width_um;
    s.radius_um = args.radius_um;
    s.unit = args.unit;
    s.model = model_from_text(args.model).value_or(Model::fitted);
    if (!args.seed.empty()) s.seed = read_unsigned(args.seed).value;
    if (session == nullptr) return s;
    if (!given("--decays")) s.decays = session->decays_thousands * 1000;
    if (!given("--width")) s.width_um = session->geometry_um;
    if (!given("--radius")) {
        const std::string menu =
            session->radius_menu.empty() ? std::string(kRadiusPrompt) : session->radius_menu;
        s.radius_um = particle_radius(menu, session->geometry_um);
    }
    if (!given("--unit")) s.unit = session->dose_unit;
    if (!given("--model")) s.model = session->model;
    if (!given("--seed") && session->seed) s.seed = session->seed;
    return s;
}

/// The geometry's own setting, checked: a crack needs a width, a sphere a radius. False after
/// the error line.
bool geometry_given(Geometry geometry, const RunSettings& s) {
    if (geometry == Geometry::crack && !(s.width_um >= 1 && s.width_um <= kMaxWidth_um)) {
        stderr_line("a crack needs its width: give --width (1 to 1000000 μm)");
        return false;
    }
    if (geometry == Geometry::sphere && !(s.radius_um >= 1 && s.radius_um <= kMaxRadius_um)) {
        stderr_line("a sphere needs its radius: give --radius (1 to 10^9 μm)");
        return false;
    }
    if (s.decays < 1 || s.decays > kMaxDecays) {
        stderr_line("the entries file's decays lie outside 1 to 10^12 per run");
        return false;
    }
    return true;
}

/// The base seed of a run: the one given, or one drawn from the system and said on standard
/// error (also there, so that it survives a lost standard output).
std::uint64_t run_seed(const std::optional<std::uint64_t>& given) {
    if (given) return *given;
    const std::uint64_t seed = entropy_seed() & kDrawnSeedMask;
    const std::string text = std::to_string(seed);
    stderr_line("seed " + text + " (drawn from the system; --seed " + text + " repeats this run)");
    return seed;
}

int run_report(Geometry geometry, const RunArgs& args) {
    install_interrupt_handlers();
    // Every check comes before any model runs, so a refused command line writes nothing.
    RunInfo run;
    std::optional<Session> session;
    if (!args.entries_file.empty()) {
        const auto text = entries_file_text(args.entries_file);
        if (!text) return kExitBadInput;
        const WindowKind kind =
            geometry == Geometry::sphere ? WindowKind::spherical : WindowKind::planar;
        SessionRead read = read_session(*text, kind);
        if (!read.session) {
            stderr_line("entries file '" + args.entries_file + "': " + read.error);
            return kExitBadInput;
        }
        if (!read.table && read.session->window != kind) {
            stderr_line("entries file '" + args.entries_file + "' is a session of a " +
                        (kind == WindowKind::planar ? "spherical" : "planar") +
                        " input window; run it with " +
                        (kind == WindowKind::planar ? "'sphere'" : "'planar' or 'crack'"));
            return kExitBadInput;
        }
        for (const LoggedEntry& logged : read.session->entries) {
            EntryParse parsed = cli_entry_of(logged);
            if (!parsed.entry) {
                stderr_line(parsed.error);
                return kExitBadInput;
            }
            run.entries.push_back(std::move(*parsed.entry));
        }
        if (!read.table) session = std::move(read.session);
    }
    if (!take_entries(args.entries, parse_entry, run.entries)) return kExitBadInput;
    if (run.entries.size() > static_cast<std::size_t>(kInventorySlots)) {
        stderr_line(std::to_string(run.entries.size()) +
                    " entries given; the inventory holds at most " +
                    std::to_string(kInventorySlots));
        return kExitBadInput;
    }
    const RunSettings settings = settings_of(args, session ? &*session : nullptr);
    if (!geometry_given(geometry, settings)) return kExitBadInput;
    OutputFolder folder;
    if (!args.out.empty()) {
        if (auto error = folder.prepare(args.out)) {
            stderr_line(*error);
            return kExitBadInput;
        }
    }

    run.seed = run_seed(settings.seed);
    const Inventory inventory = inventory_of(run.entries);

    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    TraceBuffer trace_buffer(stderr, bar);
    std::ostream trace_stream(&trace_buffer);
    ReportRunOptions options;
    options.seed = run.seed;
    options.trace = args.trace ? &trace_stream : nullptr;
    options.threads = args.threads;
    options.progress = [&bar](std::string_view model, int entry, int entries, double fraction) {
        bar.update(model, entry, entries, fraction);
    };
    options.cancel = &interrupt_flag();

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
        const auto x = [&](std::size_t i) { return report->x[i]; };
        std::vector<Export> exports;
        add_profile(exports, report->A_dE_dx, x, report->Avg_dE_dx, report->Avg_dE_dx_err);
        add_profile(exports, report->par, x, report->f_x_particle, report->f_x_particle_err);
        add_profile(exports, report->fixv, x, report->Fixed_volume, report->Fixed_volume_err);
        if (!args.out.empty())
            status = write_exports(folder, profiles_then_errors(std::move(exports)), run);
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
        if (!args.out.empty()) status = write_exports(folder, exports, run);
        default_interrupts();
        summary = args.json ? planar_numbers_json(*report, numbers_run(run))
                            : planar_summary(*report, run);
    }
    std::cout << summary;
    return status;
}

/// The history subcommand: the entries' alpha emitters run once each, then the table at the
/// times, the profile at each time with --out, and the summary or its JSON.
int run_history(const RunArgs& args) {
    install_interrupt_handlers();
    const Geometry geometry = args.geometry == "crack"    ? Geometry::crack
                              : args.geometry == "sphere" ? Geometry::sphere
                                                          : Geometry::planar;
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
    const RunSettings settings = settings_of(args, session ? &*session : nullptr);
    if (!geometry_given(geometry, settings)) return kExitBadInput;
    HistorySetup setup;
    setup.geometry = geometry;
    setup.model = settings.model;
    setup.decays = settings.decays;
    setup.width_um = geometry == Geometry::crack ? settings.width_um : 0;
    setup.radius_um = geometry == Geometry::sphere ? settings.radius_um : 0;
    setup.unit = settings.unit;
    // The inventory's own refusals (an unknown or stable nuclide, no alpha emitter in the
    // chains) come before any model runs.
    std::vector<HistoryEmitter> emitters;
    const std::vector<std::string> runs = DoseHistory::run_names(run.entries, setup, &emitters);
    if (emitters.empty()) {
        std::vector<InitialActivity> lines;
        for (const HistoryEntry& e : run.entries) lines.push_back({e.name, e.activity_Bq_per_g});
        const CheckedInventory checked = make_inventory(lines);
        stderr_line(!checked.error.empty()
                        ? checked.error
                        : "no alpha emitter of the catalogue is in these entries' chains");
        return kExitBadInput;
    }
    OutputFolder folder;
    if (!args.out.empty()) {
        if (auto error = folder.prepare(args.out)) {
            stderr_line(*error);
            return kExitBadInput;
        }
    }
    run.seed = run_seed(settings.seed);

    const bool drawn = ::isatty(STDERR_FILENO) != 0;
    ProgressBar bar(stderr, drawn);
    ReportRunOptions options;
    options.seed = run.seed;
    options.trace = nullptr;
    options.threads = args.threads;
    options.progress = [&bar](std::string_view model, int entry, int entries, double fraction) {
        bar.update(model, entry, entries, fraction);
    };
    options.cancel = &interrupt_flag();
    std::string error;
    const auto history =
        with_progress(bar, drawn, runs.front(), static_cast<int>(emitters.size()),
                      [&] { return DoseHistory::compute(run.entries, setup, options, &error); });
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
        std::vector<SetFile> files;
        files.push_back({history_table_name(setup) + ".csv", 0, {}, table});
        const auto distance = [&](std::size_t i) { return history->distances()[i]; };
        std::vector<Export> exports;
        std::set<std::string> names;
        for (std::size_t k = 0; k < points.size(); ++k) {
            std::string name = history_profile_name(setup, times.times_s[k]);
            if (!names.insert(name).second)
                name = history_profile_name(setup, times.times_s[k], true);
            add_profile(exports, name, distance, points[k].profile, points[k].profile_err);
        }
        for (const Export& e : profiles_then_errors(std::move(exports)))
            files.push_back({e.name + ".csv", e.rows, e.row, {}});
        hold_second_signals(true);
        auto written = folder.write_set(files, interrupt_flag(), error);
        if (!written && interrupt_flag().load()) end_interrupted(folder);
        if (!written) {
            stderr_line(error + "; no file of this run was written");
            status = kExitWriteFailed;
        } else {
            run.files = std::move(*written);
        }
    }
    default_interrupts();
    std::cout << (args.json ? history_json(*history, times.times_s, run)
                            : history_summary(*history, times.times_s, run));
    return status;
}

int run_command_line(int argc, char** argv) {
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
    CLI::App* history = app.add_subcommand(
        "history",
        "Dose rates of an inventory over time after discharge, as it decays and its daughters "
        "grow in");
    history->add_option("geometry", args.geometry, "planar, crack or sphere")
        ->required()
        ->check(CLI::IsMember({"planar", "crack", "sphere"}))
        ->type_name("GEOMETRY");
    add_run_options(*history, args, std::nullopt);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        stderr_line(e.what());
        return kExitBadInput;
    }

    if (isotopes->parsed()) {
        std::cout << (isotopes_json_flag ? json_text(isotopes_json()) : isotopes_table());
        return 0;
    }
    for (const CLI::App* sub : {planar, crack, sphere, history})
        if (sub->parsed()) args.parsed = sub;
    if (planar->parsed()) return run_report(Geometry::planar, args);
    if (crack->parsed()) return run_report(Geometry::crack, args);
    if (history->parsed()) return run_history(args);
    return run_report(Geometry::sphere, args);
}

}  // namespace

int main(int argc, char** argv) {
    install_fatal_handlers();
    keep_standard_descriptors_open();
    int status = 0;
    try {
        status = run_command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        // The run's folders are gone by now: OutputFolder cleans up as the stack unwinds.
        stderr_line(kOutOfMemoryMessage);
        status = kExitOutOfMemory;
    }
    return finish_standard_output(status);
}
