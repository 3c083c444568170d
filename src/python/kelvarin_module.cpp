// The Python module's native part, `kelvarin._kelvarin`: studies, their reports and histories on
// the core, run off the GIL and cancelled by Ctrl-C. The package `kelvarin` (kelvarin/__init__.py)
// gives them their Python shape.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "inventory/catalogue.hpp"
#include "inventory/entry_text.hpp"
#include "inventory/time_list.hpp"
#include "model/run/random.hpp"
#include "python/interruptible.hpp"
#include "python/study_fields.hpp"
#include "reports/history_text.hpp"
#include "reports/history_view.hpp"
#include "reports/output_folder.hpp"
#include "reports/planar_report.hpp"
#include "reports/report_files.hpp"
#include "reports/report_numbers.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin::python {
namespace {

namespace py = pybind11;

using Array = py::array_t<double>;

// Makes a one-dimensional NumPy array of doubles with as many elements as the vector holds, filled
// from its data; an empty vector gives an empty array.
Array array_of(const std::vector<double>& values) {
    return Array(static_cast<py::ssize_t>(values.size()), values.data());
}

/// A profile as Python takes it: its file name text, distances (μm), values and standard errors.
using ProfileTuple = std::tuple<std::string, Array, Array, Array>;

// The three vectors become arrays in the same way, so Python receives a name and three arrays of
// their own lengths.
ProfileTuple profile_tuple(const std::string& name, const std::vector<double>& x,
                           const std::vector<double>& values, const std::vector<double>& errors) {
    return {name, array_of(x), array_of(values), array_of(errors)};
}

/// Raises OSError with `message`.
[[noreturn]] void raise_os_error(const std::string& message) {
    // Setting Python's error indicator before throwing error_already_set makes pybind11 raise this
    // OSError as it stands, rather than translating a C++ exception; [[noreturn]] lets callers use
    // it inside a bare if.
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

/// Writes `files` into the folder `dir` as one set, all or none, as the command line's --out
/// does: the folder is made when missing, and the files' least size is checked against its free
/// space first. Gives the paths written; raises OSError when the set cannot be written,
/// KeyboardInterrupt when Ctrl-C stopped it (nothing of the set is left either way).
std::vector<std::string> save_set(const std::string& dir, const std::vector<SetFile>& files) {
    // These lines become RuntimeWarnings only after the block below has closed, so everything
    // `folder` says, up to and including its destruction, is collected by then.
    std::vector<std::string> kept;  // entries the run made and the file system keeps
    FolderHooks hooks;
    hooks.say = [&kept](const std::string& line) { kept.push_back(line); };
    // Stays empty when write_set gives no paths; `error` then holds the reason.
    std::optional<std::vector<std::string>> written;
    std::string error;
    {
        OutputFolder folder(hooks);
        // A refusal from prepare is raised before any size is summed or any file is written.
        if (auto refused = folder.prepare(dir)) raise_os_error(*refused);
        // Adds up a least size for each file: its row count times a per-row bound, with the error
        // files' bound used for names ending in "_stderr.csv". For example, a 1000-row
        // "_stderr.csv" file adds 1000 × kLeastErrorRowBytes.
        std::uintmax_t bytes = 0;
        for (const SetFile& f : files)
            bytes += f.rows * (f.name.ends_with("_stderr.csv") ? kLeastErrorRowBytes : kLeastRowBytes);
        if (auto refused = folder.check_room(bytes)) raise_os_error(*refused);
        // Passing no callback (py::none()) means only Ctrl-C is watched, so this state and the
        // empty-text formatter are never shown.
        ProgressState no_progress;
        // write_set runs off the GIL and sees the cancel flag that Ctrl-C sets. When
        // KeyboardInterrupt is raised, the warnings below are never issued.
        run_interruptible(
            [&](const std::atomic<bool>& cancel) { written = folder.write_set(files, cancel, error); },
            py::none(), no_progress, [](std::size_t) { return std::string(); });
    }
    // When a warnings filter turns the warning into an error, PyErr_WarnEx returns nonzero and
    // that exception is raised in place of the result.
    for (const std::string& line : kept)
        if (PyErr_WarnEx(PyExc_RuntimeWarning, line.c_str(), 1) != 0) throw py::error_already_set();
    if (!written) raise_os_error(error + "; no file of this run was written");
    return *written;
}

/// The progress reporter of a plan's runs: the fraction of the whole plan done.
std::function<void(std::size_t, double)> plan_progress(ProgressState& state, std::size_t runs) {
    // Keeps `state` by reference, so the state must outlive every call; in both callers it is a
    // local that outlives run_interruptible. Example: run 2 of 4 at fraction 0.5 gives (2 + 0.5) /
    // 4 = 0.625. `fresh` is stored last, after `run` and `done`.
    return [&state, runs](std::size_t run, double fraction) {
        state.run.store(run);
        state.done.store((static_cast<double>(run) + fraction) / static_cast<double>(runs));
        state.fresh.store(true);
    };
}

/// The report of a study, as it ran.
class Report {
  public:
    // The study arrives with its seed already filled in by run_report, which seed() depends on.
    Report(Study study, std::variant<PlanarReport, SphericalReport> report)
        : study_(std::move(study)), report_(std::move(report)) {}

    // Dereferences the optional seed. This is valid only because run_report draws a seed whenever
    // the study lacks one.
    std::uint64_t seed() const { return *study_.seed; }
    std::string model() const { return std::string(model_name(study_.model)); }
    std::string method() const { return std::string(method_name(method_of(study_))); }
    // Empty until a save succeeds; each successful save replaces the list.
    const std::vector<std::string>& files() const { return files_; }

    // A planar report gives one profile. A spherical report gives three, all sharing the same
    // distances `s.x`.
    std::vector<ProfileTuple> profiles() const {
        if (const auto* p = std::get_if<PlanarReport>(&report_))
            return {profile_tuple(p->strin, shown_distances(*p), shown_profile(*p), shown_errors(*p))};
        const auto& s = std::get<SphericalReport>(report_);
        return {profile_tuple(s.A_dE_dx, s.x, s.Avg_dE_dx, s.Avg_dE_dx_err),
                profile_tuple(s.par, s.x, s.f_x_particle, s.f_x_particle_err),
                profile_tuple(s.fixv, s.x, s.Fixed_volume, s.Fixed_volume_err)};
    }

    /// The command line's --json of this run, the files of its last save included.
    std::string numbers_json() const {
        // Uses files_ as it stands, so before any save the JSON lists no files.
        const NumbersRun run{seed(), numbers_entries(study_.entries), files_};
        if (const auto* p = std::get_if<PlanarReport>(&report_)) return planar_numbers_json(*p, run);
        return spherical_numbers_json(std::get<SphericalReport>(report_), run);
    }

    // report_files is applied to whichever report the variant holds. When save_set raises, files_
    // keeps the list from the previous save.
    std::vector<std::string> save(const std::string& dir) {
        const std::vector<SetFile> files =
            std::visit([](const auto& report) { return report_files(report); }, report_);
        files_ = save_set(dir, files);
        return files_;
    }

  private:
    Study study_;
    std::variant<PlanarReport, SphericalReport> report_;
    std::vector<std::string> files_;
};

// Works on a copy, so a drawn seed is kept in the Report without changing the caller's Study.
Report run_report(const Study& given, unsigned threads, const py::object& progress) {
    Study study = given;
    // The seed is drawn before run_plan, so the plan is built from the final study.
    if (!study.seed) study.seed = drawn_seed();
    const std::vector<PlannedRun> plan = run_plan(study);
    ProgressState state;
    ReportRunOptions options;
    options.threads = threads;
    options.progress = plan_progress(state, plan.size());
    // Refers to `plan` and `study` by reference, which holds only while interruptible_value runs.
    const auto text_of = [&](std::size_t run) {
        return progress_text(plan, run, study.entries.size());
    };
    using Computed = std::optional<std::variant<PlanarReport, SphericalReport>>;
    // The compute functions may give nothing; Computed carries that out as nullopt.
    Computed report = interruptible_value<Computed>(
        [&](const std::atomic<bool>& cancel) -> Computed {
            // Each call copies the options, so `cancel` points at the flag that run_interruptible
            // owns for that call and the shared options stay untouched.
            ReportRunOptions run = options;
            run.cancel = &cancel;
            // A sphere goes to compute_spherical; planar and crack geometries go to
            // compute_planar.
            if (kind_of(study.geometry) == GeometryKind::sphere) {
                if (auto s = compute_spherical(study, run)) return std::move(*s);
            } else if (auto p = compute_planar(study, run)) {
                return std::move(*p);
            }
            // Reached only when the chosen compute function gave nothing.
            return std::nullopt;
        },
        progress, state, text_of);
    // Only Python's side cancels, and it has raised by now.
    return Report(std::move(study), std::move(*report));
}

/// A history of an inventory over time, as it ran.
class History {
  public:
    // Keeps the times in the order the list gave them; profile(k) and table rows follow that
    // order.
    History(DoseHistory history, std::vector<double> times_s, HistoryRunInfo run)
        : history_(std::move(history)), times_s_(std::move(times_s)), run_(std::move(run)) {}

    std::uint64_t seed() const { return run_.seed; }
    const std::vector<double>& times_s() const { return times_s_; }
    const std::vector<std::string>& notes() const { return run_.notes; }
    const std::vector<std::string>& files() const { return run_.files; }
    // Names in the order history_.emitters() gives them.
    std::vector<std::string> emitters() const {
        std::vector<std::string> names;
        for (const HistoryEmitter& e : history_.emitters()) names.push_back(e.name);
        return names;
    }

    /// The columns and the rows of history_table, as a 2-D array (one row per time).
    std::pair<std::vector<std::string>, Array> table() const {
        // Example: 3 times and 4 columns give a 3×4 array; an empty time list gives a 0×columns
        // array.
        const HistoryTable t = history_table(history_, times_s_);
        const std::size_t columns = t.columns.size();
        Array rows({static_cast<py::ssize_t>(t.rows.size()), static_cast<py::ssize_t>(columns)});
        // Unchecked access skips bounds checks, so every row of `t` must hold at least `columns`
        // cells.
        auto cells = rows.mutable_unchecked<2>();
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (std::size_t c = 0; c < columns; ++c)
                cells(static_cast<py::ssize_t>(r), static_cast<py::ssize_t>(c)) = t.rows[r][c];
        return {t.columns, std::move(rows)};
    }

    /// The profile at time k of the list: its file name text, distances, values and errors.
    ProfileTuple profile(std::size_t k) const {
        // Checks k before indexing; pybind11 raises index_error as Python's IndexError.
        if (k >= times_s_.size()) throw py::index_error("no time " + std::to_string(k));
        const HistoryProfile p = history_.profile_at(times_s_[k]);
        // Copies each value and error by index into vectors so they can become arrays.
        std::vector<double> values(p.size()), errors(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            values[i] = p.value(i);
            errors[i] = p.error(i);
        }
        // Every time shares the same distances from the history.
        return profile_tuple(history_profile_name(history_.setup(), times_s_[k]),
                             history_.distances(), values, errors);
    }

    std::string json() const { return history_json(history_, times_s_, run_); }

    // Takes one profile per time, in list order, for the files of the set.
    std::vector<std::string> save(const std::string& dir) {
        std::vector<HistoryProfile> profiles;
        profiles.reserve(times_s_.size());
        for (const double t : times_s_) profiles.push_back(history_.profile_at(t));
        // run_.files changes only when save_set returns; when it raises, the previous list stays.
        run_.files = save_set(dir, history_files(history_, times_s_, profiles));
        return run_.files;
    }

  private:
    DoseHistory history_;
    std::vector<double> times_s_;
    HistoryRunInfo run_;
};

// Checks the entries, then the times, then the settings, then the plan, all before drawing a seed
// or computing. The first refusal raises ValueError through the module's translator.
History run_history(const std::vector<EntryFields>& fields, const std::string& times,
                    const Settings& settings, unsigned threads, const py::object& progress) {
    HistoryRunInfo run;
    run.entries = history_entries(fields);
    TimeListParse list = parse_time_list(times);
    // The message is prefixed with "times: " to name the argument.
    if (!list.error.empty()) throw Refused{"times: " + list.error};
    Study study = settings_study(settings);
    // This setup feeds only the plan check. The setup used for computing is read again below, once
    // the seed has been set in the study.
    HistoryPlanRead plan = history_plan(run.entries, history_setup(study));
    if (!plan.error.empty()) throw Refused{plan.error};
    if (!study.seed) study.seed = drawn_seed();
    run.seed = *study.seed;
    const HistorySetup setup = history_setup(study);

    ProgressState state;
    ReportRunOptions options;
    options.threads = threads;
    // Progress is measured against the number of runs in the plan.
    options.progress = plan_progress(state, plan.plan.runs.size());
    const auto text_of = [&](std::size_t r) {
        return progress_text(plan.plan.runs, r, plan.plan.emitters.size());
    };
    // Filled by DoseHistory::compute when it gives no history.
    std::string error;
    std::optional<DoseHistory> history = interruptible_value<std::optional<DoseHistory>>(
        [&](const std::atomic<bool>& cancel) {
            ReportRunOptions with_cancel = options;
            with_cancel.cancel = &cancel;
            return DoseHistory::compute(run.entries, setup, with_cancel, &error);
        },
        progress, state, text_of);
    // An empty history is a refusal by compute, reported with compute's message.
    if (!history) throw Refused{error};
    const std::string unfollowed = unfollowed_note(*history, list.times_s);
    // A note is added only when unfollowed_note gives non-empty text.
    if (!unfollowed.empty()) run.notes.push_back(unfollowed);
    return History(std::move(*history), std::move(list.times_s), std::move(run));
}

/// Keyword arguments of the settings, as the package passes them on.
Settings settings_of(const std::string& geometry, std::optional<std::int64_t> width,
                     std::optional<std::int64_t> radius, std::int64_t decays,
                     std::optional<std::uint64_t> seed, const std::string& model,
                     const std::string& unit, const std::string& method) {
    // The braces follow the declaration order of Settings's fields.
    return Settings{geometry, width, radius, decays, seed, model, unit, method};
}

}  // namespace
}  // namespace kelvarin::python

