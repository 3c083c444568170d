// The planar input window: entries, decay count, crack geometry and dose-rate unit for a flat
// fuel surface or a water-filled crack.
#pragma once

#include <QCheckBox>

#include "app/input_window.hpp"

namespace kelvarin {

/// Drawing-area size of the planar input window, pixels.
inline constexpr QSize kPlanarWindowSize{830, 860};
/// The smallest size at which its controls and texts keep clear of each other, pixels (below
/// 790 the menus run into the activity slider, below 650 the captions into the sliders).
inline constexpr QSize kPlanarMinimumSize{790, 650};

/// Planar input window (`linear_window`): a top-level window owned by `master` (the start
/// window) that becomes the current input window as it opens. Its Solve runs the planar report.
class PlanarInputWindow final : public InputWindow {
    Q_OBJECT

  public:
    PlanarInputWindow(AppContext& context, QWidget* master);

    int crack_value() const override { return crack_box_->isChecked() ? 1 : 0; }

    /// Crack check box: ticked models a water-filled crack of the crack-width slider's width.
    QCheckBox* crack_box() const { return crack_box_; }

  protected:
    void open_report(const Study& study) override;
    std::string check_own_settings(const Session& session) const override;
    void take_own_settings(const Session& session) override;

  private:
    QCheckBox* crack_box_ = nullptr;
};

}  // namespace kelvarin
