// Fitting windows to small screens.
#include "app/widgets/screen_fit.hpp"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace kelvarin {

// Where the window does not fit, for example natural 1000×800 in an available 800×800, keep_aspect
// takes the smaller factor min(0.8, 1.0) and gives 800×640, while without it each side is cut on
// its own to 800×800.
QSize fitted_size(QSize natural, QSize available, bool keep_aspect) {
    if (natural.width() <= available.width() && natural.height() <= available.height()) {
        return natural;
    }
    if (!keep_aspect) return natural.boundedTo(available);
    const double scale = std::min(static_cast<double>(available.width()) / natural.width(),
                                  static_cast<double>(available.height()) / natural.height());
    // Flooring keeps the scaled size from ever rounding up past the available area.
    return {static_cast<int>(std::floor(natural.width() * scale)),
            static_cast<int>(std::floor(natural.height() * scale))};
}

void fit_to_screen(QWidget* window, QSize natural, bool keep_aspect) {
    const QScreen* screen = window->screen();
    // With no screen to measure, the window opens at its natural size, unfitted.
    if (screen == nullptr) {
        window->resize(natural);
        return;
    }
    const QSize available = screen->availableGeometry().size() - kWindowFrameAllowance;
    fit_to_area(window, natural, keep_aspect, available);
}

void fit_to_area(QWidget* window, QSize natural, bool keep_aspect, QSize available) {
    // An area made empty or negative by taking off the frame allowance is raised to 1×1, so that
    // the fitted size never goes negative.
    window->resize(fitted_size(natural, available.expandedTo(QSize(1, 1)), keep_aspect));
}

ScaledPicture::ScaledPicture(const QPixmap& pixmap, QWidget* parent)
    : QWidget(parent), pixmap_(pixmap) {}

void ScaledPicture::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    // At exactly its own size the picture is copied as it is, with no smooth scaling.
    if (size() == pixmap_.size()) {
        painter.drawPixmap(0, 0, pixmap_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), pixmap_);
}

}  // namespace kelvarin
