// The entries of an input window: its inventory of logged alpha emitters and Log, which checks
// an entry as every entry is checked and words its refusals as the window's kind does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/entry.hpp"

namespace kelvarin {

/// The logged entries: slots 0 to Iso_num − 1 of both arrays. Slots beyond hold 0.0.
struct Inventory {
    /// Mean alpha energy of each entry, MeV.
    std::array<double, kInventorySlots> data_collector{};
    /// Specific activity of each entry, Bq per gram of fuel.
    std::array<double, kInventorySlots> activity_collector{};
    /// Count of logged entries, 0 to 100; the next Log writes slot Iso_num.
    int Iso_num = 0;
};

/// The two kinds of input window; a kind decides the texts of Log.
enum class WindowKind { planar, spherical };

/// Most thousands of decays a Solve may simulate per model run (10^12 decays, as kelvarin-cli).
inline constexpr std::int64_t kMaxDecayThousands = 1000000000;

/// One logged entry: the entry as the user gave it and the log line Log wrote for it.
struct LoggedEntry : Entry {
    std::string line;
};

/// The entries of a log without their lines, as a study takes them.
std::vector<Entry> entries_of(const std::vector<LoggedEntry>& logged);

/// Message of a Log refused because the inventory already holds 100 entries.
inline constexpr const char* kLogFullMessage =
    "  Error: The log is full (100 entries); open a new input window to start a new log";

/// The entry that Log takes from a window's isotope menu text, energy slider (0 to 1000, the
/// " Avg E " energy in hundredths of an MeV), activity (in the unit) and unit menu text.
Entry logged_entry(std::string_view isotope_text, int energy_slider, double value,
                   std::string_view unit_text);

/// The message of `refusal` in the error box of Log in a window of kind `kind`: the window's own
/// texts for a missing isotope or unit, an energy or an activity not above 0, and the refusal's
/// own message ("activity 1e+39 Bq/g is above 1e+30 Bq/g") for the rest.
std::string log_message(WindowKind kind, const Refusal& refusal);

/// The entries of one input window: its inventory, Log and the text of its log. Every input
/// window has its own, empty when the window opens; what one window logs never depends on
/// another window, open or closed.
class EntryLog {
  public:
    explicit EntryLog(WindowKind kind) : kind_(kind) {}

    /// The kind of the window, which decides Log's texts.
    WindowKind kind() const { return kind_; }
    /// The inventory that Log fills.
    const Inventory& inventory() const { return inventory_; }
    /// The entries as logged, in log order.
    const std::vector<LoggedEntry>& entries() const { return entries_; }
    /// The log text: the lines of the entries, in order, nothing else.
    std::string text() const;

    /// Log: checks `entry` as every entry is checked (check_entry) and, when it passes, stores
    /// it in the next slot with its log line. Gives the messages of its error boxes, in order
    /// (log_message); a refused entry changes nothing, no slot and no line.
    std::vector<std::string> log(const Entry& entry);

    /// Removes the last entry, its slot and its line. False (changing nothing) when there is none.
    bool remove_last();
    /// Removes every entry.
    void clear();
    /// Replaces every entry with `entries` (at most kInventorySlots, each as check_entry passes
    /// it), writing their log lines anew, as a session opened from a file does.
    void replace(const std::vector<Entry>& entries);

  private:
    void add(const Entry& entry);

    WindowKind kind_;
    Inventory inventory_;
    std::vector<LoggedEntry> entries_;
};

/// The log line of one entry as the window of kind `kind` writes it: `count` is the entry
/// number, `energy_MeV` the " Avg E " energy (ignored for a nuclide), `activity` the value in
/// `unit_text` (a whole number without a decimal point, as the slider gives it). Ends with " \n".
std::string log_line(WindowKind kind, std::string_view isotope_text, int count, double energy_MeV,
                     double activity, std::string_view unit_text);

/// Console form of an inventory array: "[" then the 100 values in plain number text separated
/// by ", " then "]".
std::string printed_array(const std::array<double, kInventorySlots>& values);

/// The two console lines that follow every Log: "Energies =  [...]" and "Activities =  [...]".
std::string log_console_lines(const Inventory& inventory);

}  // namespace kelvarin
