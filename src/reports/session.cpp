// Session files (JSON) and imported inventories (CSV), checked as Log checks entries.
#include "reports/session.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

using nlohmann::ordered_json;

constexpr int kFormat = 1;

std::optional<double> number_of(std::string_view text) {
    double v = 0.0;
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// An entry as a file gives it, before Log's checks: a nuclide name or a mean energy, a value and
// a unit as written.
struct FileEntry {
    std::string nuclide;  // empty for a mean energy
    double E_MeV = 0.0;
    double value = std::numeric_limits<double>::quiet_NaN();
    std::string unit;
};

std::string described(const FileEntry& e) {
    const std::string what = e.nuclide.empty() ? "E=" + plain_number(e.E_MeV) + " MeV" : e.nuclide;
    return what + " " + plain_number(e.value) + " " + e.unit;
}

// The entries, checked as Log checks them; the first refused names itself and refuses them all.
SessionRead checked(std::vector<FileEntry> entries, Session session, WindowKind kind) {
    if (entries.size() > static_cast<std::size_t>(kInventorySlots)) {
        return {std::nullopt, "The file holds " + std::to_string(entries.size()) +
                                  " entries; a window holds at most " +
                                  std::to_string(kInventorySlots) + "."};
    }
    session.entries.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& e = entries[i];
        std::string isotope = std::string(kAvgEOption);
        double E = e.E_MeV;
        if (!e.nuclide.empty()) {
            // A name the catalogue lacks is refused with Log's message for a missing isotope.
            isotope = std::string(isotope_text_of(e.nuclide).value_or(kIsotopePrompt));
            E = isotope_energy(isotope, 0).value_or(0.0);
        }
        const std::string unit = std::string(unit_text_of(e.unit).value_or(e.unit));
        if (const auto refusal = entry_refusal(kind, isotope, E, e.value, unit)) {
            return {std::nullopt, "Entry " + std::to_string(i + 1) + " of the file (" +
                                      described(e) + ") is refused:\n" + *refusal};
        }
        session.entries.push_back({isotope, E, e.value, unit, ""});
    }
    return {std::move(session), ""};
}

// What a file gives before its entries are checked: the entries as written and, for a session,
// its settings; or why the file was refused.
struct FileRead {
    std::vector<FileEntry> entries;
    Session session;
    bool table = false;
    std::string error;  // empty when the file was read
};

