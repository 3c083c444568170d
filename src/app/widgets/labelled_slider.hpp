// A horizontal slider in whole-number steps that shows its value above the groove and labelled
// ticks below it, in the manner of a scale on an instrument panel.
#pragma once

#include <QSlider>
#include <QWidget>

#include <vector>

namespace kelvarin {

/// Horizontal slider from `from` to `to` (whole numbers, both included) on a white background.
/// The current value stands above the handle; tick labels stand below the groove at `from`,
/// from + tick_interval, … up to `to`. Its natural height fits the value, the groove and the
/// tick labels; its width is left to the placement.
class LabelledSlider : public QWidget {
  public:
    /// `tick_interval` must be positive; `initial` is clamped into [from, to].
    LabelledSlider(int from, int to, int tick_interval, int initial, QWidget* parent = nullptr);

    /// Current value, from `from` to `to`.
    int value() const { return slider_->value(); }
    /// Moves the handle to `v`, clamped into the range.
    void set_value(int v) { slider_->setValue(v); }
    /// The slider inside, for keyboard and mouse input (and for tests that drive it).
    QSlider* slider() const { return slider_; }
    /// Values that carry a tick label, from the lower end upwards.
    const std::vector<int>& tick_values() const { return ticks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    /// Horizontal centre, in this widget's pixels, of the handle when it stands at `v`.
    int x_of(int v) const;
    int value_band() const;
    int tick_band() const;

    QSlider* slider_;
    std::vector<int> ticks_;
};

}  // namespace kelvarin
