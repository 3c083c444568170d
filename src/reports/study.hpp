// A study: everything a report's runs need, as one value that every front end builds (the
// desktop's windows, the command line, session files and tables, the history, Python); the one
// set of rules it must pass; and its run plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/alpha_line.hpp"
#include "inventory/entry.hpp"
#include "model/geometry/geometry.hpp"
#include "model/models.hpp"

namespace kelvarin {

/// Most decays per model run (10^12): a limit that keeps track counts far from overflow.
inline constexpr std::int64_t kMaxDecays = 1000000000000;
/// Widest crack, μm (1 m: a crack profile of 10^7 layers).
inline constexpr std::int64_t kMaxWidth_um = 1000000;
/// Largest particle radius, μm (1 km).
inline constexpr std::int64_t kMaxRadius_um = 1000000000;

/// Everything a report's runs need.
struct Study {
    Geometry geometry = PlanarGeometry{};  ///< flat surface, crack (width) or particle (radius)
    Model model = Model::fitted;           ///< the transport model
    /// How the model's profiles are found; nothing: the model's default_method (exact for the
    /// reference model). The fitted model takes only Monte Carlo.
    std::optional<Method> method;
    std::vector<Entry> entries;            ///< the alpha emitters, in log order
    std::int64_t decays = 1000;            ///< decays per model run
    std::optional<std::uint64_t> seed;     ///< base seed; nothing: drawn when the study runs
    std::string unit = "Gy/s";             ///< dose-rate unit, "Gy/s" or "Gy/h"
};

/// The method `study` runs with: its own, or its model's default.
inline Method method_of(const Study& study) {
    return study.method.value_or(default_method(study.model));
}

/// The alpha lines that `model` emits for `entry`: the reference model each line of a catalogue
/// nuclide (alpha_lines: normalised to one alpha per alpha decay; a nuclide without lines in the
/// decay data keeps its catalogue energy as one line); the fitted model, and an entry given by
/// its mean energy, that energy as one line of weight 1.
std::vector<AlphaLine> entry_lines(const Entry& entry, Model model);

/// True when `entry` names a catalogue nuclide that the decay data give no alpha lines for, so
/// that the reference model emits its catalogue mean energy.
bool keeps_catalogue_energy(const Entry& entry);

/// The lines a report's model emits for its entries, and what it says of them.
struct EmittedLines {
    std::vector<std::vector<AlphaLine>> by_entry;  ///< entry_lines of each entry, in log order
    /// The entries (entry_name) that the reference model emits at their catalogue energy, the
    /// decay data giving no lines for them; empty for the fitted model.
    std::vector<std::string> catalogue_energy;
    /// Σ of the entries' numbers of lines.
    std::size_t count() const;
};

/// The lines of `study`'s entries under its model.
EmittedLines emitted_lines(const Study& study);

/// Decays of a Monte Carlo run of one line of weight `weight` of an entry of `lines` lines, for
/// a study of `decays` decays per run: the entry's decays are shared among its lines by weight
/// (so that a line's share of the alphas is its share of the tracks), at least 2 per line so
/// that each has a statistical error; an entry of one line takes them all.
std::int64_t line_decays(std::int64_t decays, double weight, std::size_t lines);

/// Every refusal of `study`, in the order of its fields: the entries (none, more than
/// kInventorySlots, then each as check_entry checks it), the method (the fitted model has no
/// exact method), the decays (1 to kMaxDecays), the crack's width (1 to kMaxWidth_um) or the
/// particle's radius (1 to kMaxRadius_um), the unit.
/// Empty when the study can run.
std::vector<Refusal> validate(const Study& study);

/// The refusal of `n` entries when they are more than a study holds (kInventorySlots), whatever
/// brings them: a window, a file, the command line, a history.
std::optional<Refusal> too_many_entries(std::size_t n);

/// The refusals of validate() but those of the entries: the settings of a study whose entries
/// come from elsewhere (a history's emitters).
std::vector<Refusal> validate_settings(const Study& study);

/// The entries' specific activities in Bq/g, in order; 0 for an entry whose unit is unknown.
std::vector<double> activities(const Study& study);

/// What one model run of a report does.
enum class RunKind {
    planar,     ///< the planar model: a flat surface, or a sphere's comparison with one
    far_wall,   ///< a crack's far wall
    near_wall,  ///< a crack's near wall
    sphere,     ///< the spherical model
};

/// The name a run's progress shows: "Planar model", "Crack model" (the far wall, which the crack
/// model follows) or "Spherical model".
std::string_view run_label(RunKind kind);

/// One model run of a report: what it runs, for which entry, and where its seed comes from.
struct PlannedRun {
    RunKind kind = RunKind::planar;
    std::size_t entry = 0;  ///< index into the study's entries
    /// Seed: derive_seed(sub ? derive_seed(base, *sub) : base, k), base the study's seed.
    std::uint64_t k = 0;
    std::optional<std::uint64_t> sub;
};

/// The seed of `run` for a report whose base seed is `base`.
std::uint64_t run_seed(const PlannedRun& run, std::uint64_t base);

/// The model runs of a report of `study`, in the order they run, run k seeded with
/// derive_seed(base, k): a flat surface runs the planar model once per entry; a crack also the
/// far wall and then the near wall once per entry; a sphere the spherical model once per entry
/// and then the planar model once per entry, for its comparison with a flat surface.
std::vector<PlannedRun> run_plan(const Study& study);

/// The model runs of a history of `study`'s geometry and model whose first `at_discharge`
/// emitters are the entries at discharge and the next `grown_in` grow in: the emitters at
/// discharge take the very runs and seeds a report of them gives (so that the history at
/// discharge is that report), those that grow in come after, run by run. A sphere's emitters
/// each take a one-entry report of their own, the first with the base seed, emitter e with
/// derive_seed(base, 1000003 + e). Runs a history does not use (the flat surface of a crack or a
/// sphere) are left out.
std::vector<PlannedRun> history_run_plan(GeometryKind geometry, std::size_t at_discharge,
                                         std::size_t grown_in);

}  // namespace kelvarin
