// The model note on a report's plots, its seed, and the other model's comparison line.
#include "app/reports/model_comparison.hpp"

#include <QLabel>
#include <QToolButton>

#include <string>

#include "app/widgets/plot_view.hpp"
#include "app/widgets/report_panel.hpp"

namespace kelvarin {

QString label_of(Model model) {
    const std::string_view label = model_label(model);
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QString model_note(Model model, const QString& geometry, Method method) {
    const std::string_view label = model_method_label(model, method);
    QString note = QStringLiteral("Model: ") +
                   QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    if (!geometry.isEmpty()) note += QString::fromUtf8(" · ") + geometry;
    return note;
}

void show_model_note(PlotView& plot, Model model, const QString& geometry, Method method) {
    // A row of its own under the plot's title, so that it never covers a line or the legend.
    QCustomPlot* canvas = plot.canvas();
    QCPLayoutGrid* layout = canvas->plotLayout();
    const bool titled =
        layout->rowCount() > 1 && qobject_cast<QCPTextElement*>(layout->element(0, 0));
    const int row = titled ? 1 : 0;
    layout->insertRow(row);
    QFont font = canvas->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    auto* note = new QCPTextElement(canvas, model_note(model, geometry, method), font);
    note->setObjectName(QStringLiteral("model_note"));
    note->setTextColor(QColor(0x50, 0x50, 0x50));
    layout->addElement(row, 0, note);
    layout->setRowSpacing(0);
}

QLabel* seed_label(std::uint64_t seed, bool white) {
    QLabel* label = text_label("Seed = " + std::to_string(seed), 13, false, white, "seed");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setToolTip(
        QStringLiteral("The seed of this report's random draws: given in an input window's seed "
                       "field, it repeats the run exactly"));
    return label;
}

namespace {

// A white frame of `width` × 30 centred at (`relx`, `rely`) of `window`, holding a framed button
// named `name` that shows and triggers `action`: the look of the reports' "± 2σ" button.
QToolButton* place_action_button(QWidget* window, QAction* action, double relx, double rely,
                                 int width, const char* name) {
    auto* frame = place(panel_frame(true), window, {relx, rely, {}, {}, width, 30});
    auto* button = place(new QToolButton, frame, at(0.5, 0.0));
    button->setDefaultAction(action);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QString::fromLatin1(kReportButtonStyle));
    return button;
}

}  // namespace

QAction* place_report_buttons(QWidget* report, Model model, const char* compared,
                              QAction* over_time, double rely) {
    const QString text = compare_text(other_model(model));
    auto* compare = new QAction(text, report);
    compare->setObjectName(QStringLiteral("compare"));
    compare->setCheckable(true);
    compare->setToolTip(text + QStringLiteral(": its ") + QString::fromLatin1(compared) +
                        QStringLiteral(" for the same entries and seed"));
    place_action_button(report, compare, 0.12, rely, 280, "compare_button");
    // Beside it, the same entries and settings over the years after discharge.
    place_action_button(report, over_time, 0.27, rely, 130, "over_time_button");
    return compare;
}

QString compare_text(Model other) {
    return QStringLiteral("Compare with ") + label_of(other);
}

void style_comparison(QCPGraph* line) {
    QPen pen = line->pen();
    pen.setColor(kCompareColour);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
}

void show_comparison(PlotView& plot, QCPGraph* line, bool visible) {
    line->setVisible(visible);
    if (visible) {
        line->addToLegend();
    } else {
        line->removeFromLegend();
    }
    // The axes span what is shown: the two models' lines, or the report's own again.
    plot.refit();
}

}  // namespace kelvarin
