// Drawing and extent of the uncertainty band.
#include "app/widgets/error_band.hpp"

#include <cmath>
#include <limits>

namespace kelvarin {
namespace {

// Tells whether a value lies in the sign domain QCustomPlot asks about: strictly below or strictly
// above zero for the signed domains, so zero belongs to neither of them, while sdBoth breaks out
// to accept every value.
bool in_domain(double value, QCP::SignDomain domain) {
    switch (domain) {
        case QCP::sdNegative:
            return value < 0.0;
        case QCP::sdPositive:
            return value > 0.0;
        case QCP::sdBoth:
            break;
    }
    return true;
}

}  // namespace

// The band takes no selection and draws no outline, only its brush. removeFromLegend undoes any
// legend entry the plot made for it on registration.
ErrorBand::ErrorBand(QCPAxis* key_axis, QCPAxis* value_axis)
    : QCPAbstractPlottable(key_axis, value_axis) {
    setSelectable(QCP::stNone);
    setPen(Qt::NoPen);
    removeFromLegend();
}

// Each edge is y ± sigmas·|err|. For example, y = 10, err = −0.5 and sigmas = 2 give a reach of 1,
// so lower = 9 and upper = 11. The three spans must have equal lengths, which only the assert
// checks.
void ErrorBand::set_data(std::span<const double> x, std::span<const double> y,
                         std::span<const double> err, double sigmas) {
    Q_ASSERT(x.size() == y.size() && y.size() == err.size());
    keys_.assign(x.begin(), x.end());
    lower_.resize(y.size());
    upper_.resize(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        const double reach = sigmas * std::abs(err[i]);
        lower_[i] = y[i] - reach;
        upper_[i] = y[i] + reach;
    }
}

// A negative distance means a click never hits the band.
double ErrorBand::selectTest(const QPointF&, bool, QVariant*) const {
    return -1.0;
}

// The range starts inverted (+∞, −∞), so the first accepted key sets both ends. For example, keys
// {−1, 2, 5} with sdPositive give 2..5. If no finite key lies in the domain, lower stays above
// upper, found_range is false, and a default range is returned.
QCPRange ErrorBand::getKeyRange(bool& found_range, QCP::SignDomain sign_domain) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    QCPRange range(inf, -inf);
    for (double k : keys_) {
        if (!std::isfinite(k) || !in_domain(k, sign_domain)) continue;
        range.lower = std::min(range.lower, k);
        range.upper = std::max(range.upper, k);
    }
    found_range = range.lower <= range.upper;
    return found_range ? range : QCPRange();
}

// A default QCPRange as key_range means every point counts. Otherwise only points whose key lies
// inside it count, and both of their edges are tested against the domain.
QCPRange ErrorBand::getValueRange(bool& found_range, QCP::SignDomain sign_domain,
                                  const QCPRange& key_range) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const bool all_keys = key_range == QCPRange();
    QCPRange range(inf, -inf);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (!all_keys && !key_range.contains(keys_[i])) continue;
        for (double v : {lower_[i], upper_[i]}) {
            if (!std::isfinite(v) || !in_domain(v, sign_domain)) continue;
            range.lower = std::min(range.lower, v);
            range.upper = std::max(range.upper, v);
        }
    }
    found_range = range.lower <= range.upper;
    return found_range ? range : QCPRange();
}

// With no points or no brush there is nothing to fill.
void ErrorBand::draw(QCPPainter* painter) {
    if (keys_.empty() || mBrush.style() == Qt::NoBrush) return;
    applyFillAntialiasingHint(painter);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mBrush);
    // A logarithmic x axis cannot place x ≤ 0: such points leave a gap like non-finite ones.
    const bool log_keys = keyAxis()->scaleType() == QCPAxis::stLogarithmic;
    const auto finite = [this, log_keys](std::size_t i) {
        return std::isfinite(keys_[i]) && std::isfinite(lower_[i]) && std::isfinite(upper_[i]) &&
               (!log_keys || keys_[i] > 0.0);
    };
    // One polygon per run of finite points: along the upper edge, back along the lower one.
    std::size_t i = 0;
    // Each pass skips non-finite points, then takes the run [i, end) of finite ones. For keys 1..5
    // with point 3 not finite, two polygons are drawn, over 1–2 and 4–5. A lone finite point gives
    // a two-vertex polygon, which encloses no area.
    while (i < keys_.size()) {
        if (!finite(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < keys_.size() && finite(end)) ++end;
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(2 * (end - i)));
        for (std::size_t j = i; j < end; ++j) polygon << coordsToPixels(keys_[j], upper_[j]);
        // Counts down from end − 1 to i; the post-decrement test stays correct for an unsigned
        // index even when i is 0.
        for (std::size_t j = end; j-- > i;) polygon << coordsToPixels(keys_[j], lower_[j]);
        painter->drawPolygon(polygon);
        i = end;
    }
}

// The icon is a plain filled rectangle in the band's brush.
void ErrorBand::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->setPen(Qt::NoPen);
    painter->setBrush(mBrush);
    painter->drawRect(rect);
}

}  // namespace kelvarin
