// The entries of an input window: its inventory of logged alpha emitters, the controls that Log
// and Solve read, and Log itself.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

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
    /// Model menu text: a transport model's label ("Fitted (v1.1)", "Reference data (ICRU 49)").
    /// Controls without a Model menu answer an empty text, which stands for the fitted model.
    virtual std::string model_text() const { return {}; }
};

/// The two kinds of input window; a kind decides the texts of Log and which controls it binds.
enum class WindowKind { planar, spherical };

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

  private:
    InputControls* controls_;
    WindowKind kind_;
    Inventory inventory_;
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