PYBIND11_MODULE(_kelvarin, m) {
    namespace py = pybind11;
    using namespace kelvarin;
    using namespace kelvarin::python;
    m.doc() = "The native part of the kelvarin package: use the package `kelvarin`.";

    // Only Refused is caught and turned into ValueError with its message. Any other exception
    // leaves this translator and goes on to pybind11's other translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // A null pointer leaves no Python error set.
            if (p) std::rethrow_exception(p);
        } catch (const Refused& refused) {
            PyErr_SetString(PyExc_ValueError, refused.message.c_str());
        }
    });

    // Four strings build a field-wise entry with text_only false; the static `text` builds one
    // read from `shown` alone.
    py::class_<EntryFields>(m, "EntryFields")
        .def(py::init<std::string, std::string, std::string, std::string>(), py::arg("shown"),
             py::arg("name"), py::arg("value"), py::arg("unit"))
        .def_static(
            "text", [](std::string text) { return EntryFields{std::move(text), {}, {}, {}, true}; },
            py::arg("text"));

    // All arguments are keyword-only. width, radius and seed must be passed but may be None;
    // method defaults to empty, which leaves the model's default.
    py::class_<Settings>(m, "Settings")
        .def(py::init(&settings_of), py::kw_only(), py::arg("geometry"), py::arg("width"),
             py::arg("radius"), py::arg("decays"), py::arg("seed"), py::arg("model"),
             py::arg("unit"), py::arg("method") = std::string());

    // Opaque to Python: make_study builds it and run_report takes it back.
    py::class_<Study>(m, "Study");

    m.def(
        "isotopes",
        [] {
            std::vector<std::pair<std::string, double>> list;
            // Pairs each nuclide's name with its energy, in NUCLIDES order.
            for (const Nuclide& n : NUCLIDES) list.emplace_back(nuclide_name(n.text), n.E_MeV);
            return list;
        },
        "The catalogue's nuclides and their mean alpha energies (MeV), in catalogue order.");
    m.def("derive_seed", &derive_seed, py::arg("seed"), py::arg("index"),
          "The seed of stream `index` derived from `seed`, as the program derives its runs'.");
    // A refused study raises ValueError through the translator above.
    m.def("make_study", &make_study, py::arg("entries"), py::arg("settings"));
    m.def("read_study_file", [](const std::string& text, const std::string& path,
                                const std::string& geometry) {
        const FileStudy f = read_study_file(text, path, geometry);
        // Only the fields that are set go into the dict, so it can be passed on as keyword
        // arguments. A table file gives only geometry and entries.
        py::dict d;
        d["geometry"] = f.geometry;
        d["entries"] = f.entries;
        if (f.width) d["width"] = *f.width;
        if (f.radius) d["radius"] = *f.radius;
        if (f.decays) d["decays"] = *f.decays;
        if (f.seed) d["seed"] = *f.seed;
        if (f.model) d["model"] = *f.model;
        if (f.method) d["method"] = *f.method;
        if (f.unit) d["unit"] = *f.unit;
        return d;
    });

    py::class_<Report>(m, "Report")
        .def_property_readonly("seed", &Report::seed)
        .def_property_readonly("model", &Report::model)
        .def_property_readonly("method", &Report::method)
        .def_property_readonly("files", &Report::files)
        .def("profiles", &Report::profiles)
        .def("numbers_json", &Report::numbers_json)
        .def("save", &Report::save, py::arg("folder"));
    // `progress` may be None, in which case no callback is made.
    m.def("run_report", &run_report, py::arg("study"), py::arg("threads"), py::arg("progress"));

    py::class_<History>(m, "History")
        .def_property_readonly("seed", &History::seed)
        .def_property_readonly("times_s", &History::times_s)
        .def_property_readonly("notes", &History::notes)
        .def_property_readonly("files", &History::files)
        .def_property_readonly("emitters", &History::emitters)
        .def("table", &History::table)
        .def("profile", &History::profile, py::arg("k"))
        .def("json", &History::json)
        .def("save", &History::save, py::arg("folder"));
    // The same arguments as run_report, plus the raw `times` text that run_history parses.
    m.def("run_history", &run_history, py::arg("entries"), py::arg("times"), py::arg("settings"),
          py::arg("threads"), py::arg("progress"));
}
