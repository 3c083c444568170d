// The planar report window: its texts, plot, Save, key handling and the Solve that opens it.
#include "app/reports/planar_report_window.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "app/finish_solves.hpp"
#include "app/progress_driver.hpp"
#include "app/reports/report_window_support.hpp"
#include "app/widgets/error_band.hpp"
#include "app/widgets/place_layout.hpp"
#include "app/widgets/plot_view.hpp"
#include "comma_locale.hpp"
#include "common/number_text.hpp"
#include "app/fake_controls.hpp"
#include "recording_dialogs.hpp"
#include "reports/planar_report.hpp"
#include "reports/radiolysis.hpp"

namespace kelvarin {
namespace {

using testing::pixels_of_colour;
using testing::read_file;

// The activity unit the fixture's entry is chosen in; the Solve callbacks return it as unit text.
// After each fill the window writes it, followed by a newline, to its console stream, which the
// texts test and the Solve test check.
constexpr const char* kMBq = "MBqg\u207b\u00b9";

/// Records like RecordingDialogs and lets a test look at the world when a save dialog opens.
struct SnoopingDialogs : RecordingDialogs {
    // Runs just before each save dialog answers, so a test can capture the state of the world at
    // the moment the dialog opens. It is left empty when no test needs it.
    std::function<void()> on_save;
    // Calls the hook first and then hands over to the recording base class, so the answer given
    // and the call recorded are the base class's own.
    std::optional<std::string> save_file_name(const std::string& title, const std::string& name,
                                              const std::string& filters) override {
        if (on_save) on_save();
        return RecordingDialogs::save_file_name(title, name, filters);
    }
};

/// A planar input window with one Am-241 entry at 500 MBqg⁻¹ and 1000 decays.
class PlanarReportWindowTest : public ::testing::Test {
  protected:
    // Each test starts with this one logged entry. Later changes to the controls affect only what
    // study() builds from them, not the entry already logged.
    PlanarReportWindowTest() {
        controls.choose(" Am-241  ", kMBq, 500);
        log_entry_now();
    }

    /// Log with the controls as they stand.
    void log_entry_now() { EXPECT_TRUE(log.log(log_entry(controls)).empty()); }

    /// The study of the window's Solve, seeded.
    Study study(std::uint64_t seed) const {
        // Builds the study the window's Solve would build from the controls as they stand and from
        // the log. On failure the message is reported, and a default Study is used so that the
        // test goes on to fail rather than stop here.
        WindowStudy solve = window_study(WindowKind::planar, controls, log.entries());
        EXPECT_TRUE(solve.study) << solve.message;
        Study study = solve.study.value_or(Study{});
        // A fixed seed makes compute() repeatable. The same seed gives the same report, and
        // different seeds give different ones, as the two-window test asserts with 21 and 22.
        study.seed = seed;
        return study;
    }

    PlanarReport compute(std::uint64_t seed) {
        ReportRunOptions options;
        options.trace = nullptr;
        // One thread and no trace, so every test's report depends only on the study and its seed.
        options.threads = 1;
        return *compute_planar(study(seed), options);
    }

    std::unique_ptr<PlanarReportWindow> open(const PlanarReport& report) {
        // With a null parent the window is a top-level window of its own; the console stream
        // collects its printed lines.
        auto window = std::make_unique<PlanarReportWindow>(dialogs, nullptr, console);
        // Without this, closing the window would delete it while the unique_ptr still owns it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
        // The window is shown and exposed before fill, so the geometry and pixel checks run on a
        // mapped window.
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The unit text is read from the controls through this callback, not copied in, so a
        // test's change to controls.dose_unit reaches it.
        window->fill(report, [this] { return controls.unit_text(); });
        // Activating the layout applies label and panel geometry now, rather than on a later pass
        // of the event loop.
        window->layout()->activate();
        return window;
    }

    static QString label_text(const QWidget& window, const char* name) {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        // When a label is missing, this returns a placeholder naming it, so the comparison fails
        // with a readable message instead of dereferencing null.
        return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(name);
    }

    FakeControls controls;
    EntryLog log{WindowKind::planar};
    SnoopingDialogs dialogs;
    // Collects each "you pressed …" line and the activity unit line the window writes.
    std::ostringstream console;
};

// Runs each text test once per dose unit given at the instantiation below.
class PlanarReportTexts : public PlanarReportWindowTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(PlanarReportTexts, EveryLabelShowsTheReportsText) {
    const std::string unit = GetParam();
    controls.dose_unit = unit;
    const PlanarReport report = compute(11);
    const auto window = open(report);
    const PlanarTexts t = planar_texts(report);