FileRead read_json(std::string_view text, WindowKind kind) {
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    const auto refused = [](const std::string& why) {
        FileRead r;
        r.error = "The file is no Kelvarin session: " + why + ".";
        return r;
    };
    if (j.is_discarded() || !j.is_object()) return refused("it is no JSON object");
    if (j.value("kelvarin_session", 0) != kFormat) return refused("\"kelvarin_session\" is not 1");
    if (!j.contains("entries") || !j["entries"].is_array())
        return refused("it has no list of \"entries\"");
    Session s;
    s.window = kind;
    try {
        if (j.contains("window"))
            s.window = j["window"].get<std::string>() == "spherical" ? WindowKind::spherical
                                                                     : WindowKind::planar;
        s.energy_slider = j.value("energy_slider", s.energy_slider);
        s.decays_thousands = j.value("decays_thousands", s.decays_thousands);
        s.dose_unit = j.value("dose_unit", s.dose_unit);
        s.geometry_um = j.value("geometry_um", s.geometry_um);
        s.crack = j.value("crack", s.crack);
        s.radius_menu = j.value("radius_menu", s.radius_menu);
        if (j.contains("model")) {
            const auto model = model_from_text(j["model"].get<std::string>());
            if (!model) return refused("its \"model\" is neither \"fitted\" nor \"reference\"");
            s.model = *model;
        }
        if (j.contains("seed") && !j["seed"].is_null()) {
            const std::string seed = j["seed"].get<std::string>();
            std::uint64_t v = 0;
            const char* end = seed.data() + seed.size();
            const auto [ptr, ec] = std::from_chars(seed.data(), end, v);
            if (seed.empty() || ec != std::errc() || ptr != end)
                return refused("its \"seed\" is no whole number from 0 to 2^64 - 1");
            s.seed = v;
        }
        std::vector<FileEntry> entries;
        for (const ordered_json& e : j["entries"]) {
            FileEntry f;
            if (e.contains("nuclide")) {
                f.nuclide = e["nuclide"].get<std::string>();
            } else {
                f.E_MeV = e.at("energy_MeV").get<double>();
            }
            f.value = e.at("value").get<double>();
            f.unit = e.at("unit").get<std::string>();
            entries.push_back(std::move(f));
        }
        if (s.dose_unit != "Gy/s" && s.dose_unit != "Gy/h")
            return refused("its \"dose_unit\" is neither \"Gy/s\" nor \"Gy/h\"");
        return FileRead{std::move(entries), std::move(s), false, {}};
    } catch (const ordered_json::exception& e) {
        return refused(std::string("a field has the wrong type or is missing (") + e.what() + ")");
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
        ++line_number;
        if (line.empty()) continue;
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        for (;;) {
            const auto comma = rest.find(',');
            fields.push_back(trimmed(rest.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        const std::optional<double> value =
            fields.size() == 3 ? number_of(fields[1]) : std::nullopt;
        // A first line whose value is no number and whose first field names no nuclide is a
        // header ("nuclide,value,unit"); a nuclide's line with a mistyped value is an error.
        if (fields.size() == 3 && !value && line_number == 1 && !isotope_text_of(fields[0]))
            continue;
        if (fields.size() != 3 || !value) {
            return refused("Line " + std::to_string(line_number) +
                           " of the table is not \"nuclide,value,unit\": " + std::string(line));
        }
        entries.push_back({std::string(fields[0]), 0.0, *value, std::string(fields[2])});
    }
    if (entries.empty()) return refused("The table holds no entries.");
    Session s;
    s.window = kind;
    return FileRead{std::move(entries), std::move(s), true, {}};
}

FileRead read_file(std::string_view text, WindowKind kind) {
    const std::string_view start = trimmed(text);
    if (!start.empty() && start.front() == '{') return read_json(text, kind);
    return read_csv(text, kind);
}

}  // namespace

std::string session_json(const Session& s) {
    ordered_json j;
    j["kelvarin_session"] = kFormat;
    j["window"] = s.window == WindowKind::planar ? "planar" : "spherical";
    j["entries"] = ordered_json::array();
    for (const LoggedEntry& e : s.entries) {
        ordered_json entry;
        if (e.isotope_text == kAvgEOption) {
            entry["energy_MeV"] = e.E_MeV;
        } else {
            entry["nuclide"] = std::string(trimmed(e.isotope_text));
        }
        entry["value"] = e.value;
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
    j["seed"] = s.seed ? ordered_json(std::to_string(*s.seed)) : ordered_json(nullptr);
    return j.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

SessionRead read_session(std::string_view text, WindowKind kind) {
    FileRead file = read_file(text, kind);
    if (!file.error.empty()) return {std::nullopt, file.error};
    SessionRead read = checked(std::move(file.entries), std::move(file.session), kind);
    read.table = file.table;
    return read;
}

HistoryFileRead read_history_entries(std::string_view text) {
    FileRead file = read_file(text, WindowKind::planar);
    HistoryFileRead read;
    if (!file.error.empty()) {
        read.error = file.error;
        return read;
    }
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const FileEntry& e = file.entries[i];
        const auto refuse = [&](const std::string& why) {
            read.entries.clear();
            read.error = "Entry " + std::to_string(i + 1) + " of the file (" + described(e) +
                         ") is refused: " + why;
            return read;
        };
        if (e.nuclide.empty()) {
            read.notes.push_back("The entry of mean energy " + plain_number(e.E_MeV) +
                                 " MeV names no nuclide, so it cannot decay: the history leaves "
                                 "it out.");
            continue;
        }
        const auto unit = unit_text_of(e.unit);
        if (!unit) return refuse("its unit is none of " + std::string(kPlainUnitList));
        const double activity = activity_of(e.value, *unit).value_or(0.0);
        if (!(activity > 0) || !std::isfinite(activity))
            return refuse("its activity must be a positive number");
        read.entries.push_back({std::string(trimmed(e.nuclide)), activity});
    }
    if (!file.table) read.session = std::move(file.session);
    return read;
}

}  // namespace kelvarin
