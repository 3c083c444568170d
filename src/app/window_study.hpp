// What a desktop input window gives the core: its controls read into a study, with the window's
// own texts for what it refuses, and its Log read into an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inventory/entry_log.hpp"
#include "reports/study.hpp"

namespace kelvarin {

/// What Log and Solve read from an input window. Implemented by the desktop's input windows and
/// by fakes in tests.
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
    /// The energy slider, 0 to 1000: the " Avg E " energy in hundredths of an MeV.
    virtual int energy_value() const = 0;
    /// Thousands of decays simulated: the slider's value (1 to 100) or a whole number typed in
    /// the field beside it, up to kMaxDecayThousands; 0 while that field holds anything else.
    virtual std::int64_t decay_value() const = 0;
    /// Geometry slider, μm: crack width 0 to 100 (planar) or particle radius 0 to 50 (spherical).
    virtual int geometry_value() const = 0;
    /// Dose-rate unit menu text, "Gy/s" or "Gy/h".
    virtual std::string dose_unit_text() const = 0;
    /// Crack check box: 1 ticked, 0 not. Planar windows only; others answer 0.
    virtual int crack_value() const { return 0; }
    /// Radius menu text: the prompt "R > 50 μm" or one of R_OPTIONS. Spherical windows only;
    /// others answer the prompt.
    virtual std::string radius_text() const;
    /// Model menu text: a transport model's label ("Fitted (v1.1)", "Reference data (ICRU 49)").
    /// Controls without a Model menu answer an empty text, which stands for the fitted model.
    virtual std::string model_text() const { return {}; }
};

/// The entry that Log takes from `controls`.
Entry log_entry(const InputControls& controls);

/// A Solve's study, or the message of its "Invalid input" box.
struct WindowStudy {
    std::optional<Study> study;
    std::string message;  ///< empty when `study` holds a value
};

/// The study of a Solve in a window of `kind` with `controls` and the window's `entries`, its
/// seed unset. Refused, with the window's own text, in this order: for a spherical window a
/// radius slider at 0 ("   Error: Please select a Radius > 0 ", even when the radius menu names
/// a radius); the isotope or unit menu on its prompt; no entry ("  Error: Average Energy = 0,
/// please correct this"); decays outside 1 to kMaxDecayThousands thousand (kDecaysMessage); for
/// a planar window with the crack box ticked, a width of 0. Whatever else the core's checks
/// refuse shows the core's reason.
WindowStudy window_study(WindowKind kind, const InputControls& controls,
                         const std::vector<LoggedEntry>& entries);

/// The message of a Solve whose decay-count field holds no whole number from 1 to
/// kMaxDecayThousands.
inline constexpr const char* kDecaysMessage =
    "  Error: Please give the decays to simulate as a whole number of thousands, 1 to 1000000000";

}  // namespace kelvarin
