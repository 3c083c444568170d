// Where the plot view's legend stands: the corner that hides the fewest stretches of the lines,
// or a row under the plot area.
#include <algorithm>
#include <limits>
#include <vector>

#include "app/widgets/plot_view.hpp"

namespace kelvarin {

// Puts the legend in the preferred corner at once; keep_legend_clear may move it later only while
// legend_preferred_ stays set, and set_legend_below clears it.
void PlotView::set_legend_clear_of_lines(LegendCorner preferred) {
    legend_preferred_ = preferred;
    align_legend(preferred);
}

// Does nothing without a preference or while the legend is hidden. Otherwise it places the legend,
// at its current outer size, flush in each corner of the axis rect in turn and keeps the corner
// whose rectangle crosses the fewest line segments.
void PlotView::keep_legend_clear() {
    if (!legend_preferred_ || !canvas_->legend->visible()) return;
    // The corners in the order they are tried; the preferred one wins every tie.
    std::vector<LegendCorner> corners = {*legend_preferred_, LegendCorner::upper_right,
                                         LegendCorner::upper_left, LegendCorner::lower_left,
                                         LegendCorner::lower_right};
    const QRectF area = canvas_->axisRect()->rect();
    const QSizeF size = canvas_->legend->outerRect().size();
    LegendCorner best = *legend_preferred_;
    int fewest = std::numeric_limits<int>::max();
    for (const LegendCorner corner : corners) {
        const bool top = corner == LegendCorner::upper_right || corner == LegendCorner::upper_left;
        const bool left = corner == LegendCorner::upper_left || corner == LegendCorner::lower_left;
        // A right corner puts the legend's left edge one legend width in from the right edge: with
        // the area spanning x 50 to 650 and a legend 120 wide, x is 530.
        const QPointF at(left ? area.left() : area.right() - size.width(),
                         top ? area.top() : area.bottom() - size.height());
        const int covered = lines_covered(QRectF(at, size));
        // Strict less-than keeps the earliest corner on a tie, so the preferred corner, tried
        // first, wins every tie; it appears twice in the list, and its second try can never win.
        if (covered < fewest) {
            fewest = covered;
            best = corner;
        }
    }
    // Leaves the layout alone when the best corner is already the current one.
    if (best == legend_corner_) return;
    align_legend(best);
    // Lays the inset layout out again so that the legend's rectangle follows the new alignment.
    canvas_->axisRect()->insetLayout()->update(QCPLayoutElement::upLayout);
}

// Counts, over every graph, the segments between consecutive finite points that touch `area`, in
// pixels: keys on the bottom x axis and values on each graph's own value axis, so lines on the
// right axis are measured on their own scale.
int PlotView::lines_covered(const QRectF& area) const {
    // Whether the segment from a to b crosses `area` (Liang–Barsky clipping).
    const auto crosses = [&area](QPointF a, QPointF b) {
        // The segment is a + t·d for t in [0, 1]. With a=(0,5), b=(10,5) and area x 2..4, y 0..10:
        // the left edge gives t0 = −2/−10 = 0.2, the right edge t1 = 4/10 = 0.4, and the y edges
        // run parallel and are passed, so the segment crosses.
        double t0 = 0.0, t1 = 1.0;
        const double d[2] = {b.x() - a.x(), b.y() - a.y()};
        const double p[4] = {-d[0], d[0], -d[1], d[1]};
        const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                             area.bottom() - a.y()};
        for (int i = 0; i < 4; ++i) {
            // A segment parallel to this edge misses when it lies outside it.
            if (p[i] == 0.0) {
                if (q[i] < 0.0) return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
            if (t0 > t1) return false;
        }
        return true;
    };
    int covered = 0;
    for (int g = 0; g < canvas_->graphCount(); ++g) {
        const QCPGraph* graph = canvas_->graph(g);
        QPointF previous;
        bool after_gap = true;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            if (!std::isfinite(it->key) || !std::isfinite(it->value)) {
                after_gap = true;
                continue;
            }
            const QPointF point(canvas_->xAxis->coordToPixel(it->key),
                                graph->valueAxis()->coordToPixel(it->value));
            // A first point, or one right after a gap, has no segment and counts only if it lies
            // inside.
            if (after_gap ? area.contains(point) : crosses(previous, point)) ++covered;
            previous = point;
            after_gap = false;
        }
    }
    return covered;
}

void PlotView::set_legend_below(int columns) {
    legend_preferred_.reset();
    QCPLegend* legend = canvas_->legend;
    // Moves the legend out of the inset layout into a new bottom row just once; later calls only
    // change the columns.
    if (!legend_below_) {
        canvas_->axisRect()->insetLayout()->take(legend);
        QCPLayoutGrid* layout = canvas_->plotLayout();
        const int row = layout->rowCount();
        layout->addElement(row, 0, legend);
        // As high as its entries need; the plot area keeps the rest.
        layout->setRowStretchFactor(row, 0.001);
        legend->setBorderPen(Qt::NoPen);
        legend_below_ = true;
    }
    // The wrap first: the change of fill order rearranges the entries by it.
    legend->setWrap(std::max(1, columns));
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    legend->setVisible(true);
}

void PlotView::align_legend(LegendCorner corner) {
    if (legend_below_) return;  // out of the plot area's corners for good
    legend_corner_ = corner;
    Qt::Alignment alignment;
    switch (corner) {
        case LegendCorner::upper_right:
            alignment = Qt::AlignTop | Qt::AlignRight;
            break;
        case LegendCorner::upper_left:
            alignment = Qt::AlignTop | Qt::AlignLeft;
            break;
        case LegendCorner::lower_left:
            alignment = Qt::AlignBottom | Qt::AlignLeft;
            break;
        case LegendCorner::lower_right:
            alignment = Qt::AlignBottom | Qt::AlignRight;
            break;
    }
    canvas_->axisRect()->insetLayout()->setInsetAlignment(0, alignment);
    // Aligning also shows the legend, so each corner setter makes it visible.
    canvas_->legend->setVisible(true);
}

}  // namespace kelvarin