    // Maps each label's object name to its expected text. Its size is later compared with the
    // number of labels the window holds, so every entry must name a label the window creates.
    std::map<std::string, std::string> expected = {
        {"title", "Linear Report"},
        {"properties_title", "Properties"},
        {"energy", "Average Decay Energy = 5.48 MeV"},
        {"activity", "Activity = 5.000 x10⁸ Bqg⁻¹"},
        {"density", "Density = 10.97 gcm⁻³"},
        {"escape", "Probability of \n alpha escape = 0.25"},
        {"decays", "Total no. of alpha \n decays simulated = 1000\n (before scaling)"},
        {"dosimetry_title", "Dosimetry Results"},
        {"total",
         "Total dose rate from the interface = " + sci_notation(report.Tot, 3) + " " + unit},
        {"average", "Average dose rate within the 30 μm from the interface = " +
                        sci_notation(report.Avg, 3) + " " + unit},
        {"radiolysis_title", "Radiolysis Rates"},
        {"radiolysis_caption", "G-values taken from \n Veltmark et al (2001) \n at 25°C (molm⁻²" +
                                   std::string(unit == "Gy/h" ? "h" : "s") + "⁻¹)"},
        {"species",
         "H₂ \n\n H₂O₂ \n\n e(aq) \n\n H(rad) \n\n OH(rad) \n\n HO₂(rad) \n\n H+ \n\n OH- "},
        {"rates", rates_column(planar_radiolysis(report))},
    };
    // The relative errors beside the results, and the hint when the total needs more decays.
    expected["total_error"] = t.total_error;
    // The error texts come from the core, since they depend on the run; only their presence is
    // counted here.
    expected["average_error"] = t.average_error;
    // The hint is expected, and counted, only when the core gives one, so the label count below
    // matches either case.
    if (!t.convergence_hint.empty()) expected["convergence_hint"] = t.convergence_hint;
    // Checks each named label's text, naming the label on failure.
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(label_text(*window, name.c_str()).toStdString(), text) << name;
    }
    // The window shows exactly the core's texts, and no label beyond them and the toolbar's.
    for (const auto& [name, text] : std::map<std::string, std::string>{{"energy", t.energy},
                                                                       {"total", t.total},
                                                                       {"average", t.average},
                                                                       {"rates", t.rates_column}}) {
        // Compares the same labels with the core's texts directly, so a change in the core shows
        // up as a change in the window.
        EXPECT_EQ(label_text(*window, name.c_str()).toStdString(), text) << name;
    }
    int labels = 0;
    // Counts every label in the window except the plot's message label, so an extra or missing
    // label breaks the equality below.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label != window->plot()->message()) ++labels;
    }
    EXPECT_EQ(labels, static_cast<int>(expected.size()));
    EXPECT_EQ(window->save_button()->text(), "Save");
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Kelvarin – Linear Report – Fitted (v1.1)"));
    // The window opens at 1400 × 800 regardless of the unit or report.
    EXPECT_EQ(window->size(), QSize(1400, 800));

    QCustomPlot* canvas = window->plot()->canvas();
    // The x-axis label is fixed, while the y label carries the unit chosen by the parameter.
    EXPECT_EQ(canvas->xAxis->label(), "Distance from Interface μm");
    EXPECT_EQ(canvas->yAxis->label().toStdString(), "Dose rate (" + unit + ")");
    ASSERT_EQ(canvas->graphCount(), 1);
    EXPECT_EQ(canvas->graph(0)->name(), "E=5.48MeV");
    EXPECT_EQ(canvas->graph(0)->pen().color(), QColor(0, 0, 255));
    // 1000 points, one for each of the 1000 rows the Save test finds in the exported profile.
    EXPECT_EQ(canvas->graph(0)->data()->size(), 1000);
    // Only the unit line has been written: filling the window prints nothing else.
    EXPECT_EQ(console.str(), std::string(kMBq) + "\n");  // the activity unit line
}

// The caption's time unit follows the dose unit: "h" for Gy/h and "s" for Gy/s.
INSTANTIATE_TEST_SUITE_P(Units, PlanarReportTexts, ::testing::Values("Gy/s", "Gy/h"));

