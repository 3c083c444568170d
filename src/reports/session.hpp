// A session: an input window's entries and settings in a small JSON file, so that a desktop
// session can be reopened and rerun in batch; and inventories imported from CSV tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/entry_log.hpp"
#include "model/models.hpp"
#include "reports/history.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// What a session file holds: a window's entries, its sliders and menus, the model and the seed.
/// Absent settings keep the values a new window starts with.
struct Session {
    WindowKind window = WindowKind::planar;  ///< the kind of window it was saved from
    std::vector<Entry> entries;              ///< in log order
    int energy_slider = 1;                   ///< the energy slider, 0 to 1000
    std::int64_t decays_thousands = 1;       ///< thousands of decays per model run
    std::string dose_unit = "Gy/s";          ///< "Gy/s" or "Gy/h"
    int geometry_um = 1;                     ///< crack width (planar) or radius slider (sphere)
    bool crack = false;                      ///< the crack box (planar)
    std::string radius_menu;                 ///< the radius menu's text (spherical; "" = prompt)
    Model model = Model::fitted;
    /// The model's method; nothing: its default (a session written before the reference model
    /// had a method reads as the exact method, which its reference profiles estimate)
    std::optional<Method> method;
    std::optional<std::uint64_t> seed;  ///< the seed field; nothing for a fresh seed
};

/// The session as JSON text: an object with "kelvarin_session" 1, "window" ("planar" or
/// "spherical"), "entries" (each {"nuclide": "Am-241"} or {"energy_MeV": 5.2}, with "value" and
/// "unit" in plain text such as "MBq/g"), "energy_slider", "decays_thousands", "dose_unit",
/// "geometry_um", "crack", "radius_menu", "model" ("fitted" or "reference"), "method" ("mc" or
/// "exact"; written only when the session has one) and "seed" (a string
/// of decimal digits, or null), so that no JSON tool rounds it.
std::string session_json(const Session& session);

/// A session read from a file's text, or the one clear reason it was refused.
struct SessionRead {
    std::optional<Session> session;
    std::string error;   ///< empty when `session` holds a value
    bool table = false;  ///< read as a table: only its entries are the file's, not its settings
};

/// Reads a session file or an imported table, for a window of kind `kind`. A UTF-8 byte-order
/// mark at the start is skipped. JSON (text that starts with "{") as session_json writes it,
/// every field checked for its type and range before it is read; any other text is a CSV table
/// of "nuclide,value,unit" rows (blanks around fields allowed, an optional header line whose
/// value field is no number, empty lines skipped), whose settings stay the window's. Every entry
/// passes the checks every entry passes (check_entry); the first that fails refuses the whole
/// file, its message naming the entry and what is wrong. At most kInventorySlots entries.
SessionRead read_session(std::string_view text, WindowKind kind);

/// The study a session stands for in `geometry`: its entries, and its settings as Solve reads
/// them from the window: the decays, the crack width (the geometry slider) or the particle's
/// radius (the radius menu, or the slider where the menu says "R > 50 μm" or shows its prompt),
/// the dose-rate unit, the model and its method and the seed.
Study session_study(const Session& session, GeometryKind geometry);

/// The entries of a session file or table as a history takes them: any nuclide of the decay
/// data (the history's own check names unknown ones), with its activity at discharge in Bq/g.
struct HistoryFileRead {
    std::vector<HistoryEntry> entries;
    std::vector<std::string> notes;  ///< one sentence per entry left out (mean energies)
    std::optional<Session> session;  ///< the settings of a session file; nothing for a table
    std::string error;               ///< empty when the file was read
};

/// Reads `text` as read_session does, but takes nuclides outside the alpha catalogue (Pu-241)
/// too, and leaves entries given by a mean energy out with a note; a value or unit that is no
/// activity refuses the file.
HistoryFileRead read_history_entries(std::string_view text);

}  // namespace kelvarin
