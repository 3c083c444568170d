// Line chart with navigation toolbar, view history, cursor read-out and key bindings.
#include "app/widgets/plot_view.hpp"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "app/widgets/error_band.hpp"
#include "inventory/dialogs.hpp"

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

/// Tick labels written by a printf conversion, on top of a linear or logarithmic ticker. Linear
/// steps are 1, 2 or 5 × 10ⁿ, which a short conversion such as "%1.0e" can write exactly
/// (QCustomPlot's readable steps include 2.5 × 10ⁿ); where the format still cannot tell the
/// ticks apart, every label gets the digits it needs (printf_tick_labels).
template <class Base>
class PrintfTicker final : public Base {
  public:
    explicit PrintfTicker(QString format) : format_(std::move(format)) {}

  protected:
    double getTickStep(const QCPRange& range) override {
        if constexpr (!std::is_same_v<Base, QCPAxisTicker>) return Base::getTickStep(range);
        const double exact = range.size() / (this->tickCount() + 1e-10);
        double magnitude = 1.0;
        const double mantissa = this->getMantissa(exact, &magnitude);
        const double step = mantissa < 1.5   ? 1.0
                            : mantissa < 3.5 ? 2.0
                            : mantissa < 7.5 ? 5.0
                                             : 10.0;
        return step * magnitude;
    }

    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar format_char, int precision) override {
        if (auto labels = printf_tick_labels(format_, ticks)) return *labels;
        return Base::createLabelVector(ticks, locale, format_char, precision);
    }

  private:
    QString format_;
};