TEST_F(PlanarReportWindowTest, PlotSitsInItsPanelAboveTheWhiteToolbarAndRenders) {
    const PlanarReport report = compute(3);
    const auto window = open(report);
    PlotView* plot = window->plot();
    const QWidget* panel = window->findChild<QWidget*>("plot_panel");
    ASSERT_NE(panel, nullptr);
    // The panel's place and size are fixed in window coordinates at the default window size.
    EXPECT_EQ(panel->geometry(), QRect(350, 80, 700, 480));
    ASSERT_NE(plot->toolbar(), nullptr);
    EXPECT_EQ(plot->geometry(), QRect(0, 0, 700, 480));
    // The canvas ends above the toolbar, so the toolbar covers none of the plot.
    EXPECT_LT(plot->canvas()->geometry().bottom(), plot->toolbar()->geometry().top());
    // 479 is the last pixel row of the 480-high plot, so the toolbar sits at the plot's very
    // bottom.
    EXPECT_EQ(plot->toolbar()->geometry().bottom(), 479);
    const QImage toolbar = plot->toolbar()->grab().toImage();
    // A pixel near the toolbar's right end must be white, so the toolbar's background is white.
    EXPECT_EQ(toolbar.pixelColor(toolbar.width() - 30, 2), QColor(Qt::white));
    // More than 150 pure blue pixels show that the line was actually drawn.
    EXPECT_GT(pixels_of_colour(*window, *plot, QColor(0, 0, 255)), 150);
    // No text is cut at the edge of its panel (a label filling its frame may stand a pixel out
    // where the frame's width is odd).
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label == plot->message()) continue;
        // Each label must lie inside its parent, allowing one pixel on the left and right for
        // frames of odd width, as noted above.
        EXPECT_TRUE(label->parentWidget()->rect().adjusted(-1, 0, 1, 0).contains(label->geometry()))
            << label->objectName().toStdString();
    }
}

TEST_F(PlanarReportWindowTest, CrackReportPlotsTheCrackProfileFromZeroAndSavesItsName) {
    controls.crack = 1;
    controls.geometry = 1;
    const PlanarReport report = compute(5);
    const auto window = open(report);
    QCustomPlot* canvas = window->plot()->canvas();
    ASSERT_EQ(canvas->graphCount(), 1);
    // A crack profile has 11 points, against 1000 for the planar profile.
    EXPECT_EQ(canvas->graph(0)->data()->size(), 11);
    // The crack profile's y axis starts at zero, not at the smallest value plotted.
    EXPECT_EQ(canvas->yAxis->range().lower, 0.0);
    EXPECT_GT(canvas->yAxis->range().upper, 0.0);

    QTemporaryDir dir;
    const QString path = dir.filePath("crack.csv");
    dialogs.save_answers = {path.toStdString()};
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    ASSERT_EQ(dialogs.offered_names().size(), 1u);
    // The offered name starts with "Crack_Activity=" and is the report's strin with ".csv"
    // appended.
    EXPECT_EQ(dialogs.offered_names()[0].rfind("Crack_Activity=", 0), 0u);
    EXPECT_EQ(dialogs.offered_names()[0], report.strin + ".csv");
    EXPECT_EQ(dialogs.save_titles(),
              std::vector<std::string>{"Save the dose-rate profile across the crack"});
    EXPECT_EQ(read_file(path).toStdString(), csv_text(planar_export(report)));
    // Eleven newlines: one row for each plotted point.
    EXPECT_EQ(read_file(path).count('\n'), 11);
}

TEST_F(PlanarReportWindowTest, TheLegendHidesNoPartOfTheLine) {
    // The planar profile, and crack profiles that rise towards the far wall on the right.
    const struct { int crack, width; } cases[] = {{0, 1}, {1, 1}, {1, 5}, {1, 30}};
    // The planar case, then cracks of width 1, 5 and 30, whose profiles rise toward the right
    // where a legend might sit.
    for (const auto& c : cases) {
        controls.crack = c.crack;
        controls.geometry = c.width;
        // The seed is 70 plus the width, so each case gets its own run.
        const auto window = open(compute(static_cast<std::uint64_t>(70 + c.width)));
        EXPECT_EQ(testing::line_points_under_legend(*window->plot()), 0)
            << "crack " << c.crack << ", width " << c.width;
    }
}

