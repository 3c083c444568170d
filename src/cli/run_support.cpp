// The pieces every command-line run shares.
#include "cli/run_support.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "cli/interrupts.hpp"
#include "common/field_text.hpp"
#include "inventory/catalogue.hpp"
#include "model/run/random.hpp"

namespace kelvarin::cli {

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

std::optional<Study> study_of(GeometryKind geometry, const RunArgs& args, const Session* session,
                              std::vector<Entry> entries) {
    // An option given wins over the session's setting; without a session every option counts.
    const auto taken = [&](const char* name) {
        return session == nullptr || args.given.contains(name);
    };
    if (session == nullptr && geometry == GeometryKind::crack && !args.given.contains("--width")) {
        stderr_line("a crack needs its width: give --width (1 to 1000000 μm)");
        return std::nullopt;
    }
    if (session == nullptr && geometry == GeometryKind::sphere && !args.given.contains("--radius")) {
        stderr_line("a sphere needs its radius: give --radius (1 to 10^9 μm)");
        return std::nullopt;
    }
    Study study = session != nullptr ? session_study(*session, geometry) : Study{};
    study.entries = std::move(entries);
    if (taken("--decays")) study.decays = args.decays;
    if (taken("--unit")) study.unit = args.unit;
    if (taken("--model")) {
        study.model = model_from_text(args.model).value_or(Model::fitted);
        // A model given without its method takes its default, not the file's.
        if (args.given.contains("--model")) study.method.reset();
    }
    if (args.given.contains("--method") || (session == nullptr && !args.method.empty()))
        study.method = method_from_text(args.method);
    if (taken("--seed") && !args.seed.empty()) study.seed = read_unsigned(args.seed).value;
    if (geometry == GeometryKind::crack && taken("--width"))
        study.geometry = CrackGeometry{args.width_um};
    if (geometry == GeometryKind::sphere && taken("--radius"))
        study.geometry = SphereGeometry{args.radius_um};
    return study;
}

std::function<void(std::size_t, double)> plan_progress(ProgressBar& bar,
                                                       const std::vector<PlannedRun>& plan,
                                                       std::size_t entries) {
    return [&bar, plan, entries](std::size_t run, double fraction) {
        if (run >= plan.size()) return;
        bar.update(run_label(plan[run].kind), static_cast<int>(plan[run].entry) + 1,
                   static_cast<int>(entries), fraction);
    };
}

bool study_valid(const Study& study, bool entries) {
    const std::vector<Refusal> refusals = entries ? validate(study) : validate_settings(study);
    if (refusals.empty()) return true;
    stderr_line(refusal_text(refusals.front()));
    return false;
}

/// The text of the entries file at `path`, or nothing after its error line. At most
/// kLargestEntriesFile bytes are read, so that a pipe or a device (/dev/zero) ends the read too.
std::optional<std::string> entries_file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        stderr_line("cannot read the entries file '" + path + "'");
        return std::nullopt;
    }
    std::string text(kLargestEntriesFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) {
        stderr_line("cannot read the entries file '" + path + "'");
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kLargestEntriesFile) {
        stderr_line("entries file '" + path + "' is larger than 1 MiB; it is no session file");
        return std::nullopt;
    }
    return text;
}

FolderHooks folder_hooks() {
    // The hold lives from hold(true) to hold(false); holds never nest.
    auto held = std::make_shared<std::optional<HeldInterrupts>>();
    FolderHooks hooks;
    hooks.say = [](const std::string& line) { stderr_line(line); };
    hooks.hold = [held](bool on) {
        if (on)
            held->emplace();
        else
            held->reset();
    };
    hooks.interrupted = [held] { return *held ? (*held)->interrupted() : interrupt_flag().load(); };
    hooks.on_abrupt_end = [](const MadeFolders* folders) { remove_on_abrupt_end(folders); };
    return hooks;
}

/// Makes the --out folder ready, when one is given; false after the error line.
bool prepare_out(OutputFolder& folder, const std::string& out) {
    if (out.empty()) return true;
    if (auto error = folder.prepare(out)) {
        stderr_line(*error);
        return false;
    }
    return true;
}

bool room_for(const OutputFolder& folder, std::uintmax_t rows) {
    if (auto error = folder.check_room(rows * (kLeastRowBytes + kLeastErrorRowBytes))) {
        stderr_line(*error);
        return false;
    }
    return true;
}

/// The base seed of a run: the one given, or one drawn from the system and said on standard
/// error (also there, so that it survives a lost standard output).
std::uint64_t run_seed(const std::optional<std::uint64_t>& given) {
    if (given) return *given;
    const std::uint64_t seed = drawn_seed();
    const std::string text = std::to_string(seed);
    stderr_line("seed " + text + " (drawn from the system; --seed " + text + " repeats this run)");
    return seed;
}

int write_files(OutputFolder& folder, const std::vector<SetFile>& files,
                std::vector<std::string>& written) {
    // The writes stop within milliseconds of a first signal and clean up after themselves; a
    // second one must not cut that short.
    hold_second_signals(true);
    std::string error;
    auto paths = folder.write_set(files, interrupt_flag(), error);
    if (!paths && interrupt_flag().load()) end_interrupted(folder);
    if (!paths) {
        stderr_line(error + "; no file of this run was written");
        return kExitWriteFailed;
    }
    written = std::move(*paths);
    return 0;
}

/// Ends a run that a signal stopped before its files were in place: no folder it made is left.
[[noreturn]] void end_interrupted(OutputFolder& folder) {
    folder.remove_created();
    stderr_line("interrupted; nothing written");
    end_by_signal(interrupt_signal());
}

}  // namespace kelvarin::cli