QPixmap blank_icon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void draw_arrow_head(QPainter& p, QPointF tip, QPointF direction) {
    const QPointF normal(-direction.y(), direction.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - 5 * direction + 4 * normal);
    head.lineTo(tip - 5 * direction - 4 * normal);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// Simple line drawings, so that the toolbar looks the same under every style.
QIcon nav_icon(NavCommand command) {
    QPixmap pixmap = blank_icon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (command) {
        case NavCommand::home:
            p.drawPolyline(QPolygonF{{QPointF(3, 12), QPointF(12, 3), QPointF(21, 12)}});
            p.drawPolyline(
                QPolygonF{{QPointF(6, 10), QPointF(6, 21), QPointF(18, 21), QPointF(18, 10)}});
            p.drawRect(QRectF(10, 14, 4, 7));
            break;
        case NavCommand::back:
            p.drawLine(QPointF(20, 12), QPointF(8, 12));
            draw_arrow_head(p, {3, 12}, {-1, 0});
            break;
        case NavCommand::forward:
            p.drawLine(QPointF(4, 12), QPointF(16, 12));
            draw_arrow_head(p, {21, 12}, {1, 0});
            break;
        case NavCommand::pan:
            p.drawLine(QPointF(12, 6), QPointF(12, 18));
            p.drawLine(QPointF(6, 12), QPointF(18, 12));
            draw_arrow_head(p, {12, 2}, {0, -1});
            draw_arrow_head(p, {12, 22}, {0, 1});
            draw_arrow_head(p, {2, 12}, {-1, 0});
            draw_arrow_head(p, {22, 12}, {1, 0});
            break;
        case NavCommand::zoom:
            p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
            p.setPen(QPen(QColor(40, 40, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            break;
        case NavCommand::save:
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
            p.drawRect(QRectF(7, 3, 10, 6));
            p.drawRect(QRectF(6, 13, 12, 8));
            break;
        case NavCommand::grid:
            p.drawRect(QRectF(3, 3, 18, 18));
            p.setPen(QPen(QColor(40, 40, 40), 1.0));
            for (const double at : {9.0, 15.0}) {
                p.drawLine(QPointF(at, 3), QPointF(at, 21));
                p.drawLine(QPointF(3, at), QPointF(21, at));
            }
            break;
        case NavCommand::log_y:
        case NavCommand::log_x: {
            // An axis with the ticks of one decade, crowding towards its top (y) or its right
            // end (x), as a logarithmic scale draws them.
            const bool y = command == NavCommand::log_y;
            const auto at = [y](double along, double across) {
                return y ? QPointF(4 + across, 21 - along) : QPointF(3 + along, 20 - across);
            };
            p.drawLine(at(0, 0), at(18, 0));
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            for (int k = 1; k <= 10; ++k) {
                const double along = 18.0 * std::log10(k);
                const double length = k == 1 || k == 10 ? 8.0 : 4.5;
                p.drawLine(at(along, 0), at(along, length));
            }
            break;
        }
        case NavCommand::bands:
            return QIcon();  // its button shows its text
    }
    return QIcon(pixmap);
}

struct ActionInfo {
    NavCommand command;
    const char* text;
    const char* tip;
    std::array<const char*, 3> keys;
    bool checkable;
};

// The keys of each command; the first of each list is shown in the tool tip.
constexpr std::array<ActionInfo, 10> kActionInfos = {{
    {NavCommand::home, "Home", "Reset original view", {"H", "R", "Home"}, false},
    {NavCommand::back, "Back", "Back to previous view", {"C", "Left", "Backspace"}, false},
    {NavCommand::forward, "Forward", "Forward to next view", {"V", "Right", nullptr}, false},
    {NavCommand::pan, "Pan", "Left button pans", {"P", nullptr, nullptr}, true},
    {NavCommand::zoom, "Zoom", "Zoom to rectangle", {"O", nullptr, nullptr}, true},
    {NavCommand::save, "Save", "Save the figure", {"S", "Ctrl+S", nullptr}, false},
    {NavCommand::grid, "Grid", "Toggle the grid", {"G", nullptr, nullptr}, false},
    {NavCommand::log_y, "Log y", "Toggle a logarithmic y axis", {"L", nullptr, nullptr}, true},
    {NavCommand::log_x, "Log x", "Toggle a logarithmic x axis", {"K", nullptr, nullptr}, true},
    {NavCommand::bands,
     "± 2σ",
     "Show or hide the bands of ± 2 standard errors",
     {"E", nullptr, nullptr},
     true},
}};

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
    canvas_->setBackground(Qt::white);
    canvas_->axisRect()->setupFullAxesBox(true);
    canvas_->xAxis2->setTicks(false);
    canvas_->yAxis2->setTicks(false);
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    canvas_->legend->setVisible(false);
    canvas_->legend->setBorderPen(QPen(QColor(204, 204, 204)));
    y_linear_ticker_ = canvas_->yAxis->ticker();
    x_linear_ticker_ = canvas_->xAxis->ticker();
    y_log_ticker_ = QSharedPointer<QCPAxisTickerLog>::create();
    x_log_ticker_ = QSharedPointer<QCPAxisTickerLog>::create();
    y2_linear_ticker_ = canvas_->yAxis2->ticker();
    y2_log_ticker_ = QSharedPointer<QCPAxisTickerLog>::create();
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

void PlotView::create_actions() {
    for (const ActionInfo& info : kActionInfos) {
        auto* action = new QAction(nav_icon(info.command), tr(info.text), this);
        QList<QKeySequence> keys;
        for (const char* key : info.keys) {
            if (key != nullptr) keys.append(QKeySequence(QString::fromLatin1(key)));
        }
        action->setShortcuts(keys);
        // Keys act only while the focus is on this plot (or its toolbar), never window-wide.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            tr(info.tip), keys.first().toString(QKeySequence::NativeText).toLower()));
        action->setCheckable(info.checkable);
        actions_.push_back(action);
    }
    connect(action(NavCommand::home), &QAction::triggered, this, &PlotView::home);
    connect(action(NavCommand::back), &QAction::triggered, this, &PlotView::back);
    connect(action(NavCommand::forward), &QAction::triggered, this, &PlotView::forward);
    connect(action(NavCommand::save), &QAction::triggered, this, &PlotView::save_figure);
    connect(action(NavCommand::grid), &QAction::triggered, this, &PlotView::toggle_grid);
    connect(action(NavCommand::log_y), &QAction::triggered, this,
            [this] { toggle_log(canvas_->yAxis, NavCommand::log_y); });
    connect(action(NavCommand::log_x), &QAction::triggered, this,
            [this] { toggle_log(canvas_->xAxis, NavCommand::log_x); });
    action(NavCommand::bands)->setChecked(true);
    connect(action(NavCommand::bands), &QAction::toggled, this, &PlotView::show_bands);
    // Pan and zoom are modes: at most one is on, and pressing the one that is on turns it off.
    connect(action(NavCommand::pan), &QAction::toggled, this, [this](bool on) {
        if (on) action(NavCommand::zoom)->setChecked(false);
        update_mode();
    });
    connect(action(NavCommand::zoom), &QAction::toggled, this, [this](bool on) {
        if (on) action(NavCommand::pan)->setChecked(false);
        update_mode();
    });
}

void PlotView::create_toolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("navigation_toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // Tight, so that every button and the read-out fit under a plot a third of a window wide.
    toolbar_->layout()->setSpacing(1);
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->setAutoFillBackground(true);
    toolbar_->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; }"
                       "QToolButton { background: white; border: none; padding: 2px; }"
                       "QToolButton:hover { background: #e8e8e8; }"
                       "QToolButton:checked { background: #d0d0d0; }"));
    for (NavCommand command : {NavCommand::home, NavCommand::back, NavCommand::forward}) {
        toolbar_->addAction(action(command));
    }
    toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::pan));
    toolbar_->addAction(action(NavCommand::zoom));
    toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::save));
    toolbar_->addSeparator();
    for (NavCommand command : {NavCommand::grid, NavCommand::log_y, NavCommand::log_x}) {
        toolbar_->addAction(action(command));
    }
    bands_separator_ = toolbar_->addSeparator();
    toolbar_->addAction(action(NavCommand::bands));
    if (auto* button =
            qobject_cast<QToolButton*>(toolbar_->widgetForAction(action(NavCommand::bands)))) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setObjectName(QStringLiteral("bands_button"));
    }
    // The commands without a button still need the view as a place for their keys.
    for (QAction* a : actions_) addAction(a);

    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setStyleSheet(QStringLiteral("background: white;"));
    toolbar_->addWidget(spacer);
    message_ = new QLabel(toolbar_);
    message_->setObjectName(QStringLiteral("navigation_message"));
    message_->setStyleSheet(QStringLiteral("background: white; padding-right: 16px;"));
    message_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a read-out such as "x=12.3 y=4.5e-09" without the toolbar changing as it does.
    message_->setMinimumWidth(130);
    toolbar_->addWidget(message_);
    // Buttons never take the focus away from the plot, where the keys act.
    for (QWidget* child : toolbar_->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

QAction* PlotView::action(NavCommand command) const {
    return actions_.at(static_cast<std::size_t>(command));
}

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
    QPen pen(colour, width_pt * dpi_ / 72.0, style);
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setPen(pen);
        axis->grid()->setSubGridPen(pen);
        axis->grid()->setSubGridVisible(minor);
        axis->grid()->setVisible(true);
    }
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