// A user in a comma-decimal locale: the window's texts and the saved file keep the decimal
// point, and every row still has two fields.
TEST_F(PlanarReportWindowTest, TextsAndSaveKeepTheirDecimalPointInACommaLocale) {
    // Switches the process to a comma-decimal C locale. active() is false when the system lacks
    // that locale, and the test then stops with the hint below.
    const testing::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "the locale de_DE.UTF-8 is missing (scripts/install-deps)";
    // The Qt default locale is saved here and restored right after the save, before any ASSERT
    // that could end the test and leave German as the default for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const PlanarReport report = compute(8);
    const auto window = open(report);
    EXPECT_EQ(label_text(*window, "activity"), QString::fromUtf8("Activity = 5.000 x10⁸ Bqg⁻¹"));
    EXPECT_EQ(label_text(*window, "energy"), QString::fromUtf8("Average Decay Energy = 5.48 MeV"));
    EXPECT_EQ(label_text(*window, "density"), QString::fromUtf8("Density = 10.97 gcm⁻³"));
    EXPECT_TRUE(
        label_text(*window, "total_error").contains(QRegularExpression("^± \\d+\\.\\d\\d %")));

    QTemporaryDir dir;
    const QString path = dir.filePath("profile.csv");
    dialogs.save_answers = {path.toStdString()};
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    QLocale::setDefault(before);
    const QStringList rows = read_file(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1000);
    // The second row starts with 0.1 written to 18 decimals with a decimal point; under the German
    // locale a comma would appear in its place.
    EXPECT_EQ(rows[1].left(25), QStringLiteral("1.000000000000000056e-01,"));
    // Exactly one comma in each row, so the locale adds no separator inside a number.
    for (const QString& row : rows) ASSERT_EQ(row.count(QLatin1Char(',')), 1) << row.toStdString();
}

TEST_F(PlanarReportWindowTest, SaveWritesTheProfileAndACancelledDialogWritesNothing) {
    const PlanarReport report = compute(8);
    const auto window = open(report);
    QTemporaryDir dir;
    const QString path = dir.filePath("profile.csv");

    // With no answer queued, the save dialog cancels, as the directory check below confirms.
    QTest::mouseClick(window->save_button(), Qt::LeftButton);  // cancelled
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    dialogs.save_answers = {path.toStdString()};
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    // The dialog is offered the same name, title and filter both times, even though the first call
    // was cancelled.
    EXPECT_EQ(dialogs.offered_names(),
              std::vector<std::string>(2, "Planar_Activity=500000000.0AvgEnergy=5.48.csv"));
    EXPECT_EQ(dialogs.save_titles(), std::vector<std::string>(2, "Save the dose-rate profile"));
    EXPECT_EQ(dialogs.save_filters(), std::vector<std::string>(2, kCsvFilter));
    EXPECT_EQ(read_file(path).toStdString(), csv_text(planar_export(report)));
    EXPECT_EQ(read_file(path).count('\n'), 1000);
    EXPECT_TRUE(dialogs.error_messages().empty());
}

