// Session files (JSON) and imported inventories (CSV), checked as Log checks entries.
#include "reports/session.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "reports/study.hpp"

namespace kelvarin {
namespace {

using nlohmann::ordered_json;

constexpr int kFormat = 1;

// Parses a whole field as a double or gives nothing: blanks around it are dropped and a leading
// '+' is removed, since from_chars takes none, and any text left after the number refuses it, so "
// +3.5 " gives 3.5 while "3.5x" and "" give nothing.
std::optional<double> number_of(std::string_view text) {
    double v = 0.0;
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// An entry as a file gives it, before the checks: a nuclide name or a mean energy, a value and a
// unit as written.
struct FileEntry {
    std::string nuclide;  // empty for a mean energy
    double E_MeV = 0.0;
    // NaN until a reader fills it in; both readers set it for every entry they keep.
    double value = std::numeric_limits<double>::quiet_NaN();
    std::string unit;
};

// The entry as a refusal message quotes it: the nuclide as written, or "E=" and its energy in MeV
// for a mean-energy entry, then the value and the unit as the file wrote it.
std::string described(const FileEntry& e) {
    const std::string what = e.nuclide.empty() ? "E=" + plain_number(e.E_MeV) + " MeV" : e.nuclide;
    return what + " " + compact_number(e.value) + " " + e.unit;
}

// The entry a file's line stands for: a catalogue nuclide by its name (a name the catalogue lacks
// is kept as written, which the checks refuse by name), or a mean energy.
Entry entry_of(const FileEntry& e) {
    // A nuclide the catalogue knows takes the catalogue's text and the energy of its first alpha
    // line (index 0); an unknown name keeps its text and energy 0, and check_entry then refuses it
    // by that name.
    Entry entry;
    if (e.nuclide.empty()) {
        entry.isotope_text = std::string(kAvgEOption);
        entry.E_MeV = e.E_MeV;
    } else {
        const auto text = isotope_text_of(e.nuclide);
        entry.isotope_text = text ? std::string(*text) : e.nuclide;
        entry.E_MeV = text ? isotope_energy(*text, 0).value_or(0.0) : 0.0;
    }
    entry.value = e.value;
    // A plain unit such as "MBq/g" maps to the catalogue's unit text; an unknown unit is kept as
    // written for check_entry to refuse.
    entry.unit_text = std::string(unit_text_of(e.unit).value_or(e.unit));
    return entry;
}

// The entries, checked as every entry is; the first refused names itself and refuses them all.
SessionRead checked(std::vector<FileEntry> entries, Session session) {
    // The count is checked before any entry is converted, so an oversized file fails on its size
    // alone.
    if (const auto too_many = too_many_entries(entries.size()))
        return {std::nullopt, "The file is refused: " + too_many->message + "."};
    // The session's entries come only from the file's list, never from what the Session held
    // before.
    session.entries.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry entry = entry_of(entries[i]);
        // Entries are numbered from 1 both in check_entry's label and in the message, which quotes
        // only the first refusal.
        const std::vector<Refusal> refusals = check_entry(entry, "entry " + std::to_string(i + 1));
        if (!refusals.empty()) {
            return {std::nullopt, "Entry " + std::to_string(i + 1) + " of the file (" +
                                      described(entries[i]) + ") is refused: " +
                                      refusals.front().message + "."};
        }
        session.entries.push_back(entry);
    }
    return {std::move(session), ""};
}

// What a file gives before its entries are checked: the entries as written and, for a session,
// its settings; or why the file was refused.
struct FileRead {
    std::vector<FileEntry> entries;
    Session session;
    // True for a CSV table, whose settings are not the file's; read_session and
    // read_history_entries use it to keep the window's settings.
    bool table = false;
    std::string error;  // empty when the file was read
};

// A session's fields, read without trusting their types or sizes: every read checks the JSON
// type and the range before it converts, and names the field when it refuses.
class JsonFields {
  public:
    // Holds a reference, so the JSON must outlive these fields.
    explicit JsonFields(const ordered_json& j) : j_(j) {}
    const std::string& error() const { return error_; }

    // A whole number from lo to hi, or `fallback` when absent.
    std::int64_t whole(const char* key, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
        // Once one field is refused, every later read returns its fallback, so the error names the
        // first bad field only.
        if (!error_.empty() || !j_.contains(key)) return fallback;
        const ordered_json& v = j_[key];
        const bool integral = v.is_number_integer() || v.is_number_unsigned();
        // The comma expression records the refusal and still returns the fallback.
        if (!integral) return refuse(key, "is no whole number"), fallback;
        // Compared as the JSON holds it, before any conversion can wrap it.
        const bool in_range = v.is_number_unsigned()
                                  ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) &&
                                        static_cast<std::int64_t>(v.get<std::uint64_t>()) >= lo
                                  : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
        if (!in_range) {
            return refuse(key, v.dump() + " is outside " + std::to_string(lo) + " to " +
                                   std::to_string(hi)),
                   fallback;
        }
        // The value lies between lo and hi, both int64_t, so this conversion keeps it.
        return v.get<std::int64_t>();
    }

