// Line chart with navigation toolbar, view history, cursor read-out and key bindings.
#include "app/widgets/plot_view.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "app/widgets/error_band.hpp"
#include "app/widgets/plot_ticks.hpp"

namespace kelvarin {
namespace {

// Opacity of a band's fill (of 255): light enough that the line and the grid show through.
constexpr int kBandAlpha = 56;
// The layer of the bands, between the grid and the lines.
constexpr char kBandLayer[] = "bands";

// Text sized as on paper: a size in points becomes pixels at the figure's dpi.
constexpr double kTickPt = 10.0;
constexpr double kLabelPt = 10.0;
constexpr double kTitlePt = 12.0;
constexpr double kLegendPt = 10.0;

// How far one notch of the wheel (120 eighths of a degree) zooms with Ctrl held: to 85 % of the
// range towards the cursor, or out by its inverse.
constexpr double kWheelZoom = 0.85;

// The figure's background.
const QColor kBackground(Qt::white);

/// The drawing area: reports the figure's natural size and tells the view when a mouse
/// gesture (pan drag, zoom rectangle) has finished changing the axes.
class PlotCanvas final : public QCustomPlot {
  public:
    using QCustomPlot::QCustomPlot;
    QSize natural_size{640, 480};
    std::function<void()> after_release;

    QSize sizeHint() const override { return natural_size; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QCustomPlot::mouseReleaseEvent(event);
        if (after_release) after_release();
    }
};

QFont pixel_font(const QFont& base, double pt, double dpi) {
    QFont font(base);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pt * dpi / 72.0))));
    return font;
}

}  // namespace

PlotView::PlotView(Dialogs& dialogs, Toolbar toolbar, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* canvas = new PlotCanvas(this);
    canvas->after_release = [this] { push_view_if_changed(); };
    canvas_ = canvas;
    canvas_->setBackground(kBackground);
    // Numbers in the plot read as in the program's files, whatever the user's locale.
    canvas_->setLocale(QLocale::c());
    canvas_->axisRect()->setupFullAxesBox(true);
    canvas_->xAxis2->setTicks(false);
    canvas_->yAxis2->setTicks(false);
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    grid_pen_ = canvas_->xAxis->grid()->pen();
    canvas_->legend->setVisible(false);
    canvas_->legend->setBorderPen(QPen(QColor(204, 204, 204)));
    y_linear_ticker_ = QSharedPointer<NiceTicker>::create();
    x_linear_ticker_ = QSharedPointer<NiceTicker>::create();
    y2_linear_ticker_ = QSharedPointer<NiceTicker>::create();
    y_log_ticker_ = QSharedPointer<LogTicker>::create();
    x_log_ticker_ = QSharedPointer<LogTicker>::create();
    y2_log_ticker_ = QSharedPointer<LogTicker>::create();
    canvas_->xAxis->setTicker(x_linear_ticker_);
    canvas_->yAxis->setTicker(y_linear_ticker_);
    canvas_->yAxis2->setTicker(y2_linear_ticker_);
    layout->addWidget(canvas_, 1);

    // Once the layout has placed the plot area, and before anything is drawn, the legend moves
    // to the corner where it hides the least.
    connect(canvas_, &QCustomPlot::afterLayout, this, &PlotView::keep_legend_clear);

    // The bands lie on a layer of their own, under the lines and over the grid.
    canvas_->addLayer(QString::fromLatin1(kBandLayer), canvas_->layer(QStringLiteral("main")),
                      QCustomPlot::limBelow);

    create_actions();
    canvas_->installEventFilter(this);
    if (toolbar == Toolbar::shown) {
        create_toolbar();
        layout->addWidget(toolbar_);
        canvas_->setFocusPolicy(Qt::StrongFocus);
        canvas_->setMouseTracking(true);
        connect(canvas_, &QCustomPlot::mouseMove, this,
                [this](QMouseEvent* event) { show_cursor(event->position()); });
    } else {
        canvas_->setFocusPolicy(Qt::NoFocus);
    }
    apply_fonts();
}

PlotView::~PlotView() = default;

void PlotView::set_figure_size(double width_in, double height_in, int dpi) {
    dpi_ = dpi;
    static_cast<PlotCanvas*>(canvas_)->natural_size =
        QSize(static_cast<int>(std::lround(width_in * dpi)),
              static_cast<int>(std::lround(height_in * dpi)));
    apply_fonts();
    updateGeometry();
}

