// Texts of a history: its entries, summary, JSON and file names.
#include "reports/history_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/field_text.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/decay.hpp"
#include "inventory/decay_data.hpp"
#include "inventory/entry_text.hpp"
#include "reports/error_text.hpp"
#include "reports/study.hpp"

namespace kelvarin {
namespace {

/// The radioactive nuclides of the decay data, as candidates for a mistyped name.
std::vector<std::string> radioactive_names() {
    std::vector<std::string> names;
    // Keeps only the nuclides not flagged stable, in decay_nuclides() order, so a suggestion for a
    // mistyped name never offers one that this parser would refuse as stable.
    for (const DecayNuclide& n : decay_nuclides())
        if (!n.stable) names.emplace_back(n.name);
    return names;
}

}  // namespace

HistoryEntryParse parse_history_entry(std::string_view text) {
    const auto fields = entry_fields(text);
    // When the text does not split into three fields, the error gives the expected form and an
    // example instead of a reason.
    if (!fields) {
        return HistoryEntryParse{std::nullopt, "entry " + quoted(text) +
                                                   ": expected NUCLIDE:VALUE:UNIT, such as "
                                                   "Pu-241:3.5e10:Bq/g"};
    }
    // The whole text goes on as `shown`, so every later refusal quotes the entry as the user typed
    // it.
    return parse_history_entry_fields(text, (*fields)[0], (*fields)[1], (*fields)[2]);
}

HistoryEntryParse parse_history_entry_fields(std::string_view shown, std::string_view name,
                                             std::string_view value_text, std::string_view unit) {
    // Every refusal starts with the same "entry", quoted `shown` and ": " prefix; the offset taken
    // below depends on that.
    const auto refuse = [&](const std::string& why) {
        return HistoryEntryParse{std::nullopt, "entry " + quoted(shown) + ": " + why};
    };
    // Trimmed before lookup, so surrounding spaces in the field do not make a radioactive nuclide
    // unknown.
    name = trimmed(name);
    const auto nuclide = find_nuclide_ignoring_case(name);
    // A name found but flagged stable gets its own message. Only a name not found at all gets the
    // nearest radioactive names as suggestions.
    if (!nuclide || decay_nuclides()[*nuclide].stable) {
        if (nuclide) return refuse("stable nuclide " + quoted(name));
        return refuse("unknown nuclide " + quoted(name) +
                      did_you_mean(nearest_names(name, radioactive_names())));
    }
    // The activity, read and bounded as a report's entry is.
    const EntryParse as_report = parse_entry_fields(shown, "Am-241", value_text, unit);
    // parse_entry_fields gets the fixed name "Am-241" with this entry's value and unit text; the
    // name was already checked above. Its refusal is reused.
    if (!as_report.entry) {
        // The same entry named the same way: what follows the name is the reason.
        const std::size_t named = ("entry " + quoted(shown) + ": ").size();
        // This assumes parse_entry_fields built its error from the same `shown`, so the first
        // `named` characters are exactly that prefix. refuse() then adds the prefix again, so the
        // error carries it once.
        return refuse(as_report.error.substr(named));
    }
    // Stores the decay data's spelling of the name, not the user's case, so "am-242m" is kept
    // under the name the decay data uses.
    return HistoryEntryParse{HistoryEntry{std::string(decay_nuclides()[*nuclide].name),
                                          *entry_activity(*as_report.entry)},
                             {}};
}

HistoryPlanRead history_plan(std::span<const HistoryEntry> entries, const HistorySetup& setup) {
    // The entry count is checked before any plan is built; a refusal gives an empty plan and the
    // count's message.
    if (const auto too_many = too_many_entries(entries.size())) return {{}, too_many->message};
    HistoryPlanRead read{DoseHistory::plan(entries, setup), {}};
    // A plan with at least one emitter is accepted with an empty error; only an empty plan goes on
    // to look for a reason.
    if (!read.plan.emitters.empty()) return read;
    std::vector<InitialActivity> lines;
    for (const HistoryEntry& e : entries) lines.push_back({e.name, e.activity_Bq_per_g});
    // The entries are read again as an inventory only to word the refusal. If the inventory itself
    // is accepted, the chains simply hold no catalogue alpha emitter.
    const CheckedInventory checked = make_inventory(lines);
    read.error = !checked.error.empty()
                     ? checked.error
                     : "no alpha emitter of the catalogue is in these entries' chains";
    return read;
}

std::string unfollowed_note(const DoseHistory& history, const std::vector<double>& times_s) {
    std::vector<std::pair<std::string, double>> most;
    for (const double t : times_s) {
        for (const UnfollowedAlpha& u : history.at(t, HistoryParts::scalars).unfollowed) {
            // A linear search keeps names in the order first met across `times_s`. Each name keeps
            // its largest rate: rates 3 and 5 for one name at two times give "up to" 5.
            auto it = std::find_if(most.begin(), most.end(),
                                   [&](const auto& m) { return m.first == u.name; });
            if (it == most.end()) {
                most.emplace_back(u.name, u.rate_per_s_g);
            } else {
                it->second = std::max(it->second, u.rate_per_s_g);
            }
        }
    }
    if (most.empty()) return {};
    // The wording depends on the model: the reference model lacks alpha lines in the decay data,
    // other models lack a catalogue energy.
    std::string note =
        history.setup().model == Model::reference
            ? "alpha emitters without alpha lines in the decay data, counted in alpha_total but "
              "not in the dose rates:"
            : "alpha emitters without a catalogue energy, counted in alpha_total but not in the "
              "dose rates:";
    // The first name follows the colon after a space, later ones after ", ".
    for (std::size_t k = 0; k < most.size(); ++k)
        note += (k == 0 ? " " : ", ") + most[k].first + " (up to " +
                sci_notation(most[k].second, 2) + " alphas per second and gram)";
    return note;
}

std::string history_summary(const DoseHistory& history, const std::vector<double>& times_s,
                            const HistoryRunInfo& run) {
    const HistorySetup& s = history.setup();
    std::ostringstream out;
    out << "History over time after discharge\n";
    out << "  Model      " << model_method_label(s.model, method_of(s)) << "\n";
    // The seed is shown only for the Monte Carlo method, where it changes the result.
    if (method_of(s) == Method::mc) out << "  Seed       " << run.seed << "\n";
    out << "  Geometry   " << geometry_name(kind_of(s.geometry));
    if (const auto* crack = std::get_if<CrackGeometry>(&s.geometry))
        out << ", " << crack->width_um << " μm wide";
    if (const auto* sphere = std::get_if<SphereGeometry>(&s.geometry))
        out << ", radius " << sphere->radius_um << " μm";
    out << "\n  Decays     " << s.decays << " per model run\n";
    out << "Entries at discharge\n";
    for (const HistoryEntry& e : run.entries)
        out << "  " << e.name << "  " << sci_notation(e.activity_Bq_per_g, 3) << " Bqg⁻¹\n";
    out << "Alpha emitters followed\n  ";
    for (std::size_t k = 0; k < history.emitters().size(); ++k)
        out << (k == 0 ? "" : ", ") << history.emitters()[k].name;
    out << "\n";
    for (const std::string& note : run.notes) out << "Note: " << note << "\n";
    // Columns padded by characters, not bytes: the superscripts take two or three bytes each.
    const auto cell = [](const std::string& text, std::size_t width) {
        std::size_t shown = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "Alpha
        // (Bqg⁻¹)" is 16 bytes but 13 characters, so it gets one space to reach width 14. A text
        // at or over the width still gets one space.
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++shown;
        return text + std::string(shown < width ? width - shown : 1, ' ');
    };
    // The mean dose rate and the dose are those of the water within 30 μm (a crack's water).
    const std::string water = kind_of(s.geometry) == GeometryKind::crack ? "crack" : "30 μm";
    out << cell("Time (y)", 14) << cell("Alpha (Bqg⁻¹)", 14)
        << cell("Total dose rate (" + s.unit + ")", 40)
        << cell("Mean, " + water + " (" + s.unit + ")", 22) << "Dose to it since first time (Gy)\n";
    // front() is read only inside the loop, so an empty `times_s` gives the header with no rows.
    for (const double t : times_s) {
        const HistoryPoint p = history.at(t, HistoryParts::scalars);
        // Each row's dose runs from the first time, so the first row's dose spans no time.
        const HistoryDose d = history.between(times_s.front(), t, HistoryParts::scalars);
        out << cell(sci_notation(t / kSecondsPerYear, 3), 14)
            << cell(sci_notation(p.total_alpha, 3), 14)
            << cell(sci_notation(p.Tot, 3) + "  " + relative_error_text(p.Tot, p.Tot_err), 40)
            << cell(sci_notation(p.Avg, 3), 22) << sci_notation(d.Avg_Gy, 3) << "\n";
    }
    if (!run.files.empty()) {
        out << "Files written\n";
        for (const std::string& file : run.files) out << "  " << shown_text(file) << "\n";
    }
    return out.str();
}

std::string history_json(const DoseHistory& history, const std::vector<double>& times_s,
                         const HistoryRunInfo& run) {
    using Json = nlohmann::ordered_json;
    const HistorySetup& s = history.setup();
    Json j;
    j["report"] = "history";
    j["geometry"] = std::string(geometry_name(kind_of(s.geometry)));
    j["model"] = std::string(model_name(s.model));
    j["model_label"] = std::string(model_label(s.model));
    j["method"] = std::string(method_name(method_of(s)));
    const bool seeded = method_of(s) == Method::mc;
    // The seed is null unless the method is Monte Carlo. seed_text carries it as decimal text,
    // which stays exact for seeds above 2^53 in readers that hold JSON numbers as doubles.
    j["seed"] = seeded ? Json(run.seed) : Json(nullptr);
    j["seed_text"] = seeded ? Json(std::to_string(run.seed)) : Json(nullptr);
    j["decays"] = s.decays;
    j["unit"] = s.unit;
    if (const auto* crack = std::get_if<CrackGeometry>(&s.geometry))
        j["crack_width_um"] = crack->width_um;
    if (const auto* sphere = std::get_if<SphereGeometry>(&s.geometry))
        j["radius_um"] = sphere->radius_um;
    j["entries"] = Json::array();
    for (const HistoryEntry& e : run.entries)
        j["entries"].push_back({{"name", e.name}, {"activity_Bq_per_g", e.activity_Bq_per_g}});
    j["emitters"] = Json::array();
    for (const HistoryEmitter& e : history.emitters()) j["emitters"].push_back(e.name);
    j["notes"] = run.notes;
    const HistoryTable table = history_table(history, times_s);
    j["columns"] = table.columns;
    j["rows"] = table.rows;
    j["files"] = run.files;
    // Two-space indent, non-ASCII kept as UTF-8, and invalid UTF-8 in any string replaced by
    // U+FFFD instead of making dump() throw.
    return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string history_table_name(const HistorySetup& setup) {
    // Planar is the default; a crack or sphere geometry replaces it with a name that carries its
    // size.
    std::string name = "Planar_history";
    if (const auto* crack = std::get_if<CrackGeometry>(&setup.geometry))
        name = "Crack_history_w=" + std::to_string(crack->width_um);
    if (const auto* sphere = std::get_if<SphereGeometry>(&setup.geometry))
        name = "Sphere_history_R=" + std::to_string(sphere->radius_um);
    return name + std::string(model_file_suffix(setup.model, method_of(setup)));
}

std::string history_profile_name(const HistorySetup& setup, double t_s, bool exact) {
    std::string name = history_table_name(setup);
    const std::string suffix(model_file_suffix(setup.model, method_of(setup)));
    // This assumes history_table_name ends with this exact suffix. It is cut off so the time can
    // go before it and be added back at the end.
    name.resize(name.size() - suffix.size());
    // Six significant digits: a log-spaced range's 100 years is 99.99999999999997 years.
    double years = t_s / kSecondsPerYear;
    if (!exact) {
        // Six significant digits, read back as the number they show, in every locale.
        const std::string text = significant_number(years, 6);
        // If from_chars cannot read the text, `years` keeps its unrounded value.
        std::from_chars(text.data(), text.data() + text.size(), years);
    }
    // 99.99999999999997 years rounds to the text "100" and reads back as 100. plain_number then
    // gives the header's "100.0", so two log-spaced runs name the same file.
    return name + "_t=" + plain_number(years) + "y" + suffix;
}

}  // namespace kelvarin