void PlotView::set_bands_button_visible(bool visible) {
    if (toolbar_ == nullptr) return;
    // The key stays: the view's key handling triggers the action whether it shows or not.
    action(NavCommand::bands)->setVisible(visible);
    bands_separator_->setVisible(visible);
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
    if (!printf_number(format, 0.0)) return false;
    y_linear_ticker_ = QSharedPointer<PrintfTicker<QCPAxisTicker>>::create(format);
    y_log_ticker_ = QSharedPointer<PrintfTicker<QCPAxisTickerLog>>::create(format);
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

void PlotView::draw() {
    if (needs_autoscale_) {
        autoscale();
        history_.assign(1, view());
        history_pos_ = 0;
        needs_autoscale_ = false;
    }
    canvas_->replot();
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
    for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis}) {
        axis->grid()->setVisible(!axis->grid()->visible());
    }
    canvas_->replot();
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

QString PlotView::image_name() const {
    QString name = title_ != nullptr ? title_->text().trimmed() : QString();
    if (name.isEmpty()) name = QStringLiteral("plot");
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QStringLiteral(".png");
}

void PlotView::save_figure() {
    const QString title = title_ != nullptr ? title_->text().trimmed() : QString();
    const QString dialog_title =
        title.isEmpty() ? QStringLiteral("Save the plot as an image")
                        : QString::fromUtf8("Save the plot “%1” as an image").arg(title);
    const auto path =
        dialogs_.save_file_name(dialog_title.toStdString(), image_name().toStdString());
    if (!path) return;
    save_image(QString::fromStdString(*path));
}

bool PlotView::save_image(const QString& path) {
    QString file = path;
    QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix.isEmpty()) {
        file += QStringLiteral(".png");
        suffix = QStringLiteral("png");
    }
    const QSize size =
        canvas_->isVisible() ? canvas_->size() : static_cast<const QWidget*>(canvas_)->sizeHint();
    const int w = size.width();
    const int h = size.height();
    bool ok = false;
    if (suffix == QLatin1String("png")) {
        ok = canvas_->savePng(file, w, h);
    } else if (suffix == QLatin1String("pdf")) {
        ok = canvas_->savePdf(file, w, h);
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        ok = canvas_->saveJpg(file, w, h);
    } else if (suffix == QLatin1String("bmp")) {
        ok = canvas_->saveBmp(file, w, h);
    } else {
        dialogs_.error(kSaveFailedTitle,
                       QStringLiteral("Cannot save the figure as \"%1\": the image type \".%2\" "
                                      "is not supported; use .png, .pdf, .jpg or .bmp.")
                           .arg(file, suffix)
                           .toStdString());
        return false;
    }
    if (!ok) {
        dialogs_.error(
            kSaveFailedTitle,
            QStringLiteral("Could not write the figure to \"%1\".").arg(file).toStdString());
    }
    return ok;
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

bool PlotView::eventFilter(QObject* watched, QEvent* event) {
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