void PlotView::apply_fonts() {
    const QFont base = font();
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis, canvas_->yAxis2}) {
        axis->setTickLabelFont(pixel_font(base, kTickPt, dpi_));
        axis->setLabelFont(pixel_font(base, kLabelPt, dpi_));
    }
    canvas_->legend->setFont(pixel_font(base, kLegendPt, dpi_));
    for (int i = 0; i < canvas_->legend->itemCount(); ++i) {
        if (auto* item = canvas_->legend->item(i)) item->setFont(canvas_->legend->font());
    }
    if (title_ != nullptr) title_->setFont(pixel_font(base, kTitlePt, dpi_));
}

void PlotView::set_grid(const QColor& colour, Qt::PenStyle style, double width_pt, bool minor) {
    grid_pen_ = QPen(colour, width_pt * dpi_ / 72.0, style);
    grid_minor_ = minor;
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setPen(grid_pen_);
        axis->grid()->setSubGridPen(grid_pen_);
        axis->grid()->setSubGridVisible(minor);
        axis->grid()->setVisible(true);
    }
}

bool PlotView::grid_shown() const {
    const QCPGrid* grid = canvas_->xAxis->grid();
    return grid->visible() && grid->pen().color().rgb() != kBackground.rgb();
}

void PlotView::show_grid(bool shown) {
    // A grid in the background's colour, as the Linear Report's figure asks for, would come back
    // as invisible as it was: shown on request, it takes a light grey.
    const bool invisible = grid_pen_.color().rgb() == kBackground.rgb();
    QPen major = grid_pen_;
    QPen minor = grid_pen_;
    if (invisible) {
        major.setColor(kShownGridColour);
        minor.setColor(kShownMinorGridColour);
    }
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setPen(major);
        axis->grid()->setSubGridPen(minor);
        axis->grid()->setSubGridVisible(grid_minor_);
        axis->grid()->setVisible(shown);
    }
    canvas_->replot();
}

void PlotView::add_line(std::span<const double> x, std::span<const double> y, const QColor& colour,
                        double width_pt, const QString& legend, YAxis axis) {
    Q_ASSERT(x.size() == y.size());
    QCPAxis* right = canvas_->yAxis2;
    if (axis == YAxis::right && !has_right_axis()) {
        // The right axis mirrors the left one until it gets a quantity of its own.
        disconnect(canvas_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), right,
                   qOverload<const QCPRange&>(&QCPAxis::setRange));
        right->setTicks(true);
        right->setTickLabels(true);
        right->setScaleType(canvas_->yAxis->scaleType());
        right->setTicker(canvas_->yAxis->scaleType() == QCPAxis::stLogarithmic ? y2_log_ticker_
                                                                               : y2_linear_ticker_);
        QCPAxisRect* rect = canvas_->axisRect();
        rect->setRangeDragAxes({canvas_->xAxis}, {canvas_->yAxis, right});
        rect->setRangeZoomAxes({canvas_->xAxis}, {canvas_->yAxis, right});
    }
    QCPGraph* graph =
        canvas_->addGraph(canvas_->xAxis, axis == YAxis::right ? right : canvas_->yAxis);
    lines_.push_back(
        {graph, QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end())});
    show_line(lines_.back());
    graph->setPen(QPen(colour, width_pt * dpi_ / 72.0));
    graph->setName(legend);
    if (legend.isEmpty()) {
        graph->removeFromLegend();
    } else if (auto* item = canvas_->legend->itemWithPlottable(graph)) {
        item->setFont(canvas_->legend->font());
    }
    needs_autoscale_ = true;
}

ErrorBand* PlotView::add_band(std::span<const double> x, std::span<const double> y,
                              std::span<const double> err, const QColor& colour) {
    auto* band = new ErrorBand(canvas_->xAxis, canvas_->yAxis);
    band->setLayer(QString::fromLatin1(kBandLayer));
    band->set_data(x, y, err);
    QColor fill(colour);
    fill.setAlpha(kBandAlpha);
    band->setBrush(fill);
    band->setVisible(bands_visible());
    bands_.push_back(band);
    return band;
}

void PlotView::set_bands_visible(bool visible) {
    action(NavCommand::bands)->setChecked(visible);
}

