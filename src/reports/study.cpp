// A study's rules and its run plan.
#include "reports/study.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"
#include "inventory/alpha_lines.hpp"
#include "inventory/catalogue.hpp"
#include "model/run/random.hpp"

namespace kelvarin {
namespace {

// Formats sizes and decay counts in refusal texts with no thousands separators or decimals.
std::string whole(std::int64_t v) {
    return std::to_string(v);
}

// A size of the geometry outside 1 to `most` μm.
std::optional<Refusal> size_refusal(std::int64_t um, std::int64_t most, Refusal::Reason reason,
                                    const char* field, const char* what) {
    // Both ends are inclusive: with `most` 1000000, 1 and 1000000 pass, while 0 or 1000001 gives a
    // refusal naming the field and the size in μm.
    if (um >= 1 && um <= most) return std::nullopt;
    return Refusal{reason, field, whole(um) + " μm",
                   std::string(what) + " " + whole(um) + " μm is outside 1 to " + whole(most) +
                       " μm"};
}

// The passes of a report over its entries, in order.
std::vector<RunKind> passes(GeometryKind geometry) {
    // run_plan numbers runs pass by pass, so this order fixes every run's seed; a crack runs its
    // far wall before its near wall, and a sphere runs its planar comparison after its own model.
    switch (geometry) {
        case GeometryKind::planar:
            return {RunKind::planar};
        case GeometryKind::crack:
            return {RunKind::planar, RunKind::far_wall, RunKind::near_wall};
        case GeometryKind::sphere:
            return {RunKind::sphere, RunKind::planar};
    }
    // Only reached for a value outside the listed kinds; the empty list then gives a plan with no
    // runs.
    return {};
}

}  // namespace

std::optional<Refusal> too_many_entries(std::size_t n) {
    // Exactly kInventorySlots entries is still accepted; one more is refused.
    if (n <= static_cast<std::size_t>(kInventorySlots)) return std::nullopt;
    return Refusal{Refusal::Reason::too_many_entries, "entries", std::to_string(n),
                   std::to_string(n) + " entries are more than the " +
                       std::to_string(kInventorySlots) + " a study holds"};
}

std::vector<Refusal> validate(const Study& study) {
    using Reason = Refusal::Reason;
    std::vector<Refusal> refusals;
    const std::size_t n = study.entries.size();
    // An empty study still goes on to the settings checks, so every refusal is collected in one
    // pass.
    if (n == 0) refusals.push_back({Reason::no_entries, "entries", "none", "there is no entry"});
    if (auto too_many = too_many_entries(n)) refusals.push_back(std::move(*too_many));
    // Entries past kInventorySlots are not checked one by one, since the too-many refusal already
    // covers them; labels count from 1 ("entry 1").
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(kInventorySlots); ++i) {
        for (Refusal& r : check_entry(study.entries[i], "entry " + std::to_string(i + 1)))
            refusals.push_back(std::move(r));
    }
    for (Refusal& r : validate_settings(study)) refusals.push_back(std::move(r));
    return refusals;
}

std::vector<AlphaLine> entry_lines(const Entry& entry, Model model) {
    // Catalogue line data apply only to the reference model and a named nuclide; when alpha_lines
    // gives none, the entry's mean energy is used as one line of weight 1, the same as for the
    // fitted model.
    if (model == Model::reference && entry.isotope_text != kAvgEOption) {
        std::vector<AlphaLine> lines = alpha_lines(entry.isotope_text);
        if (!lines.empty()) return lines;
    }
    return {AlphaLine{entry.E_MeV, 1.0}};
}

bool keeps_catalogue_energy(const Entry& entry) {
    const std::string name = entry_name(entry);
    const auto without = catalogue_nuclides_without_lines();
    return std::find(without.begin(), without.end(), name) != without.end();
}

std::size_t EmittedLines::count() const {
    std::size_t n = 0;
    for (const auto& lines : by_entry) n += lines.size();
    return n;
}

EmittedLines emitted_lines(const Study& study) {
    EmittedLines out;
    for (const Entry& e : study.entries) {
        out.by_entry.push_back(entry_lines(e, study.model));
        // Only the reference model lists entries that fall back to their catalogue energy, so the
        // list stays empty for the fitted model.
        if (study.model == Model::reference && keeps_catalogue_energy(e))
            out.catalogue_energy.push_back(entry_name(e));
    }
    return out;
}

// Zero or one line keeps every decay. Otherwise each line gets its rounded share, at least 2: with
// 1000 decays, weight 0.013 gives 13 and weight 0.001 gives 1, raised to 2. The shares need not
// add up to `decays`.
std::int64_t line_decays(std::int64_t decays, double weight, std::size_t lines) {
    if (lines <= 1) return decays;
    const auto share =
        static_cast<std::int64_t>(std::llround(static_cast<double>(decays) * weight));
    return std::max<std::int64_t>(2, share);
}