TEST_F(PlanarReportWindowTest, KeyPressWritesItsLineBeforeTheBindingActs) {
    const auto window = open(compute(9));
    // Clears the unit line that fill wrote, so only key lines remain to compare.
    console.str("");
    PlotView* plot = window->plot();
    const PlotViewRange home = plot->view();

    // Zoom mode is on, and the view is moved off home, so the h key's return to home can be seen.
    plot->action(NavCommand::zoom)->trigger();
    plot->set_view({{10, 20}, {home.y.lower, home.y.center()}});
    QTest::keyClick(plot->canvas(), Qt::Key_H);
    EXPECT_EQ(console.str(), "you pressed h\n");
    // H printed its line and then restored the home view.
    EXPECT_EQ(plot->view(), home);

    // A key without a binding only writes its line; Shift is a key press of its own.
    plot->set_view({{10, 20}, {home.y.lower, home.y.center()}});
    const PlotViewRange zoomed = plot->view();
    QTest::keyClick(plot->canvas(), Qt::Key_X);
    // Shift gives a line of its own before "shift+left", so the console shows two lines for this
    // one click.
    QTest::keyClick(plot->canvas(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(console.str(),
              "you pressed h\nyou pressed x\nyou pressed shift\nyou pressed shift+left\n");
    // Neither x nor shift+left moved the view.
    EXPECT_EQ(plot->view(), zoomed);

    // The line is out before the binding opens its dialog.
    std::string console_at_dialog;
    // Records the console at the moment the save dialog opens.
    dialogs.on_save = [&] { console_at_dialog = console.str(); };
    QTest::keyClick(plot->canvas(), Qt::Key_S, Qt::ControlModifier);
    // Equal means nothing was written after the dialog opened, so the key's line came before the
    // binding.
    EXPECT_EQ(console_at_dialog, console.str());
    EXPECT_TRUE(console_at_dialog.ends_with("you pressed ctrl+s\n"));
    // Ctrl+S saves the plot as an image under its own name, not the CSV profile that the Save
    // button offers.
    EXPECT_EQ(dialogs.offered_names(), std::vector<std::string>{"Dose_rate_profile.png"});
}

TEST_F(PlanarReportWindowTest, EachWindowSavesItsOwnProfile) {
    const PlanarReport first = compute(21);
    const PlanarReport second = compute(22);
    ASSERT_NE(csv_text(planar_export(first)), csv_text(planar_export(second)));
    const auto older = open(first);
    const auto newer = open(second);
    QTemporaryDir dir;
    // The answers are used in order: a.csv for the first dialog opened and b.csv for the second.
    dialogs.save_answers = {dir.filePath("a.csv").toStdString(),
                            dir.filePath("b.csv").toStdString()};
    QTest::mouseClick(older->save_button(), Qt::LeftButton);
    QTest::mouseClick(newer->save_button(), Qt::LeftButton);
    EXPECT_EQ(read_file(dir.filePath("a.csv")).toStdString(), csv_text(planar_export(first)));
    // Each file holds the report of the window whose button was clicked, not that of the last
    // window opened.
    EXPECT_EQ(read_file(dir.filePath("b.csv")).toStdString(), csv_text(planar_export(second)));
}

TEST_F(PlanarReportWindowTest, SolveOpensTheWindowAtOnceAndFillsItWhenTheModelsEnd) {
    QWidget master;
    std::ostringstream out;
    // Returns at once with the window already visible, before the models have run.
    PlanarReportWindow* window = linear_results_window(study(3), dialogs, &master, out,
                                                       [] { return std::string(kMBq); });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &master);
    EXPECT_TRUE(window->isWindow());
    // The window deletes itself when closed, unlike the ones opened by this fixture.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(window->isVisible());
    // Only after the solves finish does the window have a plot and an enabled Save button.
    ASSERT_TRUE(testing::finish_solves());
    ASSERT_NE(window->plot(), nullptr);
    EXPECT_TRUE(window->save_button()->isEnabled());
    EXPECT_TRUE(out.str().ends_with(std::string(kMBq) + "\n")) << out.str();
    // A run that completes opens no dialog through the dialogs object.
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(PlanarReportWindowTest, CancelInTheProgressDialogClosesTheWindowAndChangesNothing) {
    // 100 entries at 10 MeV, 100 000 decays each, with a 100 μm crack: 300 model runs, far longer
    // than the dialog takes to show.
    controls.choose(" Avg E ", kMBq, 500);
    controls.energy = 1000;
    // 99 more entries on top of the one the fixture logged make 100.
    for (int i = 1; i < 100; ++i) log_entry_now();
    ASSERT_EQ(log.inventory().Iso_num, 100);
    controls.decays = 100;
    controls.crack = 1;
    // Crack on with a geometry of 100, which makes the run long enough for Cancel to land mid-run.
    controls.geometry = 100;
    // Dialog calls made so far; cancelling must add none.
    const std::size_t calls_before = dialogs.calls.size();

    QWidget master;
    // Clicks Cancel in the progress dialog as soon as the driver gets hold of it.
    ProgressDriver driver(
        [](ProgressDriver& d, SolveProgressDialog& dialog) { d.click_cancel(dialog); });
    std::ostringstream out;
    // A QPointer becomes null once the window is deleted, so the test can see the deletion without
    // touching freed memory.
    const QPointer<PlanarReportWindow> shown = linear_results_window(
        study(4), dialogs, &master, out, [] { return std::string(kMBq); });
    ASSERT_TRUE(testing::finish_solves());
    // Time from Cancel until the solves were finished.
    const qint64 ms = driver.ms_since_cancel();
    // Delivers pending deferred deletes, so a window that closed itself is actually gone before
    // the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(shown.isNull());
    ASSERT_FALSE(driver.looks().empty());
    // The first label shows an entry from 1 to 99 of 100, so the cancel came before the last
    // entry.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^(Planar|Crack) model: entry [1-9][0-9]? of 100$"))
            .match(QString::fromStdString(driver.looks().front().label))
            .hasMatch())
        << driver.looks().front().label;
    ASSERT_GE(ms, 0);
    // The window closes within a second of the click.
    EXPECT_LT(ms, 1000);
    EXPECT_TRUE(master.findChildren<PlanarReportWindow*>().isEmpty());
    // No modal dialog is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs.calls.size(), calls_before);
    // No report was filled, so the activity unit line was never written.
    EXPECT_EQ(out.str().find(kMBq), std::string::npos);
}

// ---- statistical errors ----

/// `report` with standard errors of `relative` × each value, so that what the window shows of
/// them is known whatever the run gave.
PlanarReport with_errors(PlanarReport report, double relative) {
    // Returns the values multiplied by relative. For example, at 0.05 a value of 2.0 gives an
    // error of 0.1.
    const auto scaled = [relative](const std::vector<double>& values) {
        std::vector<double> err;
        for (double v : values) err.push_back(relative * v);
        return err;
    };
    // The profile errors and the four result errors are all overwritten, so each relative error is
    // exactly relative, whatever the run gave.
    report.fx_err = scaled(report.fx);
    report.fx_crack_err = scaled(report.fx_);
    report.Tot_err = relative * report.Tot;
    report.Avg_err = relative * report.Avg;
    report.crack_Tot_err = relative * report.crack_Tot;
    report.crack_Avg_err = relative * report.crack_Avg;
    return report;
}

TEST_F(PlanarReportWindowTest, ErrorsStandBesideTheirResultsAndTheHintBelowWithoutOverlap) {
    const PlanarReport report = with_errors(compute(12), 0.05);
    const auto window = open(report);
    const PlanarTexts t = planar_texts(report);
    // At 5 % the core gives a convergence hint, so the hint label must exist.
    ASSERT_FALSE(t.convergence_hint.empty());  // 5 % at 1000 decays
    EXPECT_EQ(label_text(*window, "total_error").toStdString(), "± 5.00 % (1σ, statistical)");
    EXPECT_EQ(label_text(*window, "average_error").toStdString(), "± 5.00 % (1σ, statistical)");
    EXPECT_EQ(label_text(*window, "convergence_hint").toStdString(), t.convergence_hint);

    const QWidget* panel = window->findChild<QWidget*>("dosimetry");
    ASSERT_NE(panel, nullptr);
    // Gives an empty rectangle for a missing label, so the geometry checks fail rather than crash.
    const auto box = [&](const char* name) {
        const auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->geometry() : QRect();
    };
    // The results keep their places: centred in the panel at 0.55 and 0.75 of its height.
    for (const auto& [name, rely] : {std::pair{"total", 0.55}, std::pair{"average", 0.75}}) {
        // Centred within a pixel; with a panel 400 high, for example, the total's top sits at 220
        // and the average's at 300.
        EXPECT_NEAR(box(name).center().x(), panel->width() / 2.0, 1.0) << name;
        EXPECT_NEAR(box(name).top(), rely * panel->height(), 1.0) << name;
    }
    // Each error in its result's row, right of it, inside the panel.
    for (const auto& [result, error] :
         {std::pair{"total", "total_error"}, std::pair{"average", "average_error"}}) {
        // Each error shares its result's top, starts right of the result and ends inside the
        // panel.
        EXPECT_EQ(box(error).top(), box(result).top()) << error;
        EXPECT_GT(box(error).left(), box(result).right()) << error;
        EXPECT_LE(box(error).right(), panel->width()) << error;
    }
    // The hint lies below the average and within the panel.
    EXPECT_GT(box("convergence_hint").top(), box("average").bottom());
    EXPECT_LE(box("convergence_hint").bottom(), panel->height());
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    // Six labels in the panel; every pair is checked below for overlap.
    EXPECT_EQ(labels.size(), 6);
    for (const QLabel* a : labels) {
        for (const QLabel* b : labels) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
            }
        }
    }

    // Below 1 % there is nothing to hint at.
    const auto precise = open(with_errors(compute(12), 0.005));
    // At 0.5 % the core gives no hint, and the window creates no hint label at all.
    EXPECT_EQ(precise->findChild<QLabel*>("convergence_hint"), nullptr);
    EXPECT_EQ(label_text(*precise, "total_error").toStdString(), "± 0.50 % (1σ, statistical)");
}

