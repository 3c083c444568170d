// Studies from Python's keyword arguments and from session files.
#include "python/study_fields.hpp"

#include <array>
#include <tuple>

#include "common/field_text.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/entry_text.hpp"
#include "reports/history_text.hpp"

namespace kelvarin::python {
namespace {

/// The kind of geometry a text names, or Refused.
GeometryKind geometry_kind(const std::string& text) {
    // Compares the text exactly against each kind's name, with no trimming, so " planar" is
    // refused.
    for (const GeometryKind kind : {GeometryKind::planar, GeometryKind::crack, GeometryKind::sphere})
        if (text == geometry_name(kind)) return kind;
    throw Refused{"geometry " + quoted(text) + " is none of planar, crack or sphere"};
}

/// The study of `settings` without entries. A crack's missing width and a sphere's missing radius
/// are refused here with the keyword that gives them, as the command line names its option.
Study study_of(const Settings& settings) {
    Study study;
    const GeometryKind kind = geometry_kind(settings.geometry);
    // The stray-keyword checks come before the switch. For example, geometry "sphere" with width=5
    // is refused for its width before its radius is looked at.
    if (kind != GeometryKind::crack && settings.width)
        throw Refused{"width is a crack's; a " + settings.geometry + " study takes none"};
    if (kind != GeometryKind::sphere && settings.radius)
        throw Refused{"radius is a sphere's; a " + settings.geometry + " study takes none"};
    switch (kind) {
        case GeometryKind::planar:
            study.geometry = PlanarGeometry{};
            break;
        case GeometryKind::crack:
            if (!settings.width)
                throw Refused{"a crack needs its width: give width= (1 to 1000000 μm)"};
            study.geometry = CrackGeometry{*settings.width};
            break;
        case GeometryKind::sphere:
            if (!settings.radius)
                throw Refused{"a sphere needs its radius: give radius= (1 to 10^9 μm)"};
            study.geometry = SphereGeometry{*settings.radius};
            break;
    }
    // The model text is trimmed before lookup, but the message quotes it as it was given.
    const auto model = model_from_text(std::string(trimmed(settings.model)));
    if (!model) throw Refused{quoted(settings.model) + " is neither fitted nor reference"};
    study.model = *model;
    // A blank or whitespace-only method leaves study.method unset.
    if (!trimmed(settings.method).empty()) {
        const auto method = method_from_text(std::string(trimmed(settings.method)));
        if (!method) throw Refused{quoted(settings.method) + " is neither exact nor mc"};
        study.method = *method;
    }
    // decays and seed are copied unchecked here; validate or validate_settings checks them
    // afterwards.
    study.decays = settings.decays;
    study.seed = settings.seed;
    study.unit = std::string(trimmed(settings.unit));
    return study;
}

// Only the first refusal is raised; any others are dropped.
void refuse_first(const std::vector<Refusal>& refusals) {
    if (!refusals.empty()) throw Refused{refusal_text(refusals.front())};
}

}  // namespace

// Entries are read in order and the first bad one raises. The empty-list check comes after, so a
// bad entry's message wins. Then the settings are read, and validate checks the whole study.
Study make_study(const std::vector<EntryFields>& entries, const Settings& settings) {
    std::vector<Entry> parsed;
    for (const EntryFields& e : entries) {
        EntryParse read = e.text_only ? parse_entry(e.shown)
                                      : parse_entry_fields(e.shown, e.name, e.value, e.unit);
        if (!read.entry) throw Refused{read.error};
        parsed.push_back(std::move(*read.entry));
    }
    if (parsed.empty()) throw Refused{"no entries: give entries=[(NUCLIDE, VALUE, UNIT), ...]"};
    Study study = study_of(settings);
    study.entries = std::move(parsed);
    refuse_first(validate(study));
    return study;
}

// Reads the settings without entries and checks them with validate_settings alone.
Study settings_study(const Settings& settings) {
    Study study = study_of(settings);
    refuse_first(validate_settings(study));
    return study;
}

// Works like make_study's entry loop but with history parsers, and it does no settings check.
std::vector<HistoryEntry> history_entries(const std::vector<EntryFields>& entries) {
    std::vector<HistoryEntry> parsed;
    for (const EntryFields& e : entries) {
        HistoryEntryParse read =
            e.text_only ? parse_history_entry(e.shown)
                        : parse_history_entry_fields(e.shown, e.name, e.value, e.unit);
        if (!read.entry) throw Refused{read.error};
        parsed.push_back(std::move(*read.entry));
    }
    if (parsed.empty()) throw Refused{"no entries: give entries=[(NUCLIDE, VALUE, UNIT), ...]"};
    return parsed;
}

FileStudy read_study_file(const std::string& text, const std::string& path,
                          const std::string& geometry) {
    std::optional<GeometryKind> kind;
    // An empty geometry leaves the kind unset, to be inferred from the file.
    if (!geometry.empty()) kind = geometry_kind(geometry);
    // A sphere reads with a spherical window; anything else, an unset kind included, reads with a
    // planar one.
    const WindowKind window =
        kind == GeometryKind::sphere ? WindowKind::spherical : WindowKind::planar;
    // The window only stands in for a session that does not name its own.
    const SessionRead read = read_session(text, window);
    if (!read.session) throw Refused{"entries file " + quoted(path) + ": " + read.error};
    const Session& session = *read.session;
    // Inference order: a table is planar; a spherical-window session is a sphere; a planar session
    // with its crack set is a crack; otherwise planar.
    if (!kind) {
        kind = read.table                                 ? GeometryKind::planar
               : session.window == WindowKind::spherical ? GeometryKind::sphere
               : session.crack                            ? GeometryKind::crack
                                                          : GeometryKind::planar;
    }
    const bool spherical = *kind == GeometryKind::sphere;
    // Tables skip this check. For a session, the spherical window and the sphere geometry must
    // match: geometry "crack" with a spherical session is refused with a hint to use 'sphere'.
    if (!read.table && (session.window == WindowKind::spherical) != spherical) {
        throw Refused{"entries file " + quoted(path) + " is a session of a " +
                      (spherical ? "planar" : "spherical") + " input window; give geometry=" +
                      (spherical ? "'planar' or 'crack'" : "'sphere'")};
    }
    FileStudy file;
    file.geometry = std::string(geometry_name(*kind));
    // Each unit is given as the text plain_unit_of makes of it, or as stored when it gives none.
    for (const Entry& e : session.entries)
        file.entries.emplace_back(entry_name(e), e.value,
                                  std::string(plain_unit_of(e.unit_text).value_or(e.unit_text)));
    // A table carries no settings, so it stops after geometry and entries.
    if (read.table) return file;
    const Study study = session_study(session, *kind);
    // Only one of width and radius can be set, matching the study's geometry.
    if (const auto* crack = std::get_if<CrackGeometry>(&study.geometry)) file.width = crack->width_um;
    if (const auto* sphere = std::get_if<SphereGeometry>(&study.geometry))
        file.radius = sphere->radius_um;
    file.decays = study.decays;
    file.seed = study.seed;
    file.model = std::string(model_name(study.model));
    if (study.method) file.method = std::string(method_name(*study.method));
    file.unit = study.unit;
    return file;
}

}  // namespace kelvarin::python
