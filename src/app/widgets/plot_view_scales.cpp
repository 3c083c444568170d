// The plot view's scales: axes fitted to the data, logarithmic axes that leave out what they
// cannot place and come back as they were, and the right y axis of a second quantity.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "app/widgets/plot_view.hpp"

namespace kelvarin {

bool PlotView::has_right_axis() const {
    for (const Line& line : lines_)
        if (line.graph->valueAxis() == canvas_->yAxis2) return true;
    return false;
}

void PlotView::set_log_axes(bool x, bool y) {
    if ((canvas_->xAxis->scaleType() == QCPAxis::stLogarithmic) != x)
        toggle_log(canvas_->xAxis, NavCommand::log_x);
    if ((canvas_->yAxis->scaleType() == QCPAxis::stLogarithmic) != y)
        toggle_log(canvas_->yAxis, NavCommand::log_y);
    needs_autoscale_ = true;
}

void PlotView::autoscale() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double x_lo = inf, x_hi = -inf, y_lo = inf, y_hi = -inf, y2_lo = inf, y2_hi = -inf;
    for (int g = 0; g < canvas_->graphCount(); ++g) {
        if (!canvas_->graph(g)->visible()) continue;  // a hidden line takes no room
        const bool right = canvas_->graph(g)->valueAxis() == canvas_->yAxis2;
        for (const QCPGraphData& point : *canvas_->graph(g)->data()) {
            if (!std::isfinite(point.key) || !std::isfinite(point.value)) continue;
            x_lo = std::min(x_lo, point.key);
            x_hi = std::max(x_hi, point.key);
            (right ? y2_lo : y_lo) = std::min(right ? y2_lo : y_lo, point.value);
            (right ? y2_hi : y_hi) = std::max(right ? y2_hi : y_hi, point.value);
        }
    }
    if (!(x_lo <= x_hi)) {  // no finite point at all
        x_lo = 0.0;
        x_hi = 1.0;
    }
    if (!(y_lo <= y_hi)) y_lo = y_hi = y_lower_.value_or(0.0);
    if (!(y2_lo <= y2_hi)) y2_lo = y2_hi = 0.0;
    // A 5 % margin on each free side keeps the line off the frame; a flat line gets a span of
    // its own size (or 1 at zero) so that it stands in the middle instead of on an axis.
    const auto padded = [](double lo, double hi, std::optional<double> fixed_lo) {
        if (fixed_lo) lo = *fixed_lo;
        double span = hi - lo;
        if (!(span > 0.0)) span = hi != 0.0 ? std::abs(hi) : 1.0;
        QCPRange range(fixed_lo ? lo : lo - 0.05 * span, std::max(hi, lo) + 0.05 * span);
        return range;
    };
    canvas_->xAxis->setRange(padded(x_lo, x_hi, std::nullopt));
    canvas_->yAxis->setRange(padded(y_lo, y_hi, y_lower_));
    if (has_right_axis()) canvas_->yAxis2->setRange(padded(y2_lo, y2_hi, std::nullopt));
    // A logarithmic axis spans its positive data, with the same margin in decades; x first,
    // since the y spans are those of the points in view.
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis, canvas_->yAxis2}) {
        if (axis->scaleType() != QCPAxis::stLogarithmic) continue;
        if (const auto positive = positive_range(axis)) axis->setRange(*positive);
    }
}

void PlotView::toggle_log(QCPAxis* axis, NavCommand command) {
    const bool to_log = axis->scaleType() == QCPAxis::stLinear;
    const bool is_y = command == NavCommand::log_y;
    // The right y axis, when the plot has one, changes scale with the left one.
    std::vector<std::pair<QCPAxis*, LogRoundTrip*>> axes = {{axis, is_y ? &y_trip_ : &x_trip_}};
    if (is_y && has_right_axis()) axes.emplace_back(canvas_->yAxis2, &y2_trip_);
    std::vector<bool> untouched;
    for (auto [a, trip] : axes) {
        if (to_log) {
            trip->linear = a->range();
            trip->linear_precision = a->numberPrecision();
        }
        untouched.push_back(!to_log && a->range() == trip->log);
        a->setScaleType(to_log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        // Decades from 10⁴ on are labelled as powers of ten, so that "10000" and "100000" do not
        // run into each other on a narrow plot; 1 to 1000 stay as they read.
        a->setNumberPrecision(to_log ? 4 : trip->linear_precision);
    }
    if (is_y) {
        axis->setTicker(to_log ? y_log_ticker_ : y_linear_ticker_);
        canvas_->yAxis2->setTicker(to_log ? y2_log_ticker_ : y2_linear_ticker_);
    } else {
        axis->setTicker(to_log ? x_log_ticker_ : x_linear_ticker_);
    }
    for (const Line& line : lines_) show_line(line);
    for (std::size_t i = 0; i < axes.size(); ++i) {
        auto [a, trip] = axes[i];
        if (to_log) {
            // The span of the positive data, rather than QCustomPlot's cut of the linear range
            // at a thousandth of its top.
            if (const auto positive = positive_range(a)) a->setRange(*positive);
            trip->log = a->range();
        } else if (untouched[i]) {
            // Back to the linear axis it was, zero baseline and all, unless the view moved since.
            a->setRange(trip->linear);
        }
    }
    action(command)->setChecked(to_log);
    canvas_->replot();
}

void PlotView::show_line(const Line& line) {
    // A logarithmic axis cannot place zero or a negative number: such points are left out (x)
    // or leave a gap (y), instead of being drawn at the edge of the plot.
    const bool log_x = canvas_->xAxis->scaleType() == QCPAxis::stLogarithmic;
    const bool log_y = line.graph->valueAxis()->scaleType() == QCPAxis::stLogarithmic;
    QVector<double> keys, values;
    keys.reserve(line.x.size());
    values.reserve(line.y.size());
    for (qsizetype i = 0; i < line.x.size(); ++i) {
        if (log_x && !(line.x[i] > 0.0)) continue;
        keys.append(line.x[i]);
        values.append(log_y && !(line.y[i] > 0.0) ? std::numeric_limits<double>::quiet_NaN()
                                                  : line.y[i]);
    }
    line.graph->setData(keys, values);
}

std::optional<QCPRange> PlotView::positive_range(const QCPAxis* axis) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo = inf, hi = -inf;
    const QCPRange shown_x = canvas_->xAxis->range();
    const bool is_y = axis != canvas_->xAxis;
    for (const Line& line : lines_) {
        if (!line.graph->visible() || (is_y && line.graph->valueAxis() != axis)) continue;
        for (qsizetype i = 0; i < line.x.size(); ++i) {
            const double key = line.x[i];
            const double value = is_y ? line.y[i] : key;
            if (!std::isfinite(key) || !std::isfinite(value) || !(value > 0.0)) continue;
            // The y span is that of the points in view along x.
            if (is_y && !shown_x.contains(key)) continue;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    if (!(lo <= hi)) return std::nullopt;
    // Decades far below the largest value would squeeze the lines that carry it into a strip.
    if (is_y && log_y_decades_) lo = std::max(lo, hi * std::pow(10.0, -*log_y_decades_));
    // A margin of 5 % of the decades spanned on each side, as the linear axes have.
    const double factor = hi > lo ? std::pow(hi / lo, 0.05) : 2.0;
    return QCPRange(lo / factor, hi * factor);
}

}  // namespace kelvarin
