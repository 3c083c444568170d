// The inventory of logged alpha emitters, the current input window whose controls every Log and
// Solve reads, and Log itself.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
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
    /// Activity slider, 0 to 1000, in the chosen unit.
    virtual int activity_value() const = 0;
    /// Decay-count slider, 1 to 100; thousands of decays simulated.
    virtual int decay_value() const = 0;
    /// Geometry slider, μm: crack width 0 to 100 (planar) or particle radius 0 to 50 (spherical).
    virtual int geometry_value() const = 0;
    /// Dose-rate unit menu text, "Gy/s" or "Gy/h".
    virtual std::string dose_unit_text() const = 0;
    /// Appends text (a whole line with its line break) to the window's log text area.
    virtual void append_log(const std::string& line) = 0;
    /// Crack check box: 1 ticked, 0 not. Planar windows only; others answer 0.
    virtual int crack_value() const { return 0; }
    /// Radius menu text: the prompt "R > 50 μm" or one of R_OPTIONS. Spherical windows only;
    /// others answer the prompt.
    virtual std::string radius_text() const;
};

/// The two kinds of input window; a kind decides the texts of Log and which controls it binds.
enum class WindowKind { planar, spherical };

/// Message of a Log refused because the inventory already holds 100 entries.
inline constexpr const char* kLogFullMessage =
    "  Error: The log is full (100 entries); open a new input window to start a new log";

/// The one inventory of the program and the bindings of the current input window.
///
/// The current input window is the newest one still open: its menus, sliders and log text area
/// serve every Log and Solve, whichever window's button was pressed. The crack box is that of
/// the newest open planar window, the radius menu that of the newest open spherical window.
/// A closed window is never read again: its bindings fall back to the newest open window.
class EntryLog {
  public:
    /// An input window opens: empties the inventory and makes `w` the current input window.
    /// `w` must stay valid until close_window(w).
    void open_window(InputControls* w, WindowKind kind);

    /// An input window closes: its controls are never read again. The inventory stays.
    void close_window(InputControls* w);

    /// Controls of the current input window (menus, sliders, log text area); nullptr when no
    /// input window is open.
    InputControls* controls() const;
    /// The window whose crack box the planar Solve reads; nullptr when no planar window is open.
    InputControls* crack_controls() const;
    /// The window whose radius menu the spherical Solve reads; nullptr when no spherical window
    /// is open.
    InputControls* radius_controls() const;

    /// The inventory that Log fills and Solve reads.
    const Inventory& inventory() const { return inventory_; }

    /// Log, pressed in a window of kind `kind` whose own energy slider shows `energy_slider`
    /// (0 to 1000): reads the current input window's isotope, unit and activity, stores one
    /// entry, appends its log line, shows the messages of a refused entry through `dialogs` and
    /// writes the two inventory arrays to `console`. A refused Log writes no slot.
    void show_values(WindowKind kind, int energy_slider, Dialogs& dialogs, std::ostream& console);

  private:
    struct OpenWindow {
        InputControls* controls;
        WindowKind kind;
    };
    InputControls* newest(const WindowKind* kind) const;

    Inventory inventory_;
    std::vector<OpenWindow> open_;  ///< open input windows, oldest first
};

/// The log line of one entry as the window of kind `kind` writes it: `count` is the entry
/// number, `energy_MeV` the " Avg E " energy (ignored for a nuclide), `activity` the slider
/// value in `unit_text`. Ends with " \n".
std::string log_line(WindowKind kind, std::string_view isotope_text, int count, double energy_MeV,
                     int activity, std::string_view unit_text);

/// Console form of an inventory array: "[" then the 100 values in plain number text separated
/// by ", " then "]".
std::string printed_array(const std::array<double, kInventorySlots>& values);

}  // namespace kelvarin
