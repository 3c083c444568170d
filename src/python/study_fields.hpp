// A study from Python's keyword arguments, and the settings of a session or table file as
// keyword arguments: the Python module's reading of the user's input, refused with the command
// line's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "reports/history.hpp"
#include "reports/session.hpp"
#include "reports/study.hpp"

namespace kelvarin::python {

/// A refusal of the user's input, raised in Python as ValueError with `what()` as its message.
struct Refused {
    std::string message;
};

/// One entry as Python gave it: the name ("Am-241" or "E=5.2"), the value as text (Python's
/// repr of the number, so that it reads back as the same double), the unit ("MBq/g"), and the
/// entry as the command line would write it ("Am-241:500:MBq/g"), which messages name. An entry
/// given as that text is read from `shown` alone, as the command line reads its --entry.
struct EntryFields {
    std::string shown;
    std::string name;
    std::string value;
    std::string unit;
    bool text_only = false;
};

/// The settings of a study but its entries, as keyword arguments give them.
struct Settings {
    std::string geometry = "planar";     ///< "planar", "crack" or "sphere"
    std::optional<std::int64_t> width;   ///< crack width, μm
    std::optional<std::int64_t> radius;  ///< particle radius, μm
    std::int64_t decays = 1000;
    std::optional<std::uint64_t> seed;
    std::string model = "fitted";
    std::string unit = "Gy/s";
    std::string method;  ///< "exact" or "mc"; empty: the model's default
};

/// The study of `entries` and `settings`, checked as the command line checks one: each entry as
/// parse_entry reads it, then the settings and the study as validate() does. Throws Refused with
/// the first refusal's message.
Study make_study(const std::vector<EntryFields>& entries, const Settings& settings);

/// The settings checked as a history's: validate_settings. Throws Refused.
Study settings_study(const Settings& settings);

/// The entries of a history, each as parse_history_entry reads it. Throws Refused.
std::vector<HistoryEntry> history_entries(const std::vector<EntryFields>& entries);

/// What a session or table file gives a study: its geometry, the entries as (name, value, unit)
/// and the settings of a session (a table gives none), as keyword arguments take them.
struct FileStudy {
    std::string geometry;
    std::vector<std::tuple<std::string, double, std::string>> entries;
    std::optional<std::int64_t> width, radius, decays;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> model, unit, method;
};

/// Reads the text of the file at `path` (a session saved by an input window, or a CSV table of
/// nuclide,value,unit rows) for a study of `geometry` ("" for the one the session was saved
/// for: a planar window's crack box makes it a crack; a table's is planar). Throws Refused
/// with the command line's message for a refused file.
FileStudy read_study_file(const std::string& text, const std::string& path,
                          const std::string& geometry);

}  // namespace kelvarin::python
