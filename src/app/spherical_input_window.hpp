// The spherical input window: entries, particle radius, decay count and dose-rate unit for a
// spherical fuel particle in water.
#pragma once

#include "app/input_window.hpp"

namespace kelvarin {

/// Drawing-area size of the spherical input window, pixels.
inline constexpr QSize kSphericalWindowSize{1080, 860};
/// The smallest size at which its controls and texts keep clear of each other, pixels: below
/// 900 the energy caption runs into its slider; any lower, the radius caption slips under the
/// particle-size picture (fixed at 160 px) and the decay caption onto its slider.
inline constexpr QSize kSphericalMinimumSize{900, 860};

/// Spherical input window (`spherical_window`): a top-level window owned by `master` (the start
/// window) that becomes the current input window as it opens. Its Solve runs the spherical
/// report.
class SphericalInputWindow final : public InputWindow {
    Q_OBJECT

  public:
    SphericalInputWindow(AppContext& context, QWidget* master);

    std::string radius_text() const override { return radius_menu_->current_text(); }

    /// Radius menu: the prompt or a radius above 50 μm, which overrides the slider.
    OptionMenu* radius_menu() const { return radius_menu_; }

  protected:
    void open_report(const Study& study) override;
    std::string check_own_settings(const Session& session) const override;
    void take_own_settings(const Session& session) override;

  private:
    OptionMenu* radius_menu_ = nullptr;
};

}  // namespace kelvarin