// A crack report names the crack and shows its own total and mean above the flat surface's,
// each with its error, and the hint under them, none over another.
TEST_F(PlanarReportWindowTest, ACrackReportShowsTheCracksResultsAboveTheFlatSurfacesOnes) {
    controls.crack = 1;
    controls.geometry = 10;
    const PlanarReport report = with_errors(compute(14), 0.05);
    const auto window = open(report);
    const PlanarTexts t = planar_texts(report);
    EXPECT_EQ(label_text(*window, "crack_total").toStdString(), t.crack_total);
    EXPECT_NE(t.crack_total.find("10 μm crack"), std::string::npos);
    EXPECT_EQ(label_text(*window, "crack_average_error").toStdString(),
              "± 5.00 % (1σ, statistical)");
    // In a crack report the flat surface's total starts with "Flat surface: ".
    EXPECT_EQ(label_text(*window, "total").toStdString().rfind("Flat surface: ", 0), 0u);

    const QWidget* panel = window->findChild<QWidget*>("dosimetry");
    ASSERT_NE(panel, nullptr);
    const auto top = [&](const char* name) {
        const auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->geometry().top() : -1;
    };
    // From top to bottom: crack total, crack mean, flat total, flat mean.
    EXPECT_LT(top("crack_total"), top("crack_average"));
    EXPECT_LT(top("crack_average"), top("total"));
    EXPECT_LT(top("total"), top("average"));
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    // Ten labels, each checked to end inside the panel and to overlap no other.
    EXPECT_EQ(labels.size(), 10);
    for (const QLabel* a : labels) {
        EXPECT_LE(a->geometry().bottom(), panel->height()) << a->objectName().toStdString();
        for (const QLabel* b : labels) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
            }
        }
    }
}

