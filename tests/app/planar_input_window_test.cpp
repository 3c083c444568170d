// Planar input window: its state on opening, its layout, and its own entries, which its Log and
// Solve use whatever other windows are open or were closed.
#include "app/planar_input_window.hpp"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/reports/over_time_window.hpp"
#include "app/reports/planar_report_window.hpp"
#include "app/reports/report_window_support.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/finish_solves.hpp"
#include "app_fixture.hpp"
#include "common/number_text.hpp"
#include "inventory/catalogue.hpp"
#include "reports/report_numbers.hpp"

namespace kelvarin {
namespace {

using PlanarInputWindowTest = AppFixture;

TEST_F(PlanarInputWindowTest, StartsOnItsPromptsAndInitialValuesWithAnEmptyInventory) {
    // Something logged in an earlier window is that window's: the new one starts empty, and
    // opening it empties nothing else.
    auto* earlier = start->linear_window();
    choose_entry(earlier, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(earlier->log_button(), Qt::LeftButton);
    ASSERT_EQ(earlier->entries().inventory().Iso_num, 1);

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
    EXPECT_EQ(w->entries().inventory().Iso_num, 0);
    EXPECT_EQ(w->entries().inventory().data_collector, Inventory{}.data_collector);
    EXPECT_EQ(w->entries().inventory().activity_collector, Inventory{}.activity_collector);
    // The older window keeps its lines and its entry.
    EXPECT_TRUE(earlier->log_area()->toPlainText().contains(QString::fromUtf8(" Am-241  ")));
    EXPECT_EQ(earlier->entries().inventory().Iso_num, 1);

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

    // entry_frame, with the crack controls, starts where log_frame ends.
    const QRect entry_frame = window_rect(w->crack_box()->parentWidget());
    EXPECT_NEAR(entry_frame.top(), 490, 1);
    EXPECT_NEAR(log_frame.bottom() + 1, entry_frame.top(), 1);
}

// On a laptop's 1366 × 768 screen the window opens shorter than its drawing area; the crack
// panel, which lies above the log, must still leave the log's last line and its scroll arrow
// in view, down to the smallest height before the window scrolls.
TEST_F(PlanarInputWindowTest, OnAShortScreenTheCrackPanelLeavesTheLogAndItsScrollArrowVisible) {
    auto* w = start->linear_window();
    for (const int height : {kPlanarMinimumSize.height(), 700, 720, kPlanarWindowSize.height()}) {
        w->resize(kPlanarWindowSize.width(), height);
        w->layout()->activate();
        LogTextArea* log = w->log_area();
        QScrollBar* bar = log->verticalScrollBar();
        // Points along the log's bottom edge, the scroll bar's down arrow among them.
        const QPoint arrow = bar->mapTo(w, QPoint(bar->width() / 2, bar->height() - 3));
        const QPoint text = log->mapTo(w, QPoint(log->width() / 4, log->height() - 3));
        for (const QPoint at : {arrow, text}) {
            QWidget* shown = w->childAt(at);
            EXPECT_TRUE(shown == log || log->isAncestorOf(shown))
                << "at height " << height << " the log's bottom at " << at.x() << "," << at.y()
                << " is covered by " << (shown ? shown->metaObject()->className() : "nothing");
        }
    }
}

TEST_F(PlanarInputWindowTest, AvgEEntryLoggedWithTheEnergySliderUntouchedGetsOneHundredthMeV) {
    auto* w = start->linear_window();
    choose_entry(w, " Avg E ", "Bqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    EXPECT_EQ(w->entries().inventory().Iso_num, 1);
    EXPECT_EQ(w->entries().inventory().data_collector[0], 0.01);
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
    EXPECT_EQ(w->entries().inventory().Iso_num, 0);
}

TEST_F(PlanarInputWindowTest, LogInTheFirstOfThreeWindowsReadsItsOwnMenusAndSlider) {
    auto* first = start->linear_window();
    auto* second = start->linear_window();
    auto* third = start->linear_window();
    first->energy_slider()->set_value(250);
    third->energy_slider()->set_value(700);
    choose_entry(first, " Avg E ", "GBqg⁻¹", 10);
    choose_entry(third, " U-238  ", "kBqg⁻¹", 40);  // the newest window's menus are not read

    QTest::mouseClick(first->log_button(), Qt::LeftButton);

    EXPECT_EQ(first->entries().inventory().Iso_num, 1);
    EXPECT_EQ(first->entries().inventory().data_collector[0], 2.5);
    EXPECT_EQ(first->entries().inventory().activity_collector[0], 1e10);
    EXPECT_EQ(first->log_area()->toPlainText().toStdString(),
              log_line(WindowKind::planar, " Avg E ", 1, 2.5, 10, "GBqg⁻¹"));
    EXPECT_EQ(third->entries().inventory().Iso_num, 0);
    EXPECT_TRUE(second->log_area()->toPlainText().isEmpty());
    EXPECT_TRUE(third->log_area()->toPlainText().isEmpty());
}

// A planar Solve pressed while a spherical window is the newest reads its own crack box and
// width: the report's profile spans the planar window's 80 μm, not the particle's 7.
TEST_F(PlanarInputWindowTest, SolveWhileASphericalWindowIsNewerReadsItsOwnCrackWidth) {
    auto* planar = start->linear_window();
    choose_entry(planar, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(planar->log_button(), Qt::LeftButton);
    planar->crack_box()->setChecked(true);
    planar->geometry_slider()->set_value(80);
    auto* spherical = start->spherical_window();
    spherical->geometry_slider()->set_value(7);

    planar->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    ASSERT_NE(reports[0]->plot(), nullptr);
    EXPECT_EQ(reports[0]->plot()->canvas()->graph(0)->data()->size(), 10 * 80 + 1);
    EXPECT_TRUE(dialogs.calls.empty());
}

// The planar window's entries, after a spherical window logged others and was closed: the
// report's activity is the planar window's 500 MBq/g.
TEST_F(PlanarInputWindowTest, SolveAfterASphericalWindowClosedUsesTheWindowsOwnEntries) {
    auto* planar = start->linear_window();
    choose_entry(planar, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(planar->log_button(), Qt::LeftButton);
    QPointer<SphericalInputWindow> spherical = start->spherical_window();
    choose_entry(spherical, " Am-241  ", "GBqg⁻¹", 500);
    QTest::mouseClick(spherical->log_button(), Qt::LeftButton);
    spherical->close();
    flush_deletions();
    ASSERT_TRUE(spherical.isNull());

    planar->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    const auto* activity = reports[0]->findChild<QLabel*>(QStringLiteral("activity"));
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->text(), QString::fromUtf8("Activity = 5.000 x10⁸ Bqg⁻¹"));
    const auto* energy = reports[0]->findChild<QLabel*>(QStringLiteral("energy"));
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->text(), QString::fromUtf8("Average Decay Energy = 5.48 MeV"));
}

// The Model menu starts on the fitted model; a report says which model made it, on its plot and
// in the name of its file, and adds the other model's profile for the same draws when asked.
TEST_F(PlanarInputWindowTest, TheModelMenuChoosesTheModelAndTheReportComparesWithTheOther) {
    auto* w = start->linear_window();
    EXPECT_EQ(w->model_menu()->text(), QStringLiteral("Fitted (v1.1)"));
    EXPECT_EQ(w->model_menu()->options(), (QStringList{"Fitted (v1.1)", "Reference data (ICRU 49)",
                                                       "Reference data (ICRU 49), Monte Carlo"}));
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    ASSERT_TRUE(w->model_menu()->choose("Reference data (ICRU 49)"));

    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    PlanarReportWindow* report = reports[0];
    QCustomPlot* canvas = report->plot()->canvas();
    auto* note = canvas->findChild<QCPTextElement*>(QStringLiteral("model_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Model: Reference data (ICRU 49)"));
    EXPECT_EQ(report->windowTitle(),
              QString::fromUtf8("Kelvarin – Linear Report – Reference data (ICRU 49)"));
    dialogs.save_answers.clear();  // cancelled: only the offered name matters
    QTest::mouseClick(report->save_button(), Qt::LeftButton);
    EXPECT_EQ(dialogs.offered_names(),
              std::vector<std::string>{"Planar_Activity=500000000.0AvgEnergy=5.48_ref.csv"});

    QAction* compare = report->compare_action();
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->text(), QStringLiteral("Compare with Fitted (v1.1)"));
    const int lines = canvas->graphCount();
    compare->trigger();
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_EQ(canvas->graphCount(), lines + 1);
    QCPGraph* other = report->comparison_line();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->name(), QStringLiteral("Fitted (v1.1)"));
    EXPECT_TRUE(other->visible());
    // The fitted model gives about half the dose of the reference data near the surface.
    const double own_surface = canvas->graph(0)->data()->at(0)->value;
    const double other_surface = other->data()->at(0)->value;
    EXPECT_GT(other_surface, 0.3 * own_surface);
    EXPECT_LT(other_surface, 0.9 * own_surface);
    compare->trigger();
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_FALSE(other->visible());
    compare->trigger();  // shown again, not computed again
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_TRUE(other->visible());
    EXPECT_EQ(canvas->graphCount(), lines + 1);
}

// The Model menu's Monte Carlo entry names the method in the report's title, note and file; a
// fitted report is compared with the reference model's exact profile.
TEST_F(PlanarInputWindowTest, TheMonteCarloEntryNamesItsMethodAndComparisonsAreExact) {
    auto* w = start->linear_window();
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    // The exact method draws nothing, so its report shows no seed.
    ASSERT_TRUE(w->model_menu()->choose("Reference data (ICRU 49)"));
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0]->findChild<QLabel*>(QStringLiteral("seed")), nullptr);
    const auto* exact_method = reports[0]->findChild<QLabel*>(QStringLiteral("method"));
    ASSERT_NE(exact_method, nullptr);
    EXPECT_TRUE(exact_method->text().startsWith(QStringLiteral("Method = exact")));
    reports[0]->close();
    delete reports[0];

