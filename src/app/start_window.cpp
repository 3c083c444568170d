// Start window.
#include "app/start_window.hpp"

#include <QCloseEvent>
#include <QFrame>

#include "app/planar_input_window.hpp"
#include "app/spherical_input_window.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/screen_fit.hpp"
#include "app/window_titles.hpp"

namespace kelvarin {

namespace {

void paint(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
}

/// A white, borderless 68 × 20 px frame holding one white "Click here" button.
QPushButton* click_here(QWidget* window, double relx, double rely) {
    auto* frame = place(new QFrame, window, {relx, rely, {}, {}, 68, 20});
    paint(frame, QPalette::Window, Qt::white);
    auto* button =
        place(new QPushButton(QStringLiteral("Click here")), frame, {0.5, 0, 1, 1, {}, {}});
    paint(button, QPalette::Button, Qt::white);
    return button;
}

}  // namespace

StartWindow::StartWindow(AppContext& context) : context_(context) {
    setWindowTitle(QStringLiteral("Kelvarin v1.1"));
    // On a smaller screen the window and its picture scale down together, so that the buttons
    // stay under the picture's panels; below half its size the picture no longer shrinks but
    // scrolls.
    place_layout(this, QSize(WIDTH, HEIGHT))->set_minimum_content_size(QSize(WIDTH, HEIGHT) / 2);
    fit_to_screen(this, QSize(WIDTH, HEIGHT), true);
    paint(this, QPalette::Window, Qt::black);

    place(new ScaledPicture(context.pictures.background_image), this, {0.5, 0, 1, 1, {}, {}});

    planar_button_ = click_here(this, 0.1, 0.495);
    spherical_button_ = click_here(this, 0.86, 0.495);
    connect(planar_button_, &QPushButton::clicked, this, [this] { linear_window(); });
    connect(spherical_button_, &QPushButton::clicked, this, [this] { spherical_window(); });
}

PlanarInputWindow* StartWindow::linear_window() {
    auto* window = new PlanarInputWindow(context_, this);
    window->setWindowTitle(input_window_title(WindowKind::planar, ++planar_opened_));
    window->show();
    return window;
}

SphericalInputWindow* StartWindow::spherical_window() {
    auto* window = new SphericalInputWindow(context_, this);
    window->setWindowTitle(input_window_title(WindowKind::spherical, ++spherical_opened_));
    window->show();
    return window;
}

}  // namespace kelvarin

namespace kelvarin {

void StartWindow::closeEvent(QCloseEvent* event) {
    // The other windows belong to this one and go with it, even while the event loop runs on.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow()) child->close();
    QWidget::closeEvent(event);
}

}  // namespace kelvarin