bool PlotView::bands_visible() const {
    return action(NavCommand::bands)->isChecked();
}

void PlotView::show_bands(bool visible) {
    for (ErrorBand* band : bands_) band->setVisible(visible);
    canvas_->replot();
}

void PlotView::set_x_label(const QString& text) {
    canvas_->xAxis->setLabel(text);
}

void PlotView::set_y_label(const QString& text) {
    canvas_->yAxis->setLabel(text);
}

void PlotView::set_right_y_label(const QString& text) {
    canvas_->yAxis2->setLabel(text);
}

void PlotView::set_title(const QString& text) {
    if (title_ == nullptr) {
        canvas_->plotLayout()->insertRow(0);
        title_ = new QCPTextElement(canvas_, QString(), pixel_font(font(), kTitlePt, dpi_));
        canvas_->plotLayout()->addElement(0, 0, title_);
    }
    title_->setText(text);
}

bool PlotView::set_y_tick_format(const QString& format) {
    auto linear = printf_ticker(format, false);
    if (linear.isNull()) return false;
    y_linear_ticker_ = linear;
    y_log_ticker_ = printf_ticker(format, true);
    const bool log = canvas_->yAxis->scaleType() == QCPAxis::stLogarithmic;
    canvas_->yAxis->setTicker(log ? y_log_ticker_ : y_linear_ticker_);
    // Without "b" the labels are drawn as written, not re-typeset as powers of ten.
    canvas_->yAxis->setNumberFormat(QStringLiteral("g"));
    return true;
}

void PlotView::set_y_lower_limit(std::optional<double> lower) {
    y_lower_ = lower;
    needs_autoscale_ = true;
}

void PlotView::set_log_y_decades(double decades) {
    log_y_decades_ = decades;
    needs_autoscale_ = true;
}

void PlotView::draw() {
    if (needs_autoscale_) {
        autoscale();
        history_.assign(1, view());
        history_pos_ = 0;
        needs_autoscale_ = false;
    }
    canvas_->replot();
}

void PlotView::refit() {
    needs_autoscale_ = true;
    draw();
}

QSize PlotView::sizeHint() const {
    QSize size = static_cast<const QWidget*>(canvas_)->sizeHint();
    if (toolbar_ != nullptr) size.rheight() += toolbar_->sizeHint().height();
    return size;
}

PlotViewRange PlotView::view() const {
    return {canvas_->xAxis->range(), canvas_->yAxis->range(),
            has_right_axis() ? canvas_->yAxis2->range() : QCPRange()};
}

void PlotView::apply_view(const PlotViewRange& v) {
    // A view kept from a linear axis may reach zero or below, which a logarithmic axis cannot
    // show: its lower end then comes from the positive data.
    const auto fitted = [this](QCPRange range, const QCPAxis* axis) {
        if (axis->scaleType() != QCPAxis::stLogarithmic || range.lower > 0.0) return range;
        const auto positive = positive_range(axis);
        if (!positive) return range;
        return range.upper > positive->lower ? QCPRange(positive->lower, range.upper) : *positive;
    };
    canvas_->xAxis->setRange(fitted(v.x, canvas_->xAxis));
    canvas_->yAxis->setRange(fitted(v.y, canvas_->yAxis));
    if (has_right_axis()) canvas_->yAxis2->setRange(fitted(v.y2, canvas_->yAxis2));
    canvas_->replot();
}

void PlotView::set_view(const PlotViewRange& v) {
    apply_view(v);
    push_view_if_changed();
}

void PlotView::push_view_if_changed() {
    if (history_.empty()) {
        history_.assign(1, view());
        history_pos_ = 0;
        return;
    }
    if (view() == history_[history_pos_]) return;
    history_.resize(history_pos_ + 1);  // a new view drops the views ahead of it
    history_.push_back(view());
    history_pos_ = history_.size() - 1;
}

void PlotView::home() {
    if (history_.empty()) return;
    history_pos_ = 0;
    apply_view(history_.front());
}

void PlotView::back() {
    if (history_pos_ == 0) return;
    --history_pos_;
    apply_view(history_[history_pos_]);
}

void PlotView::forward() {
    if (history_pos_ + 1 >= history_.size()) return;
    ++history_pos_;
    apply_view(history_[history_pos_]);
}