    std::string text(const char* key, std::string fallback) {
        if (!error_.empty() || !j_.contains(key)) return fallback;
        if (!j_[key].is_string()) return refuse(key, "is no text"), fallback;
        return j_[key].get<std::string>();
    }

    bool flag(const char* key, bool fallback) {
        if (!error_.empty() || !j_.contains(key)) return fallback;
        if (!j_[key].is_boolean()) return refuse(key, "is neither true nor false"), fallback;
        return j_[key].get<bool>();
    }

    void refuse(const std::string& key, const std::string& why) {
        if (error_.empty()) error_ = "its \"" + key + "\" " + why;
    }

  private:
    const ordered_json& j_;
    std::string error_;
};

// The entries of a session: each an object with "nuclide" (text) or "energy_MeV" (a number), a
// "value" (a number) and a "unit" (text).
std::optional<std::vector<FileEntry>> json_entries(const ordered_json& list, std::string& error) {
    // `list` is already known to be an array. When an object has both, "nuclide" wins over
    // "energy_MeV"; an "energy_MeV" that is no number counts as absent.
    std::vector<FileEntry> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ordered_json& e = list[i];
        // Returning nullopt lets each `return refuse(...)` leave the function with the error set.
        const auto refuse = [&](const std::string& why) {
            error = "its entry " + std::to_string(i + 1) + " " + why;
            return std::nullopt;
        };
        if (!e.is_object()) return refuse("is no JSON object");
        FileEntry f;
        if (e.contains("nuclide")) {
            if (!e["nuclide"].is_string()) return refuse("has a \"nuclide\" that is no text");
            f.nuclide = e["nuclide"].get<std::string>();
        } else if (e.contains("energy_MeV") && e["energy_MeV"].is_number()) {
            f.E_MeV = e["energy_MeV"].get<double>();
        } else {
            return refuse("has neither a \"nuclide\" nor an \"energy_MeV\" number");
        }
        if (!e.contains("value") || !e["value"].is_number())
            return refuse("has no \"value\" number");
        f.value = e["value"].get<double>();
        if (!e.contains("unit") || !e["unit"].is_string()) return refuse("has no \"unit\" text");
        f.unit = e["unit"].get<std::string>();
        entries.push_back(std::move(f));
    }
    return entries;
}

