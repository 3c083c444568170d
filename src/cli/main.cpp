// kelvarin-cli: batch runs of the planar, crack and spherical reports from the command line, on
// the same core as the desktop, repeatable through an explicit seed.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/interrupts.hpp"
#include "cli/run_support.hpp"
#include "cli/summary.hpp"
#include "common/field_text.hpp"
#include "inventory/entry_text.hpp"

namespace {

using namespace kelvarin;
using namespace kelvarin::cli;

/// Standard output was closed when the program started: whatever it printed is lost.
bool stdout_was_closed = false;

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

/// True when `fd` is a pipe or socket whose reading end is closed: writing to it fails with
/// EPIPE. Asked of the descriptor itself, since the errno of the write that failed may be long
/// gone when the stream's error is noticed.
bool reader_gone(int fd) {
    pollfd ready{fd, POLLOUT, 0};
    return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLERR) != 0;
}

/// Flushes standard output and checks that everything printed got out (a full disk, /dev/full,
/// a closed descriptor, a pipe whose reader has gone); if not, turns a status of 0 into 1 and
/// says why, except for the pipe: its reader stopped reading on purpose (`| head`), and the
/// line would only be noise beside what it did read.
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
    if (stdout_was_closed || !(err == EPIPE || reader_gone(STDOUT_FILENO)))
        stderr_line(std::string("cannot write to standard output: ") +
                    (stdout_was_closed ? "it is closed"
                     : err != 0        ? std::strerror(err)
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

/// A CLI11 transform that checks that the text is a whole number (that fits 64 bits), read and
/// rewritten as whole_in does. The study's own rules then check its range, as they check every
/// front end's.
CLI::Validator whole_number() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto field = read_whole(text);
            if (field.status == FieldRead::not_a_number)
                return "'" + text + "' is not a whole number";
            if (field.status == FieldRead::out_of_range) return "'" + text + "' is far too large";
            text = std::to_string(field.value);
            return {};
        },
        "");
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

/// The options every run shares; `history` for the history subcommand, whose entries may be any
/// nuclide of the decay data and which needs times.
void add_run_options(CLI::App& sub, RunArgs& args, std::optional<GeometryKind> geometry) {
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
        ->transform(whole_number())
        ->type_name("N")
        ->capture_default_str();
    if (history || *geometry == GeometryKind::crack)
        sub.add_option("--width", args.width_um,
                       "Crack width, whole μm, 1 to 1000000 (needed for a crack unless the "
                       "entries file gives it)")
            ->transform(whole_number())
            ->type_name("UM");
    if (history || *geometry == GeometryKind::sphere)
        sub.add_option("--radius", args.radius_um,
                       "Particle radius, whole μm, 1 to 10^9 (needed for a sphere unless the "
                       "entries file gives it)")
            ->transform(whole_number())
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
    sub.add_option("--method", args.method,
                   "How the reference model finds its profiles: exact (quadrature, no random "
                   "numbers; its default) or mc (Monte Carlo, as the fitted model always runs). "
                   "The fitted model has no exact method")
        ->transform(without_blanks())
        ->check(CLI::IsMember({"exact", "mc"}))
        ->type_name("METHOD");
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

/// The JSON text of a summary. Paths may hold bytes that are not UTF-8: each is written as
/// U+FFFD, so that the JSON stays valid.
std::string json_text(const nlohmann::ordered_json& j) {
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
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
    add_run_options(*planar, args, GeometryKind::planar);
    CLI::App* crack =
        app.add_subcommand("crack", "Dose-rate profile across a water-filled crack in the fuel");
    add_run_options(*crack, args, GeometryKind::crack);
    CLI::App* sphere =
        app.add_subcommand("sphere", "Dose rates in water around a spherical fuel particle");
    add_run_options(*sphere, args, GeometryKind::sphere);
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
        // A mistyped subcommand is named, rather than reported as none given.
        const std::string first = argc > 1 ? argv[1] : "";
        bool known = false;
        for (const CLI::App* sub : {isotopes, planar, crack, sphere, history})
            known = known || sub->get_name() == first;
        if (!first.empty() && first.front() != '-' && !known) {
            stderr_line("'" + first + "' is no subcommand; the subcommands are isotopes, planar, " +
                        "crack, sphere and history");
            return kExitBadInput;
        }
        stderr_line(e.what());
        return kExitBadInput;
    }

    if (isotopes->parsed()) {
        std::cout << (isotopes_json_flag ? json_text(isotopes_json()) : isotopes_table());
        return 0;
    }
    // The options given win over an entries file's settings.
    for (const CLI::App* sub : {planar, crack, sphere, history}) {
        if (!sub->parsed()) continue;
        for (const CLI::Option* option : sub->get_options())
            if (option->count() > 0) args.given.insert(option->get_name());
    }
    if (planar->parsed()) return run_report(GeometryKind::planar, args);
    if (crack->parsed()) return run_report(GeometryKind::crack, args);
    if (history->parsed()) return run_history(args);
    return run_report(GeometryKind::sphere, args);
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