// A crack report says that it is one, and how wide, where the report names its model (the title
// bar and the note under the plot's title) and in its properties; a flat surface's says nothing
// of a crack.
TEST_F(PlanarReportWindowTest, ACrackReportNamesTheCrackAndItsWidth) {
    controls.crack = 1;
    controls.geometry = 10;
    const auto crack = open(compute(15));
    EXPECT_EQ(crack->windowTitle(),
              QString::fromUtf8("Kelvarin – Linear Report – crack 10 μm – Fitted (v1.1)"));
    // The model note is a text element on the canvas, found by its object name.
    const auto* note =
        crack->plot()->canvas()->findChild<QCPTextElement*>(QStringLiteral("model_note"));
    ASSERT_NE(note, nullptr);
    // The note names the model and then the crack and its width.
    EXPECT_EQ(note->text(), QString::fromUtf8("Model: Fitted (v1.1) · crack 10 μm"));
    EXPECT_EQ(label_text(*crack, "crack_width"), QString::fromUtf8("Crack width = 10 μm"));
    EXPECT_EQ(label_text(*crack, "title"), QStringLiteral("Linear Report"));

    // Same seed with the crack off: nothing names a crack, and no crack_width label exists.
    controls.crack = 0;
    const auto flat = open(compute(15));
    EXPECT_FALSE(flat->windowTitle().contains(QStringLiteral("crack")));
    EXPECT_EQ(flat->findChild<QLabel*>(QStringLiteral("crack_width")), nullptr);
}

TEST_F(PlanarReportWindowTest, ASmallWindowScrollsRatherThanLetItsTextsOverlap) {
    const auto window = open(with_errors(compute(13), 0.05));
    const auto box = [&](const char* name) {
        const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size())
                                : QRect();
    };
    const QRect total = box("total");
    // At the default size the total and its error do not meet.
    ASSERT_FALSE(total.intersects(box("total_error")));

    // At 1000 × 600 the dose rate's exponent used to slip under its error.
    window->resize(1000, 600);
    window->layout()->activate();
    EXPECT_FALSE(box("total").intersects(box("total_error")));
    EXPECT_FALSE(box("average").intersects(box("average_error")));
    // The labels keep their size in the smaller window; the layout scrolls instead of shrinking
    // them.
    EXPECT_EQ(box("total").size(), total.size());
    const auto* layout = dynamic_cast<PlaceLayout*>(window->layout());
    ASSERT_NE(layout, nullptr);
    QScrollBar* v = layout->vertical_scroll_bar();
    QScrollBar* h = layout->horizontal_scroll_bar();
    // At 1000 × 600 both scroll bars appear.
    ASSERT_TRUE(v->isVisible());
    ASSERT_TRUE(h->isVisible());
    // The wheel over the plot scrolls the window, as it does beside it.
    QWidget* canvas = window->plot()->canvas();
    const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
    // A wheel step of −120 is one notch down, sent to the middle of the canvas.
    QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    // The window scrolled, so the canvas did not take the wheel for itself.
    EXPECT_GT(v->value(), 0);
    // Scrolled to the end, the end of the dosimetry panel comes into view.
    v->setValue(v->maximum());
    h->setValue(h->maximum());
    const QWidget* panel = window->findChild<QWidget*>("dosimetry");
    // The panel's bottom-right corner in window coordinates, after scrolling to the end.
    const QPoint end = panel->mapTo(window.get(), QPoint(panel->width(), panel->height()));
    // That corner stays clear of the scroll bars and below the window's top.
    EXPECT_LE(end.x(), window->width() - v->width());
    EXPECT_LE(end.y(), window->height() - h->height());
    EXPECT_GT(end.y(), 0);
}

