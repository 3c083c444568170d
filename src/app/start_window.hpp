// The start window: the program's picture and one button for each kind of calculation.
#pragma once

#include <QPushButton>
#include <QWidget>

#include "app/app_context.hpp"

namespace kelvarin {

class PlanarInputWindow;
class SphericalInputWindow;

/// Width of the start window's drawing area, pixels (also the spherical report's width).
inline constexpr int WIDTH = 1450;
/// Height of the start window's drawing area, pixels (also the spherical report's height).
inline constexpr int HEIGHT = 875;

/// The start window ("Kelvarin v1.1"), `master` of every other window: closing it closes them
/// all and ends the event loop. Its left "Click here" opens a planar input window, its right
/// one a spherical input window, a new one on every press, titled with its kind and its number
/// among the windows of that kind opened so far.
class StartWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit StartWindow(AppContext& context);

    /// Opens a new planar input window, which becomes the current input window.
    PlanarInputWindow* linear_window();
    /// Opens a new spherical input window, which becomes the current input window.
    SphericalInputWindow* spherical_window();

    /// The left and right "Click here" buttons.
    QPushButton* planar_button() const { return planar_button_; }
    QPushButton* spherical_button() const { return spherical_button_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    AppContext& context_;
    QPushButton* planar_button_;
    QPushButton* spherical_button_;
    int planar_opened_ = 0;
    int spherical_opened_ = 0;
};

}  // namespace kelvarin
