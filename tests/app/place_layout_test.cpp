#include "app/widgets/place_layout.hpp"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

TEST(PlaceLayout, PutsTopCentreAtRelativePositionWithRelativeOrPixelSize) {
    const QRect area(0, 0, 830, 860);
    // The planar input window's lower panel: 0.65 × 0.72 of the window, top-centre at (0.5, 0.22).
    const QRect panel = PlaceLayout::geometry_for({0.5, 0.22, 0.65, 0.72, {}, {}}, {}, area);
    EXPECT_EQ(panel.top(), 189);
    EXPECT_EQ(panel.top() + panel.height(), 808);
    EXPECT_EQ(panel.left() + panel.width() / 2, 415);
    // Pixel width, natural height.
    const QRect menu = PlaceLayout::geometry_for({0.1, 0.08, {}, {}, 100, {}}, QSize(60, 24),
                                                 QRect(0, 0, 540, 619));
    EXPECT_EQ(menu.width(), 100);
    EXPECT_EQ(menu.height(), 24);
    EXPECT_EQ(menu.left(), 54 - 50);
    // Neither size given: the natural size, centred on relx.
    const QRect natural =
        PlaceLayout::geometry_for({0.5, 0.5, {}, {}, {}, {}}, QSize(40, 20), area);
    EXPECT_EQ(natural, QRect(415 - 20, 430, 40, 20));
}

TEST(PlaceLayout, LaterWidgetsLieAboveEarlierOnesAndFollowResizes) {
    QWidget parent;
    place_layout(&parent, QSize(400, 300));
    auto* below = place(new QLabel("below"), &parent, {0.5, 0.0, 1.0, 1.0, {}, {}});
    auto* above = place(new QLabel("above"), &parent, {0.5, 0.25, 0.5, 0.5, {}, {}});
    parent.resize(parent.sizeHint());
    parent.show();
    EXPECT_EQ(parent.size(), QSize(400, 300));
    EXPECT_EQ(above->geometry(), QRect(100, 75, 200, 150));
    EXPECT_EQ(parent.childAt(200, 150), above);
    EXPECT_EQ(parent.childAt(10, 10), below);
    parent.resize(800, 600);
    parent.layout()->activate();
    EXPECT_EQ(above->geometry(), QRect(200, 150, 400, 300));
}

TEST(PlaceLayout, BelowItsMinimumContentSizeKeepsThatSizeAndScrolls) {
    QWidget parent;
    PlaceLayout* layout = place_layout(&parent, QSize(400, 300));
    layout->set_minimum_content_size(QSize(400, 300));
    auto* panel = place(new QLabel("panel"), &parent, {0.5, 0.5, 0.5, 0.5, {}, {}});
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QScrollBar* h = layout->horizontal_scroll_bar();
    QScrollBar* v = layout->vertical_scroll_bar();
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(100, 150, 200, 150));

    // Smaller in height only: laid out 300 high all the same, and a vertical bar scrolls it.
    parent.resize(500, 200);
    layout->activate();
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(panel->height(), 150);
    EXPECT_EQ(panel->y(), 150);
    EXPECT_EQ(v->maximum(), 100);
    EXPECT_GE(panel->width(), 240);  // the width still follows the parent (less the bar)
    v->setValue(v->maximum());
    EXPECT_EQ(panel->y(), 50);
    // The wheel over the parent scrolls back.
    const QPointF at(10, 10);
    QWheelEvent wheel(at, parent.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&parent, &wheel);
    EXPECT_LT(v->value(), v->maximum());

    // Smaller both ways: both bars, each taking its room from the other direction.
    parent.resize(300, 200);
    layout->activate();
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(panel->width(), 200);
    EXPECT_EQ(h->maximum(), 100 + v->width());
    // Back to its size: the bars go and nothing stays scrolled.
    parent.resize(400, 300);
    layout->activate();
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(100, 150, 200, 150));
}

}  // namespace
}  // namespace kelvarin
