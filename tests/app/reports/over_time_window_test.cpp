// The "Over time" window: its entries from a report's log, nuclides added by name, the one set
// of model runs for any times, the table at discharge against the report, and Save.
#include "app/reports/over_time_window.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/finish_solves.hpp"
#include "app/reports/report_window_support.hpp"
#include "app/widgets/plot_view.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/decay.hpp"
#include "recording_dialogs.hpp"
#include "reports/planar_report.hpp"

namespace kelvarin {
namespace {

using testing::read_file;

constexpr std::uint64_t kSeed = 77;

HistorySetup planar_setup() {
    return HistorySetup{PlanarGeometry{}, Model::fitted, 2000, "Gy/h", kSeed};
}

// A log of Am-241 at 500 MBq/g and an entry given by its mean energy.
std::vector<Entry> am241_log() {
    return {{" Am-241  ", *isotope_energy(" Am-241  ", 0), 500.0, "MBqg⁻¹"},
            {" Avg E ", 5.0, 1.0, "MBqg⁻¹"}};
}

double cell(const QTableWidget& table, int row, int col) {
    return table.item(row, col)->text().toDouble();
}

TEST(OverTimeWindow, TakesTheLogAndAddsNuclidesByNameRefusingUnknownOnes) {
    RecordingDialogs dialogs;
    QWidget master;
    OverTimeWindow window(dialogs, &master, history_entries(am241_log()), planar_setup());
    ASSERT_EQ(window.entries_table()->rowCount(), 1);
    EXPECT_EQ(window.entries_table()->item(0, 0)->text(), QStringLiteral("Am-241"));
    EXPECT_EQ(window.entries_table()->item(0, 1)->text().toDouble(), 5e8);
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("notes"))->text().contains("5.00 MeV"));
    EXPECT_EQ(window.times_field()->text(), QStringLiteral("1y..1e6y:7"));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Fitted (v1.1)")));

    window.nuclide_field()->setText(QStringLiteral("pu-241"));
    window.activity_field()->setText(QStringLiteral("3.5e10"));
    ASSERT_TRUE(window.add_entry());
    ASSERT_EQ(window.entries_table()->rowCount(), 2);
    EXPECT_EQ(window.entries_table()->item(1, 0)->text(), QStringLiteral("Pu-241"));

    for (const auto& [name, activity] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Xx-999"), QStringLiteral("1")},
             {QStringLiteral("Pb-208"), QStringLiteral("1")},  // stable
             {QStringLiteral("Cm-244"), QStringLiteral("-3")},
             {QStringLiteral("Cm-244"), QStringLiteral("1,5")}}) {
        window.nuclide_field()->setText(name);
        window.activity_field()->setText(activity);
        EXPECT_FALSE(window.add_entry()) << name.toStdString() << " " << activity.toStdString();
    }
    EXPECT_EQ(window.entries_table()->rowCount(), 2);
    EXPECT_EQ(dialogs.error_messages().size(), 4u);
}

// At discharge the window's table gives the report of the same entries and seed; the times alone
// change without a new model run; a bad time list changes nothing.
TEST(OverTimeWindow, AtDischargeTheTableIsTheReportAndNewTimesNeedNoNewRuns) {
    RecordingDialogs dialogs;
    QWidget master;
    const std::vector<Entry> log = {am241_log()[0]};
    OverTimeWindow window(dialogs, &master, history_entries(log), planar_setup());
    window.show();  // a hidden window is one the user closed: its runs would stop
    window.times_field()->setText(QStringLiteral("0, 10y, 1000y"));
    ASSERT_TRUE(window.compute()) << ::testing::PrintToString(dialogs.error_messages());
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_EQ(window.values_table()->rowCount(), 3);
    EXPECT_EQ(window.model_runs(), 1);

    Study study;
    study.entries = log;
    study.decays = 2000;
    study.unit = "Gy/h";
    study.seed = kSeed;
    ReportRunOptions options;
    options.trace = nullptr;
    const auto report = compute_planar(study, options);
    ASSERT_TRUE(report);
    const DoseHistory& history = *window.history();
    EXPECT_NEAR(history.at(0).Tot, report->Tot, 1e-12 * report->Tot);
    // The table shows four digits of the same value.
    EXPECT_NEAR(cell(*window.values_table(), 0, 2), report->Tot, 1e-3 * report->Tot);
    EXPECT_NEAR(cell(*window.values_table(), 0, 1), 5e8, 1e-3 * 5e8);
    // Am-241 decays with its half-life of 432.6 years, Np-237 grows in.
    EXPECT_NEAR(cell(*window.values_table(), 2, 1) / 5e8, std::exp2(-1000 / 432.6), 0.01);

    window.times_field()->setText(QStringLiteral("1y..1e5y:6"));
    ASSERT_TRUE(window.compute());
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_EQ(window.model_runs(), 1);
    EXPECT_EQ(window.values_table()->rowCount(), 6);
    ASSERT_NE(window.rate_plot(), nullptr);
    ASSERT_NE(window.dose_plot(), nullptr);

    window.times_field()->setText(QStringLiteral("10y, 1e9"));
    EXPECT_FALSE(window.compute());
    EXPECT_EQ(window.values_table()->rowCount(), 6);
    ASSERT_FALSE(dialogs.error_messages().empty());
    EXPECT_EQ(dialogs.error_messages().back().rfind("Times after discharge: ", 0), 0u)
        << dialogs.error_messages().back();

    // A nuclide added by name changes the inventory: the models run again.
    window.times_field()->setText(QStringLiteral("1y..1e5y:6"));
    window.nuclide_field()->setText(QStringLiteral("Pu-241"));
    window.activity_field()->setText(QStringLiteral("3.5e10"));
    ASSERT_TRUE(window.add_entry());
    ASSERT_TRUE(window.compute());
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_EQ(window.model_runs(), 2);
    // Am-241 from Pu-241 (14.3 y) makes the alpha activity rise over the first century.
    EXPECT_GT(cell(*window.values_table(), 2, 1), 2 * cell(*window.values_table(), 0, 1));
}

