// Planar input window: its state on opening, its layout, and how its Log and Solve reach the
// current input window.
#include "app/planar_input_window.hpp"

#include <QPointer>
#include <QTest>

#include "app_fixture.hpp"
#include "inventory/catalogue.hpp"

namespace kelvarin {
namespace {

using PlanarInputWindowTest = AppFixture;

TEST_F(PlanarInputWindowTest, StartsOnItsPromptsAndInitialValuesWithAnEmptyInventory) {
    // Something logged in an earlier window must not survive the opening.
    auto* earlier = start->linear_window();
    choose_entry(earlier, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(earlier->log_button(), Qt::LeftButton);
    ASSERT_EQ(log.inventory().Iso_num, 1);

    auto* w = start->linear_window();
    EXPECT_EQ(w->isotope_menu()->text(), QString::fromUtf8(" Isotope "));
    EXPECT_EQ(w->unit_menu()->text(), "Unit");
    EXPECT_EQ(w->dose_unit_menu()->text(), "Gy/s");
    EXPECT_EQ(w->activity_slider()->value(), 500);
    EXPECT_EQ(w->energy_slider()->value(), 1);
    EXPECT_EQ(w->geometry_slider()->value(), 1);
    EXPECT_EQ(w->decay_slider()->value(), 1);
    EXPECT_FALSE(w->crack_box()->isChecked());
    EXPECT_EQ(w->crack_value(), 0);
    EXPECT_TRUE(w->log_area()->toPlainText().isEmpty());
    EXPECT_EQ(log.inventory().Iso_num, 0);
    EXPECT_EQ(log.inventory().data_collector, Inventory{}.data_collector);
    EXPECT_EQ(log.inventory().activity_collector, Inventory{}.activity_collector);
    EXPECT_EQ(log.controls(), static_cast<InputControls*>(w));
    // The older window keeps its lines.
    EXPECT_TRUE(earlier->log_area()->toPlainText().contains(QString::fromUtf8(" Am-241  ")));

    // Ranges and tick labels of the four sliders.
    EXPECT_EQ(w->activity_slider()->tick_values(), (std::vector<int>{0, 200, 400, 600, 800, 1000}));
    EXPECT_EQ(w->energy_slider()->tick_values(), (std::vector<int>{0, 500, 1000}));
    EXPECT_EQ(w->geometry_slider()->tick_values(), (std::vector<int>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(w->decay_slider()->tick_values(), (std::vector<int>{1, 100}));
}

TEST_F(PlanarInputWindowTest, PanelsAndLogTextAreaStandWhereTheLayoutPutsThem) {
    auto* w = start->linear_window();
    const auto window_rect = [w](QWidget* child) {
        return QRect(child->mapTo(w, QPoint(0, 0)), child->size());
    };
    const QRect lower_frame = window_rect(w->isotope_menu()->parentWidget());
    EXPECT_NEAR(lower_frame.top(), 189, 1);
    EXPECT_NEAR(lower_frame.bottom(), 808, 1);
    EXPECT_NEAR(lower_frame.width(), 540, 1);

    // The log text area sits in its frame's top-left corner, no larger than the frame.
    const QRect log_frame = window_rect(w->log_area()->parentWidget());
    EXPECT_NEAR(log_frame.top(), 387, 1);
    EXPECT_EQ(w->log_area()->pos(), QPoint(0, 0));
    EXPECT_LE(w->log_area()->width(), log_frame.width());
    EXPECT_LE(w->log_area()->height(), log_frame.height());
    EXPECT_EQ(w->log_area()->font().pointSize(), 12);
    EXPECT_EQ(w->log_area()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // entry_frame, with the crack controls, lies over the lowest part of log_frame.
    const QRect entry_frame = window_rect(w->crack_box()->parentWidget());
    EXPECT_NEAR(entry_frame.top(), 490, 1);
    EXPECT_TRUE(entry_frame.intersects(log_frame));
}

TEST_F(PlanarInputWindowTest, AvgEEntryLoggedWithTheEnergySliderUntouchedGetsOneHundredthMeV) {
    auto* w = start->linear_window();
    choose_entry(w, " Avg E ", "Bqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().data_collector[0], 0.01);
    EXPECT_EQ(w->log_area()->toPlainText().toStdString(),
              log_line(WindowKind::planar, " Avg E ", 1, 0.01, 500, "Bqg⁻¹"));
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_NE(console.str().find("Energies = "), std::string::npos);
}

TEST_F(PlanarInputWindowTest, RefusedLogShowsItsBoxThroughTheAppsDialogs) {
    auto* w = start->linear_window();
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(dialogs.error_messages(),
              std::vector<std::string>{"  Error:  Please select an option for Isotope"});
    EXPECT_EQ(dialogs.calls.at(0).title, "Invalid input");
    EXPECT_EQ(log.inventory().Iso_num, 0);
}

TEST_F(PlanarInputWindowTest, LogInTheFirstOfThreeWindowsActsOnTheThirdWithTheFirstsEnergy) {
    auto* first = start->linear_window();
    auto* second = start->linear_window();
    auto* third = start->linear_window();
    first->energy_slider()->set_value(250);
    third->energy_slider()->set_value(700);
    choose_entry(first, " U-238  ", "GBqg⁻¹", 10);  // not read: the first is no longer current
    choose_entry(third, " Avg E ", "kBqg⁻¹", 40);

    QTest::mouseClick(first->log_button(), Qt::LeftButton);

    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().data_collector[0], 2.5);
    EXPECT_EQ(log.inventory().activity_collector[0], 40000.0);
    EXPECT_EQ(third->log_area()->toPlainText().toStdString(),
              log_line(WindowKind::planar, " Avg E ", 1, 2.5, 40, "kBqg⁻¹"));
    EXPECT_TRUE(first->log_area()->toPlainText().isEmpty());
    EXPECT_TRUE(second->log_area()->toPlainText().isEmpty());
}

TEST_F(PlanarInputWindowTest, AfterASphericalWindowOpensPlanarSolveReadsItsRadiusAsCrackWidth) {
    auto* planar = start->linear_window();
    planar->crack_box()->setChecked(true);
    planar->geometry_slider()->set_value(80);
    auto* spherical = start->spherical_window();
    spherical->geometry_slider()->set_value(7);

    ASSERT_EQ(log.controls(), static_cast<InputControls*>(spherical));
    EXPECT_EQ(log.controls()->geometry_value(), 7);
    ASSERT_EQ(log.crack_controls(), static_cast<InputControls*>(planar));
    EXPECT_EQ(log.crack_controls()->crack_value(), 1);
}

TEST_F(PlanarInputWindowTest, ClosingTheCurrentWindowLeavesLogInAnOlderOneWorkingOnItsOwn) {
    auto* older = start->linear_window();
    QPointer<PlanarInputWindow> newer = start->linear_window();
    choose_entry(older, " Pu-239  ", "Cig⁻¹", 2);
    newer->close();
    flush_deletions();
    ASSERT_TRUE(newer.isNull());

    QTest::mouseClick(older->log_button(), Qt::LeftButton);
    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().data_collector[0], 5.14750943911272);
    EXPECT_TRUE(older->log_area()->toPlainText().contains(QString::fromUtf8(" Pu-239  ")));
}

TEST_F(PlanarInputWindowTest, TextTypedIntoTheLogAreaStaysOutOfTheInventory) {
    auto* w = start->linear_window();
    QTest::keyClicks(w->log_area(), "Am-241 500 MBq");
    EXPECT_EQ(log.inventory().Iso_num, 0);
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(log.inventory().Iso_num, 1);
    EXPECT_EQ(log.inventory().activity_collector[0], 5e8);
    EXPECT_TRUE(w->log_area()->toPlainText().startsWith("Am-241 500 MBq"));
}

}  // namespace
}  // namespace kelvarin
