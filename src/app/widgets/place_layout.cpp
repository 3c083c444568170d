// Tk-style placement layout.
#include "app/widgets/place_layout.hpp"

#include <QWidget>
#include <QWidgetItem>

#include <cmath>

namespace kelvarin {

PlaceLayout::PlaceLayout(QWidget* parent, QSize natural_size)
    : QLayout(parent), natural_size_(natural_size) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

PlaceLayout::~PlaceLayout() {
    for (auto& entry : entries_) delete entry.item;
}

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

void PlaceLayout::addItem(QLayoutItem* item) {
    entries_.append({item, Place{}});
}

QLayoutItem* PlaceLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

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

QSize PlaceLayout::minimumSize() const {
    return {0, 0};
}

void PlaceLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    for (const auto& entry : entries_) {
        const QSize hint =
            entry.item->widget() ? entry.item->widget()->sizeHint() : entry.item->sizeHint();
        entry.item->widget()
            ? entry.item->widget()->setGeometry(geometry_for(entry.place, hint, rect))
            : entry.item->setGeometry(geometry_for(entry.place, hint, rect));
    }
}

PlaceLayout* place_layout(QWidget* parent, QSize natural_size) {
    if (auto* existing = dynamic_cast<PlaceLayout*>(parent->layout())) return existing;
    return new PlaceLayout(parent, natural_size);
}

}  // namespace kelvarin