// Up to eight lines fill the dose-rate plot from corner to corner, and the dose plot's one long
// entry crosses its rising curve in a narrow plot: both legends stand under the plot area. At the
// window's size and on a 1366 × 768 screen, no legend hides a line, and the table shows all its
// columns.
TEST(OverTimeWindow, NoLegendHidesALineAndTheTableShowsEveryColumn) {
    RecordingDialogs dialogs;
    QWidget master;
    const std::vector<Entry> log = {am241_log()[0]};
    OverTimeWindow window(dialogs, &master, history_entries(log), planar_setup());
    window.show();
    ASSERT_TRUE(window.compute()) << ::testing::PrintToString(dialogs.error_messages());
    ASSERT_TRUE(testing::finish_solves());
    for (const QSize size : {QSize(1500, 900), QSize(1350, 720)}) {
        window.resize(size);
        window.layout()->activate();
        // The plots show once the event loop has run: only then do they get their sizes.
        QCoreApplication::processEvents();
        for (PlotView* plot : {window.rate_plot(), window.dose_plot()}) {
            ASSERT_NE(plot, nullptr);
            EXPECT_GT(plot->canvas()->axisRect()->width(), 200) << plot->objectName().toStdString();
            plot->canvas()->replot();
            EXPECT_EQ(testing::line_points_under_legend(*plot), 0)
                << plot->objectName().toStdString() << " at " << size.width() << "x"
                << size.height();
        }
        const QCustomPlot* rate = window.rate_plot()->canvas();
        for (const QCustomPlot* plot :
             {rate, static_cast<const QCustomPlot*>(window.dose_plot()->canvas())}) {
            EXPECT_GE(plot->legend->outerRect().top(), plot->axisRect()->outerRect().bottom())
                << plot->parentWidget()->objectName().toStdString();
        }
        for (int g = 0; g < rate->graphCount(); ++g)
            EXPECT_NE(rate->legend->itemWithPlottable(rate->graph(g)), nullptr) << g;
        EXPECT_EQ(window.values_table()->horizontalScrollBar()->maximum(), 0)
            << size.width() << "x" << size.height();
    }
}

// Daughters that grow in from nothing start dozens of decades under the total: the logarithmic
// dose-rate axis shows the six decades under the largest value it carries, so that the curves
// that matter fill the plot instead of a strip at its top.
TEST(OverTimeWindow, TheDoseAxesShowTheDecadesThatCarryTheLines) {
    RecordingDialogs dialogs;
    QWidget master;
    std::vector<Entry> log = {am241_log()[0]};
    log.push_back({" U-238  ", *isotope_energy(" U-238  ", 0), 1.0, "GBqg⁻¹"});
    OverTimeWindow window(dialogs, &master, history_entries(log), planar_setup());
    window.show();
    ASSERT_TRUE(window.compute()) << ::testing::PrintToString(dialogs.error_messages());
    ASSERT_TRUE(testing::finish_solves());
    const QCPRange y = window.rate_plot()->view().y;
    ASSERT_GT(y.lower, 0.0);
    // Six decades and the 5 % margin on each side.
    EXPECT_LT(std::log10(y.upper / y.lower), 6.0 * 1.1 + 0.01) << y.lower << " to " << y.upper;
    // The largest value stands at the top.
    double largest = 0.0;
    for (const QCPGraphData& p : *window.rate_plot()->canvas()->graph(0)->data())
        if (std::isfinite(p.value)) largest = std::max(largest, p.value);
    EXPECT_LT(largest, y.upper);
    EXPECT_GT(largest, y.upper / 2);
}

TEST(OverTimeWindow, SaveWritesTheHistoryTableOfTheShownTimes) {
    RecordingDialogs dialogs;
    QWidget master;
    OverTimeWindow window(dialogs, &master, history_entries(am241_log()), planar_setup());
    window.show();
    window.times_field()->setText(QStringLiteral("0,100y"));
    ASSERT_TRUE(window.compute());
    ASSERT_TRUE(testing::finish_solves());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    dialogs.save_answers.push_back(path.toStdString());
    window.save_pressed();
    EXPECT_EQ(dialogs.offered_names().back(), "history.csv");
    EXPECT_EQ(dialogs.save_filters().back(), kCsvFilter);
    EXPECT_EQ(read_file(path).toStdString(), history_csv(*window.history(), window.times()));
    EXPECT_EQ(window.times().size(), 2u);

    dialogs.save_answers.push_back(
        dir.filePath(QStringLiteral("missing/history.csv")).toStdString());
    window.save_pressed();
    ASSERT_FALSE(dialogs.error_messages().empty());
    EXPECT_NE(dialogs.error_messages().back().find("Could not save"), std::string::npos);
}

}  // namespace
}  // namespace kelvarin
