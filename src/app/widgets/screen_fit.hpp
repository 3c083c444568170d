// Windows on screens smaller than they are: their size on the screen, and pictures that follow
// it.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

namespace kelvarin {

/// Room a window manager's frame (title bar and borders) takes around a window, pixels.
inline constexpr QSize kWindowFrameAllowance{16, 48};

/// The size a window of `natural` size opens at in a free screen area of `available`: `natural`
/// where it fits; otherwise each side cut down to the screen's, or, with `keep_aspect`, both
/// scaled by the one factor that makes the whole window fit.
QSize fitted_size(QSize natural, QSize available, bool keep_aspect);

/// Resizes the top-level `window` to its fitted_size on the screen it opens on (its free area
/// less kWindowFrameAllowance), so that a window larger than the screen shows whole. What the
/// window shows then follows its layout: relative places, and where the layout has a minimum
/// content size, scroll bars.
void fit_to_screen(QWidget* window, QSize natural, bool keep_aspect = false);

/// fit_to_screen on a screen whose free area (frame already taken off) is `available`.
void fit_to_area(QWidget* window, QSize natural, bool keep_aspect, QSize available);

/// A picture that fills its widget, scaled to the widget's size (smoothly), so that a window
/// scaled down still shows the whole of its background picture.
class ScaledPicture : public QWidget {
  public:
    explicit ScaledPicture(const QPixmap& pixmap, QWidget* parent = nullptr);
    /// The picture, at its own size.
    const QPixmap& pixmap() const { return pixmap_; }
    /// The picture's own size.
    QSize sizeHint() const override { return pixmap_.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
};

}  // namespace kelvarin
