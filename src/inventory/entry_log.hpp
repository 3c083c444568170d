// The entries of an input window: its inventory of logged alpha emitters, the controls that Log
// and Solve read, and Log itself.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "inventory/dialogs.hpp"

namespace kelvarin {

/// Largest number of entries one inventory holds.
inline constexpr int kInventorySlots = 100;

/// The logged entries: slots 0 to Iso_num − 1 of both arrays. Slots beyond hold 0.0.
struct Inventory {
    /// Mean alpha energy of each entry, MeV.
    std::array<double, kInventorySlots> data_collector{};
    /// Specific activity of each entry, Bq per gram of fuel.
    std::array<double, kInventorySlots> activity_collector{};
    /// Count of logged entries, 0 to 100; the next Log writes slot Iso_num.
    int Iso_num = 0;
};

/// What Log and Solve read from an input window, and the log text area they append to.
/// Implemented by the desktop's input windows and by fakes in tests.
class InputControls {
  public:
    virtual ~InputControls() = default;
    /// Isotope menu text: the prompt " Isotope " or one of ELEMENT_OPTIONS.
    virtual std::string isotope_text() const = 0;
    /// Activity unit menu text: the prompt "Unit" or one of PREFIX_OPTIONS.
    virtual std::string unit_text() const = 0;
    /// The activity to log, in the chosen unit: the slider's value (0 to 1000) or any positive
    /// number typed in the field beside it; NaN while that field holds text that is no number.
    virtual double activity_value() const = 0;
    /// Thousands of decays simulated: the slider's value (1 to 100) or a whole number typed in
    /// the field beside it, up to kMaxDecayThousands; 0 while that field holds anything else.
    virtual std::int64_t decay_value() const = 0;
    /// Geometry slider, μm: crack width 0 to 100 (planar) or particle radius 0 to 50 (spherical).
    virtual int geometry_value() const = 0;
    /// Dose-rate unit menu text, "Gy/s" or "Gy/h".
    virtual std::string dose_unit_text() const = 0;
    /// Appends text (a whole line with its line break) to the window's log text area.
    virtual void append_log(const std::string& line) = 0;
    /// Replaces the whole text of the log text area (after an entry is removed).
    virtual void set_log(const std::string& text) = 0;
    /// Crack check box: 1 ticked, 0 not. Planar windows only; others answer 0.
    virtual int crack_value() const { return 0; }
    /// Radius menu text: the prompt "R > 50 μm" or one of R_OPTIONS. Spherical windows only;
    /// others answer the prompt.
    virtual std::string radius_text() const;
    /// Model menu text: a transport model's label ("Fitted (v1.1)", "Reference data (ICRU 49)").
    /// Controls without a Model menu answer an empty text, which stands for the fitted model.
    virtual std::string model_text() const { return {}; }
};

/// The two kinds of input window; a kind decides the texts of Log and which controls it binds.
enum class WindowKind { planar, spherical };

/// Most thousands of decays a Solve may simulate per model run (10^12 decays, as kelvarin-cli).
inline constexpr std::int64_t kMaxDecayThousands = 1000000000;

/// One logged entry as the user gave it: the isotope menu text, the energy of an " Avg E " entry
/// (MeV, the catalogue's for a nuclide), the activity as typed and its unit text.
struct LoggedEntry {
    std::string isotope_text;  ///< " Am-241  " or " Avg E "
    double E_MeV = 0.0;        ///< mean alpha energy, MeV
    double value = 0.0;        ///< activity in the unit, positive
    std::string unit_text;     ///< one of PREFIX_OPTIONS
    std::string line;          ///< the log line Log wrote for it
};

/// Message of a Log refused because the inventory already holds 100 entries.
inline constexpr const char* kLogFullMessage =
    "  Error: The log is full (100 entries); open a new input window to start a new log";

/// The entries of one input window: its inventory and Log, which reads that window's own controls
/// and appends to its own log text area. Every input window has its own, empty when the window
/// opens; what one window logs or shows never depends on another window, open or closed.
class EntryLog {
  public:
    /// The empty log of the input window `controls` of kind `kind`; `controls` must outlive it.
    EntryLog(InputControls& controls, WindowKind kind) : controls_(&controls), kind_(kind) {}

    /// The controls of the window (menus, sliders, log text area).
    InputControls& controls() const { return *controls_; }
    /// The kind of the window, which decides Log's texts.
    WindowKind kind() const { return kind_; }

    /// The inventory that Log fills and Solve reads.
    const Inventory& inventory() const { return inventory_; }

    /// Log, with the window's energy slider at `energy_slider` (0 to 1000): reads the window's
    /// isotope, unit and activity, stores one entry, appends its log line, shows the messages of
    /// a refused entry through `dialogs` and writes the two inventory arrays to `console`. A
    /// refused Log writes no slot.
    void show_values(int energy_slider, Dialogs& dialogs, std::ostream& console);

    /// The entries as logged, in log order.
    const std::vector<LoggedEntry>& entries() const { return entries_; }

    /// Removes the last entry: its slot, and its line from the log text, which then holds the
    /// lines of the remaining entries. False (changing nothing) when there is none.
    bool remove_last();
    /// Removes every entry and empties the log text.
    void clear();

    /// Replaces every entry with `entries` (at most kInventorySlots, each as check_entry passes
    /// it), writing their log lines anew, as a session opened from a file does.
    void replace(const std::vector<LoggedEntry>& entries);

  private:
    void rewrite_log();

    InputControls* controls_;
    WindowKind kind_;
    Inventory inventory_;
    std::vector<LoggedEntry> entries_;
};

/// Why Log in a window of kind `kind` would refuse an entry of `isotope_text` at `value` in
/// `unit_text`, " Avg E " at E_MeV: the message of its error box, or nothing when Log would store
/// it. Checked in Log's order: isotope, unit, energy (above 0, at most 10 MeV), activity (a
/// positive number whose activity in Bq/g is finite).
std::optional<std::string> entry_refusal(WindowKind kind, std::string_view isotope_text,
                                         double E_MeV, double value, std::string_view unit_text);

/// The log line of one entry as the window of kind `kind` writes it: `count` is the entry
/// number, `energy_MeV` the " Avg E " energy (ignored for a nuclide), `activity` the value in
/// `unit_text` (a whole number without a decimal point, as the slider gives it). Ends with " \n".
std::string log_line(WindowKind kind, std::string_view isotope_text, int count, double energy_MeV,
                     double activity, std::string_view unit_text);

/// Console form of an inventory array: "[" then the 100 values in plain number text separated
/// by ", " then "]".
std::string printed_array(const std::array<double, kInventorySlots>& values);

}  // namespace kelvarin
