// An input window without a toolkit: settable controls and a count of reads.
#pragma once

#include <cstdint>
#include <string>

#include "inventory/catalogue.hpp"
#include "app/window_study.hpp"

namespace kelvarin {

/// Controls whose values a test sets directly. `reads` counts every read of a control, so a
/// test can show that a window is no longer consulted.
class FakeControls : public InputControls {
  public:
    std::string isotope = std::string(kIsotopePrompt);
    std::string unit = std::string(kUnitPrompt);
    double activity = 500;
    int energy = 0;  ///< the energy slider, hundredths of an MeV
    std::int64_t decays = 1;
    int geometry = 0;
    std::string dose_unit = std::string(kInitialDoseUnit);
    int crack = 0;
    std::string radius = std::string(kRadiusPrompt);
    std::string model;      ///< the Model menu's text; empty for the fitted model
    mutable int reads = 0;  ///< reads of any control

    std::string isotope_text() const override { return ++reads, isotope; }
    std::string unit_text() const override { return ++reads, unit; }
    double activity_value() const override { return ++reads, activity; }
    std::int64_t decay_value() const override { return ++reads, decays; }
    int geometry_value() const override { return ++reads, geometry; }
    std::string dose_unit_text() const override { return ++reads, dose_unit; }
    int energy_value() const override { return ++reads, energy; }
    int crack_value() const override { return ++reads, crack; }
    std::string radius_text() const override { return ++reads, radius; }
    std::string model_text() const override { return ++reads, model; }

    /// Chooses an isotope and a unit, as a user does before Log.
    FakeControls& choose(std::string_view isotope_text, std::string_view unit_text, double value) {
        isotope = isotope_text;
        unit = unit_text;
        activity = value;
        return *this;
    }
};

}  // namespace kelvarin