void PlotView::update_mode() {
    const bool pan = action(NavCommand::pan)->isChecked();
    const bool zoom = action(NavCommand::zoom)->isChecked();
    canvas_->setInteraction(QCP::iRangeDrag, pan);
    canvas_->setSelectionRectMode(zoom ? QCP::srmZoom : QCP::srmNone);
    canvas_->setCursor(pan ? Qt::OpenHandCursor : zoom ? Qt::CrossCursor : Qt::ArrowCursor);
    if (message_ != nullptr) message_->setText(mode_text());
}

QString PlotView::mode_text() const {
    if (action(NavCommand::pan)->isChecked()) return tr("pan");
    if (action(NavCommand::zoom)->isChecked()) return tr("zoom rect");
    return {};
}

void PlotView::toggle_grid() {
    show_grid(!grid_shown());
}

void PlotView::show_cursor(const QPointF& position) {
    if (message_ == nullptr) return;
    if (!canvas_->axisRect()->rect().contains(position.toPoint())) {
        message_->setText(mode_text());
        return;
    }
    const double x = canvas_->xAxis->pixelToCoord(position.x());
    const double y = canvas_->yAxis->pixelToCoord(position.y());
    message_->setText(QStringLiteral("x=%1 y=%2").arg(coordinate_text(x), coordinate_text(y)));
}

QAction* PlotView::binding_for(const QKeyEvent& event) const {
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
    for (QAction* a : actions_) {
        if (a->shortcuts().contains(pressed)) return a;
    }
    return nullptr;
}

bool PlotView::handle_key(QKeyEvent* event) {
    QAction* bound = binding_for(*event);
    if (bound == nullptr || !bound->isEnabled()) return false;
    event->accept();
    bound->trigger();
    return true;
}

void PlotView::set_key_press_handler(std::function<void(QKeyEvent*)> handler) {
    key_press_handler_ = std::move(handler);
    if (toolbar_ == nullptr) {
        canvas_->setFocusPolicy(key_press_handler_ ? Qt::StrongFocus : Qt::NoFocus);
    }
}

bool PlotView::keys_enabled() const {
    return toolbar_ != nullptr || key_press_handler_ != nullptr;
}

void PlotView::wheel(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0.0) {
            const double factor = std::pow(kWheelZoom, notches);
            const QPointF at = event->position();
            canvas_->xAxis->scaleRange(factor, canvas_->xAxis->pixelToCoord(at.x()));
            for (QCPAxis* axis : {canvas_->yAxis, canvas_->yAxis2}) {
                if (axis == canvas_->yAxis2 && !has_right_axis()) continue;
                axis->scaleRange(factor, axis->pixelToCoord(at.y()));
            }
            canvas_->replot();
            push_view_if_changed();
        }
        event->accept();
        return;
    }
    // The plain wheel is the window's. Qt hands a wheel event that a widget leaves to its
    // parents, but not one that a program sends, so the view hands it up itself: a window that
    // scrolls its contents then scrolls over the plot as it does elsewhere.
    for (QWidget* w = this; w != nullptr; w = w->parentWidget()) {
        QWheelEvent up(w->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                       event->pixelDelta(), event->angleDelta(), event->buttons(),
                       event->modifiers(), event->phase(), event->inverted(), event->source());
        up.ignore();
        QCoreApplication::sendEvent(w, &up);
        if (up.isAccepted()) {
            event->accept();
            return;
        }
        if (w->isWindow()) break;
    }
    event->ignore();
}

bool PlotView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && event->type() == QEvent::Wheel) {
        // Never QCustomPlot's: it would take every turn of the wheel and do nothing with it.
        wheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (watched != canvas_ || !keys_enabled()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Bound keys come to the plot as key presses, so that a handler sees them first.
            if (binding_for(*static_cast<QKeyEvent*>(event)) != nullptr) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key_press_handler_) {
                key_press_handler_(key);
            } else {
                handle_key(key);
            }
            return true;
        }
        case QEvent::Enter:
            // As in plotting tools: the keys go to the plot under the mouse.
            if (window()->isActiveWindow()) canvas_->setFocus(Qt::MouseFocusReason);
            break;
        case QEvent::Leave:
            if (message_ != nullptr) message_->setText(mode_text());
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kelvarin
