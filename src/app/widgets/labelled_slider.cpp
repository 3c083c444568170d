// Labelled horizontal slider.
#include "app/widgets/labelled_slider.hpp"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cassert>

namespace kelvarin {

namespace {

// tick_band reserves this length plus one text line under the groove.
constexpr int kTickLength = 4;  // pixels of the tick mark under the groove

/// A QSlider that tells where its groove and handle are, which the labels need.
class Groove : public QSlider {
  public:
    using QSlider::QSlider;

    // initStyleOption is protected in QSlider, which is why this subclass exists. The rectangle
    // comes from the current style, in the slider's own coordinates.
    QRect sub_rect(QStyle::SubControl control) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }
};

}  // namespace

// The page step equals tick_interval, so a page key moves one tick. Ticks run from `from` in steps
// that do not pass `to`, so `to` gets a label only when to − from is a multiple of the interval.
// For example, (1, 100, 99, 1) labels 1 and 100, and (0, 1000, 200, 500) labels 0, 200, …, 1000.
LabelledSlider::LabelledSlider(int from, int to, int tick_interval, int initial, QWidget* parent)
    : QWidget(parent), slider_(new Groove(Qt::Horizontal, this)) {
    assert(tick_interval > 0 && from <= to);
    slider_->setRange(from, to);
    slider_->setSingleStep(1);
    slider_->setPageStep(tick_interval);
    slider_->setValue(std::clamp(initial, from, to));
    for (int v = from; v <= to; v += tick_interval) ticks_.push_back(v);

    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    setPalette(white);
    // Keyboard focus goes to the inner slider. Each value change repaints this widget, so the
    // value above the handle follows it.
    setFocusProxy(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this] { update(); });
}

int LabelledSlider::value_band() const {
    return fontMetrics().height() + 2;
}

int LabelledSlider::tick_band() const {
    return kTickLength + fontMetrics().height() + 2;
}

// At least 200 px wide, and exactly tall enough for the value line, the groove and the tick
// labels.
QSize LabelledSlider::sizeHint() const {
    const QSize groove = slider_->sizeHint();
    return {std::max(groove.width(), 200), value_band() + groove.height() + tick_band()};
}

QSize LabelledSlider::minimumSizeHint() const {
    return {slider_->minimumSizeHint().width(), sizeHint().height()};
}

// The margin is half the width of the maximum's label. For example, if "1000" is 28 px wide, the
// groove starts 14 px in and is width − 28 px wide.
void LabelledSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Room at the ends so that the end labels stay whole when the handle is at an end.
    const int margin = fontMetrics().horizontalAdvance(QString::number(slider_->maximum())) / 2;
    slider_->setGeometry(margin, value_band(), std::max(0, width() - 2 * margin),
                         slider_->sizeHint().height());
}

// The handle's left edge travels over the groove width minus the handle width, and the value is
// mapped into that span. For example, a 200 px groove, a 20 px handle, a 0–100 range and v = 50
// give along = 90, so the centre lies at the slider's x + groove x + 100.
int LabelledSlider::x_of(int v) const {
    const auto* groove = static_cast<const Groove*>(slider_);
    const QRect track = groove->sub_rect(QStyle::SC_SliderGroove);
    const QRect handle = groove->sub_rect(QStyle::SC_SliderHandle);
    const int span = std::max(0, track.width() - handle.width());
    const int along = QStyle::sliderPositionFromValue(slider_->minimum(), slider_->maximum(), v,
                                                      span, slider_->invertedAppearance());
    return slider_->x() + track.x() + along + handle.width() / 2;
}

// The value label is centred over the handle but clamped inside the widget. Ticks start one pixel
// below the groove, because QRect::bottom is inclusive. Each label is centred on its tick and
// clamped as well, with max(0, …) keeping the bounds ordered when a label is wider than the
// widget.
void LabelledSlider::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();

    const QString shown = QString::number(value());
    const int value_width = metrics.horizontalAdvance(shown);
    const int vx = std::clamp(x_of(value()) - value_width / 2, 0, width() - value_width);
    painter.drawText(QRect(vx, 0, value_width, value_band()), Qt::AlignCenter, shown);

    const int groove_bottom = slider_->geometry().bottom() + 1;
    for (const int v : ticks_) {
        const int x = x_of(v);
        painter.drawLine(x, groove_bottom, x, groove_bottom + kTickLength - 1);
        const QString label = QString::number(v);
        const int w = metrics.horizontalAdvance(label);
        const int lx = std::clamp(x - w / 2, 0, std::max(0, width() - w));
        painter.drawText(QRect(lx, groove_bottom + kTickLength, w, metrics.height()),
                         Qt::AlignCenter, label);
    }
}

}  // namespace kelvarin
