// Windows on small screens: the size they open at, the start window scaled with its picture, and
// the windows whose contents scroll below their minimum size rather than overlap.
#include "app/widgets/screen_fit.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "app/widgets/place_layout.hpp"
#include "app_fixture.hpp"

namespace kelvarin {
namespace {

TEST(FittedSize, CutsOrScalesAWindowDownToTheScreenNeverUp) {
    const struct {
        QSize natural, available;
        bool keep_aspect;
        QSize fitted;
    } cases[] = {
        {{1450, 875}, {1904, 1152}, true, {1450, 875}},  // fits: as it is
        {{830, 860}, {1350, 720}, false, {830, 720}},    // too high: only the height is cut
        {{1400, 800}, {1350, 720}, false, {1350, 720}},
        // Kept in proportion: the tighter side decides (720 / 875).
        {{1450, 875}, {1350, 720}, true, {1193, 720}},
        {{1450, 875}, {1000, 875}, true, {1000, 603}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitted_size(c.natural, c.available, c.keep_aspect), c.fitted)
            << c.natural.width() << "x" << c.natural.height() << " in " << c.available.width()
            << "x" << c.available.height();
    }
}

TEST(FittedSize, TheTestsRunOnADesktopSizedScreen) {
    // Every window opens at its own size there, as the other tests expect.
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_GE(free.width(), 1450 + kWindowFrameAllowance.width());
    EXPECT_GE(free.height(), 875 + kWindowFrameAllowance.height());
}

using SmallScreenTest = AppFixture;

TEST_F(SmallScreenTest, TheStartWindowScalesWithItsPictureAndKeepsTheButtonsUnderIt) {
    pictures.background_image = QPixmap(1450, 875);
    pictures.background_image.fill(Qt::darkBlue);
    StartWindow small(context);
    fit_to_area(&small, QSize(1450, 875), true, QSize(1350, 720));
    small.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    EXPECT_EQ(small.size(), QSize(1193, 720));
    // The whole picture shows, scaled to the window: blue in every corner.
    const QImage shown = small.grab().toImage();
    for (const QPoint corner : {QPoint(1, 1), QPoint(1191, 1), QPoint(1, 718), QPoint(1191, 718)}) {
        EXPECT_EQ(shown.pixelColor(corner), QColor(Qt::darkBlue))
            << corner.x() << "," << corner.y();
    }
    // The buttons keep their places relative to the picture.
    const QRect frame = small.spherical_button()->parentWidget()->geometry();
    EXPECT_NEAR(frame.center().x(), 0.86 * 1193, 1.0);
    EXPECT_NEAR(frame.top(), 0.495 * 720, 1.0);
}

TEST_F(SmallScreenTest, APlanarWindowFitsAScreen768PixelsHighWithEveryControlInView) {
    auto* w = start->linear_window();
    fit_to_area(w, kPlanarWindowSize, false, QSize(1350, 720));
    w->layout()->activate();
    EXPECT_EQ(w->size(), QSize(830, 720));
    const auto in_window = [w](const QWidget* child) {
        return QRect(child->mapTo(w, QPoint(0, 0)), child->size());
    };
    EXPECT_TRUE(w->rect().contains(in_window(w->solve_button())));
    // Above its minimum size nothing scrolls and no control runs into another.
    const auto* layout = dynamic_cast<PlaceLayout*>(w->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->vertical_scroll_bar()->isVisible());
    for (const auto& [a, b] :
         {std::pair<QWidget*, QWidget*>{w->isotope_menu(), w->activity_slider()},
          {w->unit_menu(), w->activity_slider()},
          {w->energy_slider(), w->log_button()},
          {w->decay_slider(), w->solve_button()}}) {
        EXPECT_FALSE(in_window(a).intersects(in_window(b)));
    }
}

}  // namespace
}  // namespace kelvarin
