// Helpers shared by the report windows' tests: reading saved files and finding drawn lines.
#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdlib>

#include "app/widgets/plot_view.hpp"

namespace kelvarin::testing {

/// The whole content of a text file, or an empty text when it cannot be read.
inline QString read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

/// Pixels in the plot area of `plot` that its frame leaves visible (legend left out) within 60
/// of `colour` in each channel, read from an image of the whole window as drawn on the screen.
inline int pixels_of_colour(QWidget& window, PlotView& plot, const QColor& colour) {
    const QImage image = window.grab().toImage();
    QCustomPlot* canvas = plot.canvas();
    const QRect legend = canvas->legend->outerRect().adjusted(-2, -2, 2, 2);
    const QPoint offset = canvas->mapTo(&window, QPoint(0, 0));
    const QWidget* frame_widget = plot.parentWidget();
    const QRect frame(frame_widget->mapTo(&window, QPoint(0, 0)), frame_widget->size());
    const QRect area = canvas->axisRect()->rect().adjusted(3, 3, -3, -3);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint at = QPoint(x, y) + offset;
            if (legend.contains(x, y) || !frame.contains(at)) continue;
            const QColor c = image.pixelColor(at);
            if (std::abs(c.red() - colour.red()) < 60 &&
                std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60) {
                ++count;
            }
        }
    }
    return count;
}

/// How many points of the plotted lines of `plot`, taken every pixel or so along each segment
/// between data points, fall inside its legend: 0 when the legend hides no part of a line.
inline int line_points_under_legend(PlotView& plot) {
    QCustomPlot* canvas = plot.canvas();
    canvas->replot();
    const QRectF legend = canvas->legend->outerRect();
    // Only what is drawn counts: the lines are clipped to the plot area.
    const QRectF area = canvas->axisRect()->rect();
    int count = 0;
    for (int g = 0; g < canvas->graphCount(); ++g) {
        const QCPGraph* graph = canvas->graph(g);
        const QCPAxis* x_axis = graph->keyAxis();
        const QCPAxis* y_axis = graph->valueAxis();  // the right axis for some lines
        const auto& data = *graph->data();
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            const QPointF a(x_axis->coordToPixel(it->key), y_axis->coordToPixel(it->value));
            const auto next = it + 1;
            const QPointF b = next == data.constEnd() ? a
                                                      : QPointF(x_axis->coordToPixel(next->key),
                                                                y_axis->coordToPixel(next->value));
            const int steps = 1 + static_cast<int>(QLineF(a, b).length());
            for (int s = 0; s < steps; ++s) {
                const QPointF at = a + (b - a) * (static_cast<double>(s) / steps);
                if (area.contains(at) && legend.contains(at)) ++count;
            }
        }
    }
    return count;
}

}  // namespace kelvarin::testing