TEST_F(PlanarReportWindowTest, BandSpansTwoStandardErrorsOfThePlottedProfile) {
    for (const int crack : {0, 1}) {
        controls.crack = crack;
        controls.geometry = 2;
        const PlanarReport report = with_errors(compute(13), 0.1);
        const auto window = open(report);
        // A crack report plots fx_ with its crack errors; otherwise fx and fx_err.
        const std::vector<double>& profile = crack == 1 ? report.fx_ : report.fx;
        const std::vector<double>& err = crack == 1 ? report.fx_crack_err : report.fx_err;
        ASSERT_EQ(window->plot()->bands().size(), 1u) << crack;
        const ErrorBand* band = window->plot()->bands().front();
        // The band uses the same distances as the line.
        EXPECT_EQ(band->keys(), shown_distances(report)) << crack;
        ASSERT_EQ(band->lower().size(), profile.size()) << crack;
        for (std::size_t i = 0; i < profile.size(); ++i) {
            // The band spans two errors on each side: a value of 1.0 with an error of 0.1 gives a
            // band from 0.8 to 1.2.
            EXPECT_DOUBLE_EQ(band->lower()[i], profile[i] - 2 * err[i]) << crack << "/" << i;
            EXPECT_DOUBLE_EQ(band->upper()[i], profile[i] + 2 * err[i]) << crack << "/" << i;
        }
        EXPECT_EQ(band->brush().color().rgb(), QColor("Blue").rgb());
        // The band leaves the axes where the line alone puts them: a crack still starts at 0.
        if (crack == 1) {
            // With the band drawn, a crack's y axis still starts at zero.
            EXPECT_EQ(window->plot()->canvas()->yAxis->range().lower, 0.0);
        }
    }
}

TEST_F(PlanarReportWindowTest, KeyEAndTheToolbarButtonToggleTheBandTogether) {
    const auto window = open(with_errors(compute(14), 0.1));
    PlotView* plot = window->plot();
    // The toolbar's band toggle, found by its object name.
    auto* button = plot->toolbar()->findChild<QToolButton*>("bands_button");
    ASSERT_NE(button, nullptr);
    const ErrorBand* band = plot->bands().front();
    // Pale blue: the band, and a little of the line's antialiased edge.
    const auto pale_blue = [&] { return pixels_of_colour(*window, *plot, QColor(175, 175, 255)); };
    const int pale_shown = pale_blue();
    EXPECT_TRUE(band->visible());
    EXPECT_TRUE(button->isChecked());

    console.str("");
    QTest::keyClick(plot->canvas(), Qt::Key_E);
    EXPECT_EQ(console.str(), "you pressed e\n");
    EXPECT_FALSE(band->visible());
    EXPECT_FALSE(button->isChecked());
    // Hiding the band removes more than 2000 pale pixels, while the line's blue stays.
    EXPECT_GT(pale_shown, pale_blue() + 2000);
    EXPECT_GT(pixels_of_colour(*window, *plot, QColor(0, 0, 255)), 150);

    // The button and the bands action share one checked state with the E key.
    button->click();
    EXPECT_TRUE(band->visible());
    EXPECT_TRUE(plot->action(NavCommand::bands)->isChecked());
    // With the band shown again, the line is still drawn on top of it.
    EXPECT_GT(pixels_of_colour(*window, *plot, QColor(0, 0, 255)), 150);  // the line on top
}

}  // namespace
}  // namespace kelvarin