std::vector<Refusal> validate_settings(const Study& study) {
    using Reason = Refusal::Reason;
    std::vector<Refusal> refusals;
    if (!method_allowed(study.model, method_of(study))) {
        refusals.push_back({Reason::method_not_available, "method",
                            std::string(method_name(method_of(study))),
                            "the " + std::string(model_name(study.model)) +
                                " model has no exact method: it runs only by Monte Carlo"});
    }
    // Both bounds are inclusive, so 0 and kMaxDecays + 1 are refused.
    if (study.decays < 1 || study.decays > kMaxDecays) {
        refusals.push_back({Reason::decays_out_of_range, "decays", whole(study.decays),
                            whole(study.decays) + " decays per run are outside 1 to 10^12"});
    }
    // Only the geometry's own alternative is checked: a crack its width, a sphere its radius, and
    // a flat surface has no size.
    if (const auto* crack = std::get_if<CrackGeometry>(&study.geometry)) {
        if (auto r = size_refusal(crack->width_um, kMaxWidth_um, Reason::width_out_of_range,
                                  "width", "crack width"))
            refusals.push_back(std::move(*r));
    }
    if (const auto* sphere = std::get_if<SphereGeometry>(&study.geometry)) {
        if (auto r = size_refusal(sphere->radius_um, kMaxRadius_um, Reason::radius_out_of_range,
                                  "radius", "particle radius"))
            refusals.push_back(std::move(*r));
    }
    // The match is exact and case-sensitive, so "gy/s" is refused.
    if (study.unit != "Gy/s" && study.unit != "Gy/h") {
        refusals.push_back({Reason::unknown_dose_unit, "unit", study.unit,
                            "dose-rate unit \"" + study.unit + "\" is neither Gy/s nor Gy/h"});
    }
    return refusals;
}

std::vector<double> activities(const Study& study) {
    std::vector<double> out;
    out.reserve(study.entries.size());
    // A 0 takes the place of an unknown unit, so the list stays aligned index by index with the
    // entries.
    for (const Entry& e : study.entries) out.push_back(entry_activity(e).value_or(0.0));
    return out;
}

std::string_view run_label(RunKind kind) {
    switch (kind) {
        case RunKind::planar:
        // The near wall shares the planar label.
        case RunKind::near_wall:
            return "Planar model";
        case RunKind::far_wall:
            return "Crack model";
        case RunKind::sphere:
            return "Spherical model";
    }
    return "";
}

std::uint64_t run_seed(const PlannedRun& run, std::uint64_t base) {
    // With `sub` set the base is derived twice, for example derive_seed(derive_seed(base,
    // 1000005), 0); without it, once.
    return derive_seed(run.sub ? derive_seed(base, *run.sub) : base, run.k);
}

std::vector<PlannedRun> run_plan(const Study& study) {
    std::vector<PlannedRun> plan;
    // k runs on across passes: a crack of 2 entries gives planar runs k 0 and 1, far wall 2 and 3,
    // near wall 4 and 5.
    std::uint64_t k = 0;
    for (const RunKind kind : passes(kind_of(study.geometry)))
        for (std::size_t e = 0; e < study.entries.size(); ++e) plan.push_back({kind, e, k++, {}});
    return plan;
}

std::vector<PlannedRun> history_run_plan(GeometryKind geometry, std::size_t at_discharge,
                                         std::size_t grown_in) {
    std::vector<PlannedRun> plan;
    const std::size_t n = at_discharge;
    const std::size_t m = at_discharge + grown_in;
    // Every sphere emitter runs with k 0. Emitter 0 has no sub, so its seed is that of a report's
    // first run; each later emitter has its own sub. No planar comparison is run.
    if (geometry == GeometryKind::sphere) {
        for (std::size_t e = 0; e < m; ++e) {
            const std::optional<std::uint64_t> sub =
                e == 0 ? std::nullopt : std::optional<std::uint64_t>(1000003 + e);
            plan.push_back({RunKind::sphere, e, 0, sub});
        }
        return plan;
    }
    // Run k of pass p of emitter e: entries at discharge take a report's numbering, p × n + e;
    // the emitters that grow in follow, P × n + (e − n) × P + p, P passes each.
    const std::vector<RunKind> all = passes(geometry);
    // P counts every pass, the skipped planar one included, so the numbers match a report's. For a
    // crack with n 2 and one grown-in emitter, P is 3: the far wall takes 2 and 3, the near wall 4
    // and 5, and the grown-in emitter 7 and 8, with 6 unused.
    const auto P = static_cast<std::uint64_t>(all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        // A crack's history reports the crack: it needs no flat surface.
        if (geometry == GeometryKind::crack && all[p] == RunKind::planar) continue;
        // p × n + e is the k that run_plan gives to pass p of entry e.
        for (std::size_t e = 0; e < n; ++e) plan.push_back({all[p], e, p * n + e, {}});
    }
    for (std::size_t e = n; e < m; ++e) {
        for (std::size_t p = 0; p < all.size(); ++p) {
            if (geometry == GeometryKind::crack && all[p] == RunKind::planar) continue;
            plan.push_back({all[p], e, P * n + (e - n) * P + p, {}});
        }
    }
    return plan;
}

}  // namespace kelvarin