    ASSERT_TRUE(w->model_menu()->choose("Reference data (ICRU 49), Monte Carlo"));
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_NE(reports[0]->findChild<QLabel*>(QStringLiteral("seed")), nullptr);
    EXPECT_EQ(
        reports[0]->windowTitle(),
        QString::fromUtf8("Kelvarin – Linear Report – Reference data (ICRU 49), Monte Carlo"));
    auto* note =
        reports[0]->plot()->canvas()->findChild<QCPTextElement*>(QStringLiteral("model_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Model: Reference data (ICRU 49), Monte Carlo"));
    // The properties name the method and the alpha lines that Am-241 brings.
    const auto* method = reports[0]->findChild<QLabel*>(QStringLiteral("method"));
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(method->text().startsWith(QString::fromUtf8("Method = Monte Carlo · Alpha lines = ")))
        << method->text().toStdString();
    dialogs.save_answers.clear();
    QTest::mouseClick(reports[0]->save_button(), Qt::LeftButton);
    EXPECT_EQ(dialogs.offered_names(),
              std::vector<std::string>{"Planar_Activity=500000000.0AvgEnergy=5.48_refmc.csv"});
    reports[0]->close();
    delete reports[0];

    ASSERT_TRUE(w->model_menu()->choose("Fitted (v1.1)"));
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0]->findChild<QLabel*>(QStringLiteral("method")), nullptr);
    reports[0]->compare_action()->trigger();
    ASSERT_TRUE(testing::finish_solves());
    QCPGraph* other = reports[0]->comparison_line();
    ASSERT_NE(other, nullptr);
    Study exact;
    exact.entries = {{" Am-241  ", 5.47905653355526, 500, "MBqg⁻¹"}};
    exact.model = Model::reference;
    exact.method = Method::exact;
    const std::optional<PlanarReport> want = compute_planar(exact, {});
    ASSERT_TRUE(want);
    ASSERT_EQ(other->data()->size(), static_cast<int>(want->fx.size()));
    for (int k : {0, 10, 200, 400})
        EXPECT_EQ(other->data()->at(k)->value, want->fx[static_cast<std::size_t>(k)]) << k;
}

