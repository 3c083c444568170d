// A translucent band of the statistical uncertainty around a plotted line.
#pragma once

#include <span>
#include <vector>

#include <qcustomplot.h>

namespace kelvarin {

/// How many standard errors a band reaches on each side of its line: ± 2σ covers the true
/// profile at about 95 % of the layers when the errors are normal.
constexpr double kBandSigmas = 2.0;

/// The filled area between a lower and an upper curve over the same x values, for the
/// uncertainty of a Monte Carlo profile. It is a plottable of its own rather than a pair of
/// graphs, so that the graphs of a plot stay its lines. It is never in the legend and never
/// selectable; a point whose x, lower or upper value is not finite leaves a gap.
class ErrorBand : public QCPAbstractPlottable {
  public:
    /// A band on `key_axis` (x) and `value_axis` (y) of one plot, registered with that plot.
    ErrorBand(QCPAxis* key_axis, QCPAxis* value_axis);

    /// The band from `y` − `sigmas`·`err` to `y` + `sigmas`·`err` at each `x`; the three spans
    /// have the same length, `err` in the unit of `y` (a negative error counts as its size).
    void set_data(std::span<const double> x, std::span<const double> y, std::span<const double> err,
                  double sigmas = kBandSigmas);

    /// The x values and the lower and upper edges of the band, one per point.
    const std::vector<double>& keys() const { return keys_; }
    const std::vector<double>& lower() const { return lower_; }
    const std::vector<double>& upper() const { return upper_; }

    double selectTest(const QPointF& pos, bool only_selectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& found_range,
                         QCP::SignDomain sign_domain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& found_range, QCP::SignDomain sign_domain = QCP::sdBoth,
                           const QCPRange& key_range = QCPRange()) const override;

  protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

  private:
    std::vector<double> keys_, lower_, upper_;
};

}  // namespace kelvarin
