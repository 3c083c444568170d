// Start window: its title and size, its two buttons, the titles of the windows they open, and
// that it takes every window with it.
#include "app/start_window.hpp"

#include <QPointer>
#include <QTest>

#include "app_fixture.hpp"

namespace kelvarin {
namespace {

using StartWindowTest = AppFixture;

TEST_F(StartWindowTest, HasItsTitleSizeAndTwoClickHereButtonsAboveTheirCaptions) {
    EXPECT_EQ(start->windowTitle(), "Kelvarin v1.1");
    EXPECT_EQ(start->size(), QSize(1450, 875));
    start->show();
    for (const auto& [button, relx] :
         {std::pair{start->planar_button(), 0.1}, std::pair{start->spherical_button(), 0.86}}) {
        EXPECT_EQ(button->text(), "Click here");
        // The button fills its 68 × 20 px frame, whose top centre is at (relx, 0.495).
        const QRect frame = button->parentWidget()->geometry();
        EXPECT_EQ(frame.size(), QSize(68, 20));
        EXPECT_EQ(frame.x() + frame.width() / 2, qRound(relx * 1450));
        EXPECT_EQ(frame.y(), qRound(0.495 * 875));
        EXPECT_EQ(button->geometry(), QRect(0, 0, 68, 20));
    }
}

TEST_F(StartWindowTest, EachClickOpensAnotherTopLevelWindow) {
    start->show();
    QTest::mouseClick(start->planar_button(), Qt::LeftButton);
    QTest::mouseClick(start->spherical_button(), Qt::LeftButton);
    QTest::mouseClick(start->planar_button(), Qt::LeftButton);

    const auto planar = start->findChildren<PlanarInputWindow*>();
    const auto spherical = start->findChildren<SphericalInputWindow*>();
    ASSERT_EQ(planar.size(), 2);
    ASSERT_EQ(spherical.size(), 1);
    for (QWidget* w : {static_cast<QWidget*>(planar[0]), static_cast<QWidget*>(spherical[0])}) {
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
    }
    // Each kind is numbered on its own, in the order the windows opened.
    EXPECT_EQ(planar[0]->windowTitle(), QString::fromUtf8("Kelvarin – planar input 1"));
    EXPECT_EQ(planar[1]->windowTitle(), QString::fromUtf8("Kelvarin – planar input 2"));
    EXPECT_EQ(spherical[0]->windowTitle(), QString::fromUtf8("Kelvarin – spherical input 1"));
    EXPECT_EQ(start->windowTitle(), "Kelvarin v1.1");
    EXPECT_EQ(planar[0]->size(), QSize(830, 860));
    EXPECT_EQ(spherical[0]->size(), QSize(1080, 860));
    EXPECT_TRUE(start->isVisible());
}

TEST_F(StartWindowTest, ClosingItClosesEveryWindow) {
    start->show();
    QPointer<PlanarInputWindow> planar = start->linear_window();
    QPointer<SphericalInputWindow> spherical = start->spherical_window();

    start->close();
    EXPECT_FALSE(planar->isVisible());
    EXPECT_FALSE(spherical->isVisible());

    start.reset();
    flush_deletions();
    EXPECT_TRUE(planar.isNull());
    EXPECT_TRUE(spherical.isNull());
}

}  // namespace
}  // namespace kelvarin
