// Tk-style placement layout.
#include "app/widgets/place_layout.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <cmath>

namespace kelvarin {

// With no margins or spacing, the fractions of a Place refer to the whole rectangle the layout is
// given.
PlaceLayout::PlaceLayout(QWidget* parent, QSize natural_size)
    : QLayout(parent), natural_size_(natural_size) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// Only the item wrappers are deleted; the widgets remain children of the parent.
PlaceLayout::~PlaceLayout() {
    for (auto& entry : entries_) delete entry.item;
}

// Raising makes each new widget lie above every earlier one. When the parent is already visible,
// the layout is applied at once so the new widget appears in its place immediately.
void PlaceLayout::place(QWidget* widget, const Place& p) {
    if (widget->parentWidget() != parentWidget()) widget->setParent(parentWidget());
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), p});
    widget->raise();
    widget->show();
    invalidate();
    if (auto* parent = parentWidget(); parent != nullptr && parent->isVisible()) {
        setGeometry(parent->contentsRect());
    }
}

// Relative and pixel sizes add up; an unset dimension keeps the hint. For example, {0.5, 0.22,
// 0.65, 0.88} in a 1080 × 860 area at the origin gives w = 702, h = lround(756.8) = 757, centre x
// = 540 and top = lround(189.2) = 189, so the rectangle is (189, 189, 702, 757).
QRect PlaceLayout::geometry_for(const Place& p, QSize hint, const QRect& area) {
    const double W = area.width();
    const double H = area.height();
    int w = hint.width();
    int h = hint.height();
    if (p.relwidth || p.width) {
        w = static_cast<int>(std::lround(p.relwidth.value_or(0.0) * W)) + p.width.value_or(0);
    }
    if (p.relheight || p.height) {
        h = static_cast<int>(std::lround(p.relheight.value_or(0.0) * H)) + p.height.value_or(0);
    }
    const int cx = area.x() + static_cast<int>(std::lround(p.relx * W));
    const int top = area.y() + static_cast<int>(std::lround(p.rely * H));
    return {cx - w / 2, top, w, h};
}

// Items added through QLayout's own interface get a default Place: natural size, top-centre at the
// area's top-left corner.
void PlaceLayout::addItem(QLayoutItem* item) {
    entries_.append({item, Place{}});
}

QLayoutItem* PlaceLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

// The caller takes ownership of the returned item.
QLayoutItem* PlaceLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    return entries_.takeAt(index).item;
}

int PlaceLayout::count() const {
    return static_cast<int>(entries_.size());
}

QSize PlaceLayout::sizeHint() const {
    return natural_size_;
}

// A zero minimum lets the parent shrink freely; below the minimum content size, the scroll bars
// take over.
QSize PlaceLayout::minimumSize() const {
    return {0, 0};
}

// The bars and the corner are made once, on the first non-empty size and only when the layout has
// a parent, and they stay hidden until content_area needs them. Any scroll movement lays out
// again, which shifts the widgets.
void PlaceLayout::set_minimum_content_size(QSize size) {
    minimum_content_ = size;
    if (!size.isEmpty() && h_bar_ == nullptr && parentWidget() != nullptr) {
        QWidget* parent = parentWidget();
        h_bar_ = new QScrollBar(Qt::Horizontal, parent);
        v_bar_ = new QScrollBar(Qt::Vertical, parent);
        corner_ = new QWidget(parent);
        corner_->setAutoFillBackground(true);
        for (QWidget* w : {static_cast<QWidget*>(h_bar_), static_cast<QWidget*>(v_bar_), corner_}) {
            w->setObjectName(w == corner_ ? QStringLiteral("scroll_corner")
                                          : QStringLiteral("content_scroll_bar"));
            w->hide();
        }
        const auto relayout = [this] {
            if (QWidget* p = parentWidget()) setGeometry(p->contentsRect());
        };
        connect(h_bar_, &QScrollBar::valueChanged, this, relayout);
        connect(v_bar_, &QScrollBar::valueChanged, this, relayout);
        // Wheel turns that no child takes scroll the content.
        parent->installEventFilter(this);
    }
    invalidate();
}

// Needing one bar can force the other. For example, with rect 800 × 860, minimum 900 × 860 and a
// 16 px extent: need_h holds, 860 − 16 < 860 forces need_v, the view becomes 784 × 844 and the
// content 900 × 860, so the bars range 0..116 and 0..16.
QRect PlaceLayout::content_area(const QRect& rect) {
    if (minimum_content_.isEmpty() || h_bar_ == nullptr) return rect;
    const int extent = parentWidget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool need_h = rect.width() < minimum_content_.width();
    bool need_v = rect.height() < minimum_content_.height();
    // A bar along one edge takes room from the other direction.
    need_v = need_v || (need_h && rect.height() - extent < minimum_content_.height());
    need_h = need_h || (need_v && rect.width() - extent < minimum_content_.width());
    const QRect view(rect.topLeft(), QSize(rect.width() - (need_v ? extent : 0),
                                           rect.height() - (need_h ? extent : 0)));
    const QSize content = view.size().expandedTo(minimum_content_);
    // Blocking signals stops a range change that clamps the value from triggering a relayout in
    // the middle of this one.
    const auto set_up = [](QScrollBar* bar, bool needed, int hidden, int page) {
        const QSignalBlocker quiet(bar);
        bar->setRange(0, needed ? hidden : 0);
        bar->setPageStep(page);
        bar->setSingleStep(20);
        bar->setVisible(needed);
        if (needed) bar->raise();
    };
    set_up(h_bar_, need_h, content.width() - view.width(), view.width());
    set_up(v_bar_, need_v, content.height() - view.height(), view.height());
    h_bar_->setGeometry(view.left(), view.bottom() + 1, view.width(), extent);
    v_bar_->setGeometry(view.right() + 1, view.top(), extent, view.height());
    corner_->setGeometry(view.right() + 1, view.bottom() + 1, extent, extent);
    corner_->setVisible(need_h && need_v);
    if (corner_->isVisible()) corner_->raise();
    // The content starts up and to the left of the view by the scroll values, so scrolling moves
    // the widgets the other way.
    return {view.topLeft() - QPoint(h_bar_->value(), v_bar_->value()), content};
}

// A wheel event that reaches the parent goes to the vertical bar if it is shown, otherwise to the
// horizontal one, and the bar's handling decides whether the event is consumed.
bool PlaceLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == parentWidget()) {
        QScrollBar* bar = v_bar_ != nullptr && v_bar_->isVisible()   ? v_bar_
                          : h_bar_ != nullptr && h_bar_->isVisible() ? h_bar_
                                                                     : nullptr;
        if (bar != nullptr) return QCoreApplication::sendEvent(bar, event);
    }
    return QLayout::eventFilter(watched, event);
}

// Each entry is placed inside the content area, which may be larger than rect and offset by
// scrolling. A widget's own size hint serves as its natural size.
void PlaceLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = content_area(rect);
    for (const auto& entry : entries_) {
        const QSize hint =
            entry.item->widget() ? entry.item->widget()->sizeHint() : entry.item->sizeHint();
        entry.item->widget()
            ? entry.item->widget()->setGeometry(geometry_for(entry.place, hint, area))
            : entry.item->setGeometry(geometry_for(entry.place, hint, area));
    }
}

// An existing PlaceLayout is reused as it is, so natural_size only matters when this call creates
// the layout.
PlaceLayout* place_layout(QWidget* parent, QSize natural_size) {
    if (auto* existing = dynamic_cast<PlaceLayout*>(parent->layout())) return existing;
    return new PlaceLayout(parent, natural_size);
}

}  // namespace kelvarin