// The compared line widens the axes while it shows; turned off, the plot returns to the report's
// own range, the home of its view history too; turned on again, it is widened again.
TEST_F(PlanarInputWindowTest, TurningCompareOffReturnsThePlotToTheReportsOwnRange) {
    auto* w = start->linear_window();
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    w->solve_button()->click();  // the fitted model, compared with about twice its dose
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    PlotView* plot = reports[0]->plot();
    const PlotViewRange own = plot->view();
    QAction* compare = reports[0]->compare_action();
    compare->trigger();
    ASSERT_TRUE(testing::finish_solves());
    const PlotViewRange compared = plot->view();
    ASSERT_GT(compared.y.upper, 1.2 * own.y.upper);
    compare->trigger();
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_EQ(plot->view(), own);
    plot->set_view({{10, 20}, own.y});
    plot->home();
    EXPECT_EQ(plot->view(), own);
    compare->trigger();
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_EQ(plot->view(), compared);
}

// "Over time…" opens the history of the report's log with the report's model, setup and seed:
// at discharge it gives the report's total dose rate.
TEST_F(PlanarInputWindowTest, OverTimeOpensTheHistoryOfTheReportsEntries) {
    auto* w = start->linear_window();
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    ASSERT_TRUE(w->model_menu()->choose("Reference data (ICRU 49)"));
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    ASSERT_NE(reports[0]->over_time_action(), nullptr);
    // Both buttons show their whole text (a toolbar too narrow once hid them in its overflow).
    for (const char* name : {"compare_button", "over_time_button"}) {
        const auto* button = reports[0]->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_LE(button->sizeHint().width(), button->parentWidget()->width()) << name;
    }
    reports[0]->over_time_action()->trigger();
    const auto windows = reports[0]->findChildren<OverTimeWindow*>();
    ASSERT_EQ(windows.size(), 1);
    OverTimeWindow* over_time = windows[0];
    EXPECT_TRUE(over_time->isVisible());
    EXPECT_EQ(over_time->windowTitle(),
              QString::fromUtf8("Kelvarin – over time – Reference data (ICRU 49)"));
    ASSERT_EQ(over_time->entries_table()->rowCount(), 1);
    EXPECT_EQ(over_time->entries_table()->item(0, 0)->text(), QStringLiteral("Am-241"));
    over_time->times_field()->setText(QStringLiteral("0,100y"));
    ASSERT_TRUE(over_time->compute()) << ::testing::PrintToString(dialogs.error_messages());
    ASSERT_TRUE(testing::finish_solves());
    const auto* total = reports[0]->findChild<QLabel*>(QStringLiteral("total"));
    ASSERT_NE(total, nullptr);
    // "Total dose rate from the interface = 1.234 x10⁵ Gy/s": the table shows the same value.
    const double Tot = over_time->history()->at(0).Tot;
    EXPECT_TRUE(total->text().contains(QString::fromStdString(sci_notation(Tot, 3))))
        << total->text().toStdString() << " " << Tot;
}

