// Spherical input window: its state on opening, its layout, its Log texts and its radius menu.
#include "app/spherical_input_window.hpp"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <array>

#include "app/reports/over_time_window.hpp"
#include "app/reports/spherical_report_window.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/finish_solves.hpp"
#include "app_fixture.hpp"
#include "inventory/catalogue.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {
namespace {

using SphericalInputWindowTest = AppFixture;

// Logs one entry in a planar window before the spherical window opens, so the test can show that
// opening it leaves other windows' inventories alone. It then checks the menu prompts, the slider
// starting values and the tick sets.
TEST_F(SphericalInputWindowTest, StartsOnItsPromptsAndInitialValuesWithAnEmptyInventory) {
    auto* planar = start->linear_window();
    choose_entry(planar, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(planar->log_button(), Qt::LeftButton);
    // Asserted before the spherical window exists, so the later check at the end measures the
    // effect of opening it and not of some earlier step.
    ASSERT_EQ(planar->entries().inventory().Iso_num, 1);

    auto* w = start->spherical_window();
    EXPECT_EQ(w->isotope_menu()->text(), QString::fromUtf8(" Isotope "));
    EXPECT_EQ(w->unit_menu()->text(), "Unit");
    EXPECT_EQ(w->radius_menu()->text(), QString::fromUtf8("R > 50 μm"));
    EXPECT_EQ(w->dose_unit_menu()->text(), "Gy/s");
    EXPECT_EQ(w->activity_slider()->value(), 500);
    EXPECT_EQ(w->energy_slider()->value(), 1);
    EXPECT_EQ(w->geometry_slider()->value(), 1);
    EXPECT_EQ(w->decay_slider()->value(), 1);
    EXPECT_TRUE(w->log_area()->toPlainText().isEmpty());
    EXPECT_EQ(w->entries().inventory().Iso_num, 0);
    // Comparing with a default-built Inventory means empty covers the collected data as well as a
    // zero count.
    EXPECT_EQ(w->entries().inventory().data_collector, Inventory{}.data_collector);
    EXPECT_EQ(planar->entries().inventory().Iso_num, 1);  // opening emptied no other window
    // The geometry ticks step by 10 from 0 to 50, while the decay slider marks only its two ends,
    // 1 and 100.
    EXPECT_EQ(w->geometry_slider()->tick_values(), (std::vector<int>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(w->decay_slider()->tick_values(), (std::vector<int>{1, 100}));
}

TEST_F(SphericalInputWindowTest, LogAreaAndParticlePictureStandWhereTheLayoutPutsThem) {
    auto* w = start->spherical_window();
    // Maps the child's origin into the window's coordinates, so nested widgets are measured in the
    // same frame as the layout.
    const auto window_rect = [w](QWidget* child) {
        return QRect(child->mapTo(w, QPoint(0, 0)), child->size());
    };
    const QRect log_area = window_rect(w->log_area());
    EXPECT_NEAR(log_area.top(), 348, 1);
    EXPECT_NEAR(log_area.bottom(), 416, 1);
    EXPECT_NEAR(log_area.width(), 562, 3);  // 0.8 of the panel inside its border
    EXPECT_EQ(w->log_area()->font().pointSize(), 12);

    // Only direct children are searched, so the picture must be a QLabel parented to the window
    // itself, with exactly this geometry.
    const auto labels = w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    const auto picture = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
        return l->geometry() == QRect(290, 417, 500, 160);
    });
    EXPECT_NE(picture, labels.end()) << "no 500 × 160 picture under the log text area";
}

TEST_F(SphericalInputWindowTest, LogsU238WithTheSphericalLine) {
    auto* w = start->spherical_window();
    choose_entry(w, " U-238  ", "mCig⁻¹", 3);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(w->entries().inventory().Iso_num, 1);
    // EXPECT_EQ on a double needs the stored value to match to the last bit, not merely to be
    // close.
    EXPECT_EQ(w->entries().inventory().data_collector[0], 4.18439559014267);
    // The log holds exactly one line, the one log_line builds for a spherical window, with nothing
    // before or after it.
    EXPECT_EQ(w->log_area()->toPlainText().toStdString(),
              log_line(WindowKind::spherical, " U-238  ", 1, 0.0, 3, "mCig⁻¹"));
}

TEST_F(SphericalInputWindowTest, RadiusMenuChoiceOverridesTheSlider) {
    auto* first = start->spherical_window();
    auto* planar = start->linear_window();
    EXPECT_EQ(first->radius_text(), "R > 50 μm");
    EXPECT_EQ(planar->radius_text(), "R > 50 μm");  // planar windows have no radius menu

    // choose returns true only for a listed option; the next line shows the prompt text is
    // refused.
    ASSERT_TRUE(first->radius_menu()->choose("10,000μm"));
    EXPECT_FALSE(first->radius_menu()->choose("R > 50 μm"));  // the prompt is no option
    // The slider moves after the menu choice, yet particle_radius still yields 10000, so a chosen
    // menu radius wins over the slider value.
    first->geometry_slider()->set_value(37);
    EXPECT_EQ(particle_radius(first->radius_text(), first->geometry_value()), 10000);
    // The window's Solve reads its own menu, though a planar window opened after it.
    choose_entry(first, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(first->log_button(), Qt::LeftButton);
    // window_study builds the study from the window's own kind, menus and logged entries; its
    // message is printed if no study comes back.
    const WindowStudy solve = window_study(first->kind(), *first, first->entries().entries());
    ASSERT_TRUE(solve.study) << solve.message;
    // std::get throws if the geometry is not a sphere, so this also checks that the model kind is
    // spherical.
    EXPECT_EQ(std::get<SphereGeometry>(solve.study->geometry).radius_um, 10000);
}

// The Full Report names its model on each plot and adds the other model's three profiles for the
// same draws, all at once, from the button beside its title.
TEST_F(SphericalInputWindowTest, TheFullReportComparesItsThreePlotsWithTheOtherModel) {
    auto* w = start->spherical_window();
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    // No radius is chosen from the menu here, so this slider value sets the radius; the over-time
    // check at the end expects 20.
    w->geometry_slider()->set_value(20);
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<SphericalReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    SphericalReportWindow* report = reports[0];
    // Holds each plot's graph count before comparing, so the index of the added profile is known.
    std::array<int, 3> lines{};
    for (int i = 0; i < 3; ++i) {
        QCustomPlot* canvas = report->plots()[i]->canvas();
        auto* note = canvas->findChild<QCPTextElement*>(QStringLiteral("model_note"));
        ASSERT_NE(note, nullptr) << i;
        EXPECT_EQ(note->text(), QStringLiteral("Model: Fitted (v1.1)"));
        lines[i] = canvas->graphCount();
    }
    ASSERT_NE(report->compare_action(), nullptr);
    report->compare_action()->trigger();
    ASSERT_TRUE(testing::finish_solves());
    for (int i = 0; i < 3; ++i) {
        QCustomPlot* canvas = report->plots()[i]->canvas();
        // Comparing adds exactly one graph to each plot, at the index recorded before.
        ASSERT_EQ(canvas->graphCount(), lines[i] + 1) << i;
        EXPECT_EQ(canvas->graph(lines[i])->name(), QStringLiteral("Reference data (ICRU 49)"));
    }
    // A second trigger hides the comparison graph instead of removing it. Only the middle plot is
    // checked.
    report->compare_action()->trigger();
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_FALSE(report->plots()[1]->canvas()->graph(lines[1])->visible());

    // Export offers the numbers and the standard errors of the three profiles.
    dialogs.save_answers.clear();
    // Names offered by earlier saves are skipped by starting the count from here.
    const std::size_t before = dialogs.offered_names().size();
    report->exports().numbers->trigger();
    report->exports().errors->trigger();
    const std::vector<std::string> all = dialogs.offered_names();
    const std::vector<std::string> offered(all.begin() + static_cast<std::ptrdiff_t>(before),
                                           all.end());
    // Four names are expected: one .json file from the numbers export and three _stderr.csv files,
    // one for each profile.
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_TRUE(offered[0].ends_with(".json")) << offered[0];
    for (std::size_t k = 1; k < 4; ++k) EXPECT_TRUE(offered[k].ends_with("_stderr.csv"));

    // The same entries over time: a sphere of the report's radius.
    ASSERT_NE(report->over_time_action(), nullptr);
    report->over_time_action()->trigger();
    const auto windows = report->findChildren<OverTimeWindow*>();
    ASSERT_EQ(windows.size(), 1);
    windows[0]->times_field()->setText(QStringLiteral("0"));
    // compute returns false on failure; any error dialogs raised are printed with the failure.
    ASSERT_TRUE(windows[0]->compute()) << ::testing::PrintToString(dialogs.error_messages());
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_TRUE(windows[0]->history());
    EXPECT_EQ(std::get<SphereGeometry>(windows[0]->history()->setup().geometry).radius_um, 20);
}

}  // namespace
}  // namespace kelvarin