FileRead read_json(std::string_view text, WindowKind kind) {
    // With exceptions off, text that is no JSON parses to a discarded value, not a throw.
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    const auto refused = [](const std::string& why) {
        FileRead r;
        r.error = "The file is no Kelvarin session: " + why + ".";
        return r;
    };
    if (j.is_discarded()) return refused("it is no valid JSON");
    if (!j.is_object()) return refused("it is no JSON object");
    const auto format = j.find("kelvarin_session");
    // Only the integer 1 passes: 1.0 is a float in JSON and fails is_number_integer, and so does
    // "1".
    if (format == j.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        return refused("\"kelvarin_session\" is not 1");
    if (!j.contains("entries") || !j["entries"].is_array())
        return refused("it has no list of \"entries\"");
    Session s;
    s.window = kind;
    JsonFields fields(j);
    // An absent "window" defaults to the kind of window reading the file.
    const std::string window = fields.text("window", kind == WindowKind::planar ? "planar" : "spherical");
    if (window != "planar" && window != "spherical")
        fields.refuse("window", "is neither \"planar\" nor \"spherical\"");
    // A refused window falls back to planar here, but the refusal is already recorded and ends the
    // read below.
    s.window = window == "spherical" ? WindowKind::spherical : WindowKind::planar;
    // Each fallback is the value a new Session starts with, so absent fields keep a new window's
    // settings.
    s.energy_slider = static_cast<int>(fields.whole("energy_slider", s.energy_slider, 0, 1000));
    s.decays_thousands =
        fields.whole("decays_thousands", s.decays_thousands, 1, kMaxDecayThousands);
    s.dose_unit = fields.text("dose_unit", s.dose_unit);
    s.geometry_um = static_cast<int>(fields.whole("geometry_um", s.geometry_um, 0, kMaxRadius_um));
    s.crack = fields.flag("crack", s.crack);
    s.radius_menu = fields.text("radius_menu", s.radius_menu);
    const std::string model = fields.text("model", std::string(model_name(s.model)));
    // An empty method stands for an absent field: the session then keeps no method and its model's
    // default applies.
    const std::string method = fields.text("method", "");
    // Settings are checked before the entries, so a bad setting is reported even when the entries
    // are also wrong.
    if (!fields.error().empty()) return refused(fields.error());
    if (s.dose_unit != "Gy/s" && s.dose_unit != "Gy/h")
        return refused("its \"dose_unit\" is neither \"Gy/s\" nor \"Gy/h\"");
    const auto known = model_from_text(model);
    if (!known) return refused("its \"model\" is neither \"fitted\" nor \"reference\"");
    s.model = *known;
    if (!method.empty()) {
        const auto m = method_from_text(method);
        if (!m) return refused("its \"method\" is neither \"mc\" nor \"exact\"");
        // A known method the model does not allow is refused here; the message names "exact" and
        // the fitted model.
        if (!method_allowed(s.model, *m))
            return refused("its \"method\" is \"exact\", which the fitted model does not have");
        s.method = m;
    }
    // The seed must be a JSON string of decimal digits, as session_json writes it: a JSON number
    // reads as "" and is refused, and from_chars refuses "-1" and any value above 2^64 - 1 as out
    // of range.
    if (j.contains("seed") && !j["seed"].is_null()) {
        const std::string seed = j["seed"].is_string() ? j["seed"].get<std::string>() : "";
        std::uint64_t v = 0;
        const char* end = seed.data() + seed.size();
        const auto [ptr, ec] = std::from_chars(seed.data(), end, v);
        if (seed.empty() || ec != std::errc() || ptr != end)
            return refused("its \"seed\" is no text of a whole number from 0 to 2^64 - 1");
        s.seed = v;
    }
    std::string error;
    std::optional<std::vector<FileEntry>> entries = json_entries(j["entries"], error);
    if (!entries) return refused(error);
    return FileRead{std::move(*entries), std::move(s), false, {}};
}

// One line of a table split at its commas, each field without its blanks.
std::vector<std::string_view> csv_fields(std::string_view line) {
    // Splits at every comma, with no quoting: "Am-241,5,MBq/g," gives four fields, the last empty,
    // which the table then refuses.
    std::vector<std::string_view> fields;
    for (;;) {
        const auto comma = line.find(',');
        fields.push_back(trimmed(line.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        line = line.substr(comma + 1);
    }
}

FileRead read_csv(std::string_view text, WindowKind kind) {
    const auto refused = [](std::string why) {
        FileRead r;
        r.error = std::move(why);
        return r;
    };
    std::vector<FileEntry> entries;
    std::size_t line_number = 0;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Empty lines are counted too, so a refused line's number is its line in the file.
        ++line_number;
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = csv_fields(line);
        const std::optional<double> value =
            fields.size() == 3 ? number_of(fields[1]) : std::nullopt;
        // A first line whose value is no number and whose first field names no nuclide is a
        // header ("nuclide,value,unit"); a nuclide's line with a mistyped value is an error.
        if (fields.size() == 3 && !value && entries.empty() && !isotope_text_of(fields[0]))
            continue;
        if (fields.size() != 3 || !value) {
            return refused("Line " + std::to_string(line_number) +
                           " of the table is not \"nuclide,value,unit\": " + std::string(line));
        }
        // A table names nuclides only, so the energy stays 0.
        entries.push_back({std::string(fields[0]), 0.0, *value, std::string(fields[2])});
    }
    // A file of only headers or empty lines is refused here too.
    if (entries.empty()) return refused("The table holds no entries.");
    Session s;
    s.window = kind;
    return FileRead{std::move(entries), std::move(s), true, {}};
}

// Spreadsheet programs start UTF-8 files with a byte-order mark; it is no part of the text.
std::string_view without_bom(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    return text.starts_with(bom) ? text.substr(bom.size()) : text;
}

FileRead read_file(std::string_view text, WindowKind kind) {
    text = without_bom(text);
    const std::string_view start = trimmed(text);
    // The choice rests on the first non-blank character only; the JSON reader gets the text with
    // its leading blanks, which the parser skips.
    if (!start.empty() && start.front() == '{') return read_json(text, kind);
    return read_csv(text, kind);
}

}  // namespace

std::string session_json(const Session& s) {
    ordered_json j;
    j["kelvarin_session"] = kFormat;
    j["window"] = s.window == WindowKind::planar ? "planar" : "spherical";
    j["entries"] = ordered_json::array();
    for (const Entry& e : s.entries) {
        ordered_json entry;
        // Mean-energy entries are written by energy, all others by their trimmed nuclide text,
        // which entry_of maps back through the catalogue.
        if (e.isotope_text == kAvgEOption) {
            entry["energy_MeV"] = e.E_MeV;
        } else {
            entry["nuclide"] = std::string(trimmed(e.isotope_text));
        }
        entry["value"] = e.value;
        // The catalogue's unit text is written back as plain text, the form unit_text_of turns
        // back into catalogue text on reading.
        entry["unit"] = std::string(plain_unit_of(e.unit_text).value_or(e.unit_text));
        j["entries"].push_back(entry);
    }
    j["energy_slider"] = s.energy_slider;
    j["decays_thousands"] = s.decays_thousands;
    j["dose_unit"] = s.dose_unit;
    j["geometry_um"] = s.geometry_um;
    j["crack"] = s.crack;
    j["radius_menu"] = s.radius_menu;
    j["model"] = std::string(model_name(s.model));
    if (s.method) j["method"] = std::string(method_name(*s.method));
    // A string, so that JSON readers that hold numbers as doubles cannot round it; read_json
    // accepts only this form.
    j["seed"] = s.seed ? ordered_json(std::to_string(*s.seed)) : ordered_json(nullptr);
    // Indented by 2 with non-ASCII kept as UTF-8; with the replace handler, invalid UTF-8 in a
    // string is written as U+FFFD instead of making dump throw.
    return j.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

Study session_study(const Session& session, GeometryKind geometry) {
    Study study;
    study.entries = session.entries;
    // decays_thousands is at most kMaxDecayThousands once read from a file, e.g. 5 gives 5000
    // decays.
    study.decays = session.decays_thousands * 1000;
    study.unit = session.dose_unit;
    study.model = session.model;
    study.method = session.method;
    study.seed = session.seed;
    // The geometry comes from the caller; the session's window and crack box are not consulted
    // here.
    switch (geometry) {
        case GeometryKind::planar:
            study.geometry = PlanarGeometry{};
            break;
        case GeometryKind::crack:
            study.geometry = CrackGeometry{session.geometry_um};
            break;
        case GeometryKind::sphere: {
            // An empty menu text stands for the menu's prompt, so particle_radius takes the radius
            // from the slider.
            const std::string menu =
                session.radius_menu.empty() ? std::string(kRadiusPrompt) : session.radius_menu;
            study.geometry = SphereGeometry{particle_radius(menu, session.geometry_um)};
            break;
        }
    }
    return study;
}

SessionRead read_session(std::string_view text, WindowKind kind) {
    FileRead file = read_file(text, kind);
    if (!file.error.empty()) return {std::nullopt, file.error};
    // A file that cannot be read returns its reason as is; a readable one then passes every entry
    // through check_entry.
    SessionRead read = checked(std::move(file.entries), std::move(file.session));
    read.table = file.table;
    return read;
}

HistoryFileRead read_history_entries(std::string_view text) {
    // Planar only sets the default of an absent "window"; a table's settings are dropped below in
    // any case.
    FileRead file = read_file(text, WindowKind::planar);
    HistoryFileRead read;
    if (!file.error.empty()) {
        read.error = file.error;
        return read;
    }
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const FileEntry& e = file.entries[i];
        // A refusal empties the entries, so a caller never gets part of a refused file.
        const auto refuse = [&](const std::string& why) {
            read.entries.clear();
            read.error = "Entry " + std::to_string(i + 1) + " of the file (" + described(e) +
                         ") is refused: " + why;
            return read;
        };
        // A mean-energy entry names no nuclide, so it is left out with a note rather than refusing
        // the file.
        if (e.nuclide.empty()) {
            read.notes.push_back("The entry of mean energy " + plain_number(e.E_MeV) +
                                 " MeV names no nuclide, so it cannot decay: the history leaves "
                                 "it out.");
            continue;
        }
        // Any nuclide of the decay data may decay into alpha emitters: the history's own check
        // names the unknown ones; the value and unit pass the checks every entry passes.
        Entry checked_entry;
        // A mean-energy entry at the lowest energy allowed stands in for the nuclide, so
        // check_entry judges only the value and unit; the nuclide's name is left to the history's
        // own check.
        checked_entry.isotope_text = std::string(kAvgEOption);
        checked_entry.E_MeV = kMinEntryEnergy_MeV;
        checked_entry.value = e.value;
        checked_entry.unit_text = std::string(unit_text_of(e.unit).value_or(e.unit));
        const std::vector<Refusal> refusals =
            check_entry(checked_entry, "entry " + std::to_string(i + 1));
        if (!refusals.empty()) return refuse(refusals.front().message + ".");
        read.entries.push_back(
            {std::string(trimmed(e.nuclide)), *entry_activity(checked_entry)});
    }
    // Only a session file brings settings; a table leaves the session empty.
    if (!file.table) read.session = std::move(file.session);
    return read;
}

}  // namespace kelvarin