// Export saves the report's numbers (the command line's --json fields: the entries, the model and
// the seed with every value) and the standard errors of its profile (its "_stderr" file).
TEST_F(PlanarInputWindowTest, ExportSavesTheNumbersAndTheStandardErrors) {
    auto* w = start->linear_window();
    choose_entry(w, " Am-241  ", "MBqg⁻¹", 500);
    QTest::mouseClick(w->log_button(), Qt::LeftButton);
    w->seed_field()->setText(QStringLiteral("31"));
    w->solve_button()->click();
    ASSERT_TRUE(testing::finish_solves());
    const auto reports = start->findChildren<PlanarReportWindow*>();
    ASSERT_EQ(reports.size(), 1);
    PlanarReportWindow* report = reports[0];
    ASSERT_TRUE(report->exports().button->isEnabled());

    QTemporaryDir dir;
    const std::string numbers = dir.filePath(QStringLiteral("numbers.json")).toStdString();
    const std::string errors = dir.filePath(QStringLiteral("errors.csv")).toStdString();
    dialogs.save_answers = {numbers, errors};
    report->exports().numbers->trigger();
    report->exports().errors->trigger();
    EXPECT_EQ(dialogs.offered_names(),
              (std::vector<std::string>{"Planar_Activity=500000000.0AvgEnergy=5.48.json",
                                        "Planar_Activity=500000000.0AvgEnergy=5.48_stderr.csv"}));
    // Each dialog offers its file's own type.
    EXPECT_EQ(dialogs.save_filters(), (std::vector<std::string>{kJsonFilter, kCsvFilter}));

    Study study;
    study.entries = {{" Am-241  ", *isotope_energy(" Am-241  ", 0), 500, "MBqg⁻¹"}};
    study.seed = 31;
    ReportRunOptions options;
    options.trace = nullptr;
    const auto same = compute_planar(study, options);
    ASSERT_TRUE(same);
    EXPECT_EQ(testing::read_file(QString::fromStdString(numbers)).toStdString(),
              planar_numbers_json(*same, NumbersRun{31, numbers_entries(study.entries), {}}));
    const QStringList rows = testing::read_file(QString::fromStdString(errors))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1000);
    EXPECT_DOUBLE_EQ(rows[3].section(QLatin1Char(','), 1).toDouble(), same->fx_err[3]);
}

}  // namespace
}  // namespace kelvarin
