// The spherical report window: its texts, three plots, Save and the Solve that opens it.
#include "app/reports/spherical_report_window.hpp"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "app/finish_solves.hpp"
#include "app/progress_driver.hpp"
#include "app/reports/report_window_support.hpp"
#include "app/widgets/error_band.hpp"
#include "app/widgets/plot_view.hpp"
#include "app/fake_controls.hpp"
#include "recording_dialogs.hpp"
#include "reports/radiolysis.hpp"
#include "reports/spherical_report.hpp"

namespace kelvarin {
namespace {

using testing::pixels_of_colour;
using testing::read_file;

// The activity unit handed to controls.choose; the escapes are a superscript minus and one, so the
// text reads MBqg⁻¹.
constexpr const char* kMBq = "MBqg\u207b\u00b9";

/// A spherical input window with one Am-241 entry at 500 MBqg⁻¹, radius 50, 1000 decays.
class SphericalReportWindowTest : public ::testing::Test {
  protected:
    // Every test starts with this one entry already logged; settings changed later on `controls`,
    // such as dose_unit or geometry, still reach study() because window_study reads the controls
    // again each time.
    SphericalReportWindowTest() {
        controls.choose(" Am-241  ", kMBq, 500);
        controls.geometry = 50;
        // log.log returns an empty text when it accepts the entry; any other text fails the
        // expectation, but construction carries on.
        log_entry_now();
    }

    /// Log with the controls as they stand.
    void log_entry_now() { EXPECT_TRUE(log.log(log_entry(controls)).empty()); }

    /// The study of the window's Solve, seeded.
    Study study(std::uint64_t seed) const {
        // solve.study is empty when window_study refuses the controls or entries, and
        // solve.message then says why.
        WindowStudy solve = window_study(WindowKind::spherical, controls, log.entries());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void; on failure the default Study below lets the test go on and fail on its
        // own checks.
        EXPECT_TRUE(solve.study) << solve.message;
        Study study = solve.study.value_or(Study{});
        // The seed replaces whatever window_study put there, so each test chooses its own run.
        study.seed = seed;
        return study;
    }

    // Runs the spherical models on the current study with no trace stream and one thread, and
    // returns the report by dereferencing the result of compute_spherical.
    SphericalReport compute(std::uint64_t seed) {
        ReportRunOptions options;
        options.trace = nullptr;
        options.threads = 1;
        return *compute_spherical(study(seed), options);
    }

    // Builds a window whose file dialogs go to the fixture's RecordingDialogs, so Save answers
    // come from dialogs.save_answers and every offered name and title is recorded.
    std::unique_ptr<SphericalReportWindow> open(const SphericalReport& report) {
        auto window = std::make_unique<SphericalReportWindow>(dialogs, nullptr);
        // With delete-on-close left on, Qt would delete the window when it closed and the
        // unique_ptr would then delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
        // The window is shown and exposed before fill, and the layout is activated right after, so
        // geometry checks read sizes as laid out on screen instead of waiting for the event loop.
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->fill(report);
        window->layout()->activate();
        return window;
    }

    // A missing label yields a text naming it, so an absent label fails EXPECT_EQ with a readable
    // value instead of a null dereference, and a test can assert absence by comparing against that
    // text.
    static QString label_text(const QWidget& window, const char* name) {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(name);
    }

    // Fake input controls; tests set fields such as dose_unit, geometry, model and decays before
    // calling study().
    FakeControls controls;
    // The entry log for the spherical window; its entries become the study's entries.
    EntryLog log{WindowKind::spherical};
    // Answers each save dialog from save_answers in order and records its offered name, title and
    // any error message.
    RecordingDialogs dialogs;
};

// Runs the text checks once per dose unit given by INSTANTIATE_TEST_SUITE_P below.
class SphericalReportTexts : public SphericalReportWindowTest,
                             public ::testing::WithParamInterface<const char*> {};

// Checks every label by object name against the text expected for seed 31 under the chosen unit.
TEST_P(SphericalReportTexts, EveryLabelShowsTheReportsText) {
    const std::string unit = GetParam();
    controls.dose_unit = unit;
    const SphericalReport r = compute(31);
    const auto window = open(r);
    const SphericalTexts t = spherical_texts(r);
    // The time in the radiolysis headings follows the unit: with "Gy/h" the diffusion heading ends
    // "(μmolL⁻¹h⁻¹)", otherwise "(μmolL⁻¹s⁻¹)".
    const std::string time = unit == "Gy/h" ? "h" : "s";

    // Keyed by label object name; the map's size is later compared with the window's label count,
    // so every label except the toolbars' read-outs must have an entry. The activity is 500 MBqg⁻¹
    // = 5.000 x10⁸ Bqg⁻¹, and the mass follows from radius and density: 4/3·π·(50×10⁻⁴ cm)³ ×
    // 10.97 gcm⁻³ ≈ 5.744×10⁻⁶ g.
    std::map<std::string, std::string> expected = {
        {"title", "Full Report"},
        {"properties_title", "Properties"},
        {"radius", "Particle Radius = 50μm"},
        {"fuel", "Fuel type = UO₂"},
        {"energy", "Average Decay Energy =5.479 MeV"},
        {"activity", "Total Activity = 5.000 x10⁸ Bqg⁻¹"},
        {"density", "Density = 10.97gcm⁻³"},
        {"mass", "Particle Mass = 5.744 x10⁻⁶g"},
        {"palph", t.palph},
        {"prob_escape", "Probability of alpha escape =1.772 x10⁻¹ \n (within decay depth)   "},
        {"dosimetry_title", "Dosimetry Results"},
        {"infinite_heading", "Infinite body of water"},
        {"total_per_gram", "Total Dose Rate per gram = " + r.Tot_ + " " + unit},
        {"total_per_particle", "Total Dose Rate per particle = " + r.particle_power_ +
                                   (unit == "Gy/h" ? " J/h" : " W")},
        {"diffusion_heading", "Diffusion layer"},
        {"diffusion_shell", "(30μm thick spherical shell)"},
        {"particle_dose", "Particle Dose Rate  = " + r.tot_particle_ + " " + unit},
        {"average_dose", "Average Dose Rate over diffusion layer = " + r.Avg_ + " " + unit},
        {"radiolysis_title", "Radiolysis Rates"},
        {"radiolysis_caption", "G-values taken from Veltmark et al (2001) \n at 25°C"},
        {"species",
         "H₂ \n\n H₂O₂ \n\n e(aq) \n\n H(rad) \n\n OH(rad) \n\n HO₂(rad) \n\n H+ \n\n OH- "},
        {"diffusion_rates",
         rates_column(r.Avg, "Diffusion Layer \n(μmolL⁻¹" + time + "⁻¹)\n")},
        {"per_gram_rates",
         rates_column(per_gram_radiolysis(r), "Per gram \n(μmolg⁻¹" + time + "⁻¹)\n")},
    };
    // The relative error of each dosimetry result, named, and the hint when the total needs
    // more decays.
    expected["total_per_gram_error"] = "per gram " + t.total_per_gram_error;
    // Each error label is prefixed with the name of its result, e.g. "per gram " followed by the
    // relative error text.
    expected["total_per_particle_error"] = "per particle " + t.total_per_particle_error;
    expected["particle_dose_error"] = "particle dose rate " + t.particle_dose_error;
    expected["average_dose_error"] = "average " + t.average_dose_error;
    // The hint is expected only when spherical_texts produced one, so the count check below holds
    // whether or not the window shows a hint label.
    if (!t.convergence_hint.empty()) expected["convergence_hint"] = t.convergence_hint;
    for (const auto& [name, text] : expected) {
        // The hint's sentence is broken into two lines.
        QString shown = label_text(*window, name.c_str());
        // Joins the two lines of the shown hint so it can be compared with the one-line text from
        // spherical_texts.
        if (name == "convergence_hint") shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(shown.toStdString(), text) << name;
    }
    // palph is compared above with spherical_texts' own text, which comes from the same report;
    // this prefix pins its value independently.
    EXPECT_TRUE(label_text(*window, "palph").startsWith("Probability of alpha escape = 0.2983"));
    // navigation_message labels belong to the plots' toolbars and are left out of the count.
    qsizetype labels = 0;  // beside the read-outs of the plots' toolbars
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->objectName() != "navigation_message") ++labels;
    }
    // With every expected name found above, an equal count means the window shows no label beyond
    // those listed.
    EXPECT_EQ(labels, static_cast<qsizetype>(expected.size()));
    EXPECT_EQ(window->save_button()->text(), "Save");
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Kelvarin – Full Report – Fitted (v1.1)"));
    // The window opens at exactly 1450 × 875.
    EXPECT_EQ(window->size(), QSize(1450, 875));

    // What one plot must show: its canvas size hint, axis labels, the title its image name is
    // built from, and each line's pen colour and legend name.
    struct Figure {
        QSize natural;
        const char* x_label;
        std::string y_label;
        const char* title;
        std::vector<std::pair<QColor, const char*>> lines;
    };
    const std::string dose = "Dose rate (" + unit + ")";
    // In the order of window->plots(); only the third plot carries two lines.
    const Figure figures[3] = {
        {{222, 296},
         "Distance from Interface (x) μm",
         "dE/dx (MeV/μm)",
         "Average energy deposition per alpha",
         {{QColor(255, 0, 0), "R = 50"}}},
        {{225, 300},
         "Distance from Interface μm",
         dose,
         "Dose rate profile per particle of UO₂",
         {{QColor(0, 0, 0), "R = 50"}}},
        {{225, 300},
         "Distance from Interface μm",
         dose,
         "Standardised dose rate profile for linear comparison",
         {{QColor(0, 0, 255), "R = 50"}, {QColor(255, 165, 0), "Linear model"}}},
    };
    for (int i = 0; i < 3; ++i) {
        PlotView* plot = window->plots()[static_cast<std::size_t>(i)];
        const Figure& f = figures[i];
        EXPECT_EQ(static_cast<QWidget*>(plot->canvas())->sizeHint(), f.natural) << i;
        QCustomPlot* canvas = plot->canvas();
        EXPECT_EQ(canvas->xAxis->label(), QString::fromUtf8(f.x_label)) << i;
        EXPECT_EQ(canvas->yAxis->label().toStdString(), f.y_label) << i;
        // The image name is the title with spaces turned into underscores, e.g.
        // "Average_energy_deposition_per_alpha.png".
        EXPECT_EQ(plot->image_name(), QString::fromUtf8(f.title).replace(' ', '_') + ".png");
        // ASSERT so that f.lines[g] below is never read past its end.
        ASSERT_EQ(canvas->graphCount(), static_cast<int>(f.lines.size())) << i;
        for (int g = 0; g < canvas->graphCount(); ++g) {
            EXPECT_EQ(canvas->graph(g)->pen().color(), f.lines[g].first) << i << "/" << g;
            EXPECT_EQ(canvas->graph(g)->name(), f.lines[g].second) << i << "/" << g;
            // Each line is drawn from 1000 data points.
            EXPECT_EQ(canvas->graph(g)->data()->size(), 1000);
        }
    }
    // The per-particle dose rates are tiny: their tick labels read "2e-05" and the like.
    const QRegularExpression printf_form(QStringLiteral("^-?\\d(\\.\\d+)?e[-+]\\d\\d$"));
    // The pattern takes one digit, an optional fraction, then "e", a sign and two exponent digits,
    // so "2e-05" and "-1.5e-06" match while "0.00002" does not.
    for (const QString& label : window->plots()[1]->canvas()->yAxis->tickVectorLabels()) {
        EXPECT_TRUE(printf_form.match(label).hasMatch()) << label.toStdString();
    }
}

// Rescales the per-particle profile to several peak heights and checks that the tick labels of its
// y axis stay distinct and parse back to their tick values.
TEST_F(SphericalReportWindowTest, PerParticleTickLabelsAreDistinctAndReadAsTheirTicks) {
    // Peaks whose axes QCustomPlot would step by 2.5 × 10ⁿ, and others.
    const SphericalReport r = compute(21);
    // The unscaled peak; multiplying by peak / top makes the largest value equal `peak`.
    const double top = *std::max_element(r.f_x_particle.begin(), r.f_x_particle.end());
    for (const double peak : {1e-5, 1.05e-5, 1.3e-5, 2.2e-5, 7.7e-6, 2.4e-9, 3.3e-3}) {
        SCOPED_TRACE(peak);
        SphericalReport scaled = r;
        for (double& v : scaled.f_x_particle) v *= peak / top;
        // The errors get the same factor, so the bands stay in proportion to the scaled line.
        for (double& v : scaled.f_x_particle_err) v *= peak / top;
        const auto window = open(scaled);
        const QCPAxis* axis = window->plots()[1]->canvas()->yAxis;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        // At least three ticks are needed so that ticks[1] exists for the step.
        ASSERT_GE(ticks.size(), 3);
        ASSERT_EQ(labels.size(), ticks.size());
        const double step = ticks[1] - ticks[0];
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(labels.count(labels[i]), 1) << labels[i].toStdString();
            // Each label must read back within a thousandth of the tick spacing: with a step of
            // 2.5×10⁻⁶ the label "2e-05" must lie within 2.5×10⁻⁹ of its tick.
            EXPECT_NEAR(labels[i].toDouble(), ticks[i], 1e-3 * step) << labels[i].toStdString();
        }
    }
}

// Runs SphericalReportTexts once with "Gy/s" and once with "Gy/h".
INSTANTIATE_TEST_SUITE_P(Units, SphericalReportTexts, ::testing::Values("Gy/s", "Gy/h"));

// A reference report names its method and the alpha lines of its entries under the title; a
// fitted report, whose model has one method and the catalogue's energies, does not.
TEST_F(SphericalReportWindowTest, AReferenceReportNamesItsMethodAndLines) {
    // The default model gives a fitted report, so no label named "method" exists and label_text
    // returns its placeholder.
    EXPECT_EQ(label_text(*open(compute(3)), "method"), QStringLiteral("<no label method>"));
    controls.model = "Reference data (ICRU 49)";
    const SphericalReport exact = compute(3);
    const auto window = open(exact);
    const SphericalTexts t = spherical_texts(exact);
    // The method and the alpha lines are joined with " · " in one label.
    EXPECT_EQ(label_text(*window, "method"), QString::fromStdString(t.method + " · " + t.lines));
    EXPECT_TRUE(label_text(*window, "method").startsWith(QStringLiteral("Method = exact")));
}

// Checks the three plots' placement and size in their frames, the frames' order, that each line is
// drawn, and that no label leaves its panel.
TEST_F(SphericalReportWindowTest, PlotsFitTheirFramesSideBySideAndRender) {
    const auto window = open(compute(4));
    const auto& plots = window->plots();
    std::vector<QRect> frames;
    for (PlotView* plot : plots) {
        const QWidget* frame = plot->parentWidget();
        frames.emplace_back(frame->mapTo(window.get(), QPoint(0, 0)), frame->size());
        // Top-centre placement rounds the centre, so an odd width may shift a pixel.
        EXPECT_EQ(plot->size(), frame->size());
        // The plot's offset in its frame may be a single pixel either way.
        EXPECT_LE(std::abs(plot->x()), 1);
        // Every button of the toolbar shows: none hides behind its extension arrow.
        const auto* more = plot->toolbar()->findChild<QWidget*>("qt_toolbar_ext_button");
        // The extension button Qt adds to a toolbar that is too narrow may be absent or hidden;
        // either passes.
        EXPECT_TRUE(more == nullptr || !more->isVisible());
    }
    // Nothing cut off: the frames lie inside the window and none covers another.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Each frame lies wholly inside the window.
        EXPECT_TRUE(window->rect().contains(frames[i])) << i;
        if (i > 0) {
            // QRect::right() is left + width − 1, so this keeps the frames in left-to-right order,
            // sharing at most an edge column.
            EXPECT_LE(frames[i - 1].right(), frames[i].left()) << i;
        }
    }
    // Over 150 pixels close to each line's colour in the visible plot area show that line is
    // drawn; the third plot is checked for both of its lines.
    EXPECT_GT(pixels_of_colour(*window, *plots[0], QColor(255, 0, 0)), 150);
    EXPECT_GT(pixels_of_colour(*window, *plots[1], QColor(0, 0, 0)), 150);
    EXPECT_GT(pixels_of_colour(*window, *plots[2], QColor(0, 0, 255)), 150);
    EXPECT_GT(pixels_of_colour(*window, *plots[2], QColor(255, 165, 0)), 150);
    // No text is cut at the edge of its panel (a label filling its frame may stand a pixel out
    // where the frame's width is odd).
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // The parent's rectangle is widened by one pixel on each side before the label's geometry
        // must fit inside it.
        EXPECT_TRUE(label->parentWidget()->rect().adjusted(-1, 0, 1, 0).contains(label->geometry()))
            << label->objectName().toStdString();
    }
}

// One Save click opens three dialogs in turn; answers are consumed in order, and std::nullopt
// stands for a cancelled dialog.
TEST_F(SphericalReportWindowTest, SaveExportsThreeProfilesInOrderAndSkipsOnlyACancelledOne) {
    const SphericalReport r = compute(6);
    const auto window = open(r);
    QTemporaryDir dir;
    const QString first = dir.filePath("dedx.csv"), third = dir.filePath("fixed.csv");
    // The second dialog is cancelled, so only the average-LET and standardised profiles are
    // written.
    dialogs.save_answers = {first.toStdString(), std::nullopt, third.toStdString()};
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    // The offered names hold the radius, the activity in Bq and the average energy, after a prefix
    // for each profile.
    EXPECT_EQ(dialogs.offered_names(),
              (std::vector<std::string>{"Average_LET_R=50-Activity500000000.0Av_E=5.479.csv",
                                        "Particle_R=50-Activity500000000.0Av_E=5.479.csv",
                                        "FixedVol_R=50-Activity500000000.0Av_E=5.479.csv"}));
    // Each dialog names the profile its file holds.
    EXPECT_EQ(dialogs.save_titles(),
              (std::vector<std::string>{"Save the average-LET profile",
                                        "Save the dose-rate profile per particle",
                                        "Save the standardised dose-rate profile"}));
    EXPECT_EQ(read_file(first).toStdString(), csv_text(r.dEdxsave));
    EXPECT_EQ(read_file(third).toStdString(), csv_text(r.useless));
    // Exactly two files: the cancelled profile left nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // Every dialog cancelled: nothing written; only the second confirmed: only the profile.
    QTemporaryDir other;
    const QString particle = other.filePath("particle.csv");
    // Six answers for two clicks of three dialogs each: all cancelled on the first click, only the
    // middle one confirmed on the second.
    dialogs.save_answers = {std::nullopt, std::nullopt,           std::nullopt,
                            std::nullopt, particle.toStdString(), std::nullopt};
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());
    QTest::mouseClick(window->save_button(), Qt::LeftButton);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"particle.csv"});
    EXPECT_EQ(read_file(particle).toStdString(), csv_text(r.partic));
    // Three dialogs for each of the three clicks make nine offered names.
    EXPECT_EQ(dialogs.offered_names().size(), 9u);
    EXPECT_TRUE(dialogs.error_messages().empty());
}

// Two windows with different reports are open at once; saving from the older one must write its
// own report's profiles, not the latest computed.
TEST_F(SphericalReportWindowTest, EachWindowSavesItsOwnProfiles) {
    const SphericalReport first = compute(41);
    controls.dose_unit = "Gy/h";
    const SphericalReport second = compute(42);
    const auto older = open(first);
    const auto newer = open(second);
    QTemporaryDir dir;
    // One click consumes all three answers, written as old0, old1 and old2.
    for (int i = 0; i < 3; ++i)
        dialogs.save_answers.push_back(dir.filePath(QString("old%1.csv").arg(i)).toStdString());
    QTest::mouseClick(older->save_button(), Qt::LeftButton);
    EXPECT_EQ(read_file(dir.filePath("old0.csv")).toStdString(), csv_text(first.dEdxsave));
    EXPECT_EQ(read_file(dir.filePath("old1.csv")).toStdString(), csv_text(first.partic));
    EXPECT_EQ(read_file(dir.filePath("old2.csv")).toStdString(), csv_text(first.useless));
}

// Checks that each plot's toolbar and keys act on that plot alone.
TEST_F(SphericalReportWindowTest, EachPlotHasTheNavigationToolbarAndKeysOfItsOwn) {
    const auto window = open(compute(43));
    std::vector<PlotViewRange> homes;
    // Records each plot's initial view, which the H key returns to.
    for (PlotView* plot : window->plots()) homes.push_back(plot->view());
    PlotView* plot = window->plots()[2];
    for (const NavCommand command : {NavCommand::home, NavCommand::zoom, NavCommand::save}) {
        EXPECT_NE(plot->toolbar()->widgetForAction(plot->action(command)), nullptr);
    }
    // "± 2σ" is the window's, beside Save, not each plot's.
    EXPECT_FALSE(plot->action(NavCommand::bands)->isVisible());

    // Moves the third plot's view away from home before H restores it.
    plot->set_view({{10, 20}, {0, 1}});
    QTest::keyClick(plot->canvas(), Qt::Key_H);
    EXPECT_EQ(plot->view(), homes[2]);
    QTest::keyClick(window->plots()[0]->canvas(), Qt::Key_L);
    // L turns the first plot's y axis logarithmic while the second plot keeps a linear axis.
    EXPECT_EQ(window->plots()[0]->canvas()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(window->plots()[1]->canvas()->yAxis->scaleType(), QCPAxis::stLinear);

    // Its save button saves that plot's figure.
    QTemporaryDir dir;
    const QString png = dir.filePath("particle.png");
    dialogs.save_answers = {png.toStdString()};
    // qobject_cast yields null unless the toolbar widget is a QToolButton, which the ASSERT below
    // guards.
    QToolButton* save = qobject_cast<QToolButton*>(window->plots()[1]->toolbar()->widgetForAction(
        window->plots()[1]->action(NavCommand::save)));
    ASSERT_NE(save, nullptr);
    save->click();
    EXPECT_EQ(dialogs.offered_names(),
              std::vector<std::string>{"Dose_rate_profile_per_particle_of_UO₂.png"});
    EXPECT_EQ(dialogs.save_titles(),
              std::vector<std::string>{
                  "Save the plot “Dose rate profile per particle of UO₂” as an image"});
    // The chosen path holds a file that QImage can load.
    EXPECT_FALSE(QImage(png).isNull());
}

// Samples every drawn line of every plot and requires that none of its points fall inside the
// legend.
TEST_F(SphericalReportWindowTest, LegendsHideNoPartOfTheirLines) {
    // Radii whose energy deposition starts high on the left, where that legend was.
    for (const int radius : {50, 5}) {
        controls.geometry = radius;
        // Seeds differ per radius: 110 for radius 50 and 65 for radius 5.
        const auto window = open(compute(static_cast<std::uint64_t>(60 + radius)));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(testing::line_points_under_legend(*window->plots()[i]), 0)
                << "radius " << radius << ", plot " << i + 1;
        }
    }
}

// Unlike open(), the Solve path parents the window to `master` as a separate top-level window that
// deletes itself on close.
TEST_F(SphericalReportWindowTest, SolveOpensTheWindowAtOnceAndFillsItWhenTheModelsEnd) {
    QWidget master;
    controls.geometry = 5;
    std::ostringstream out;
    SphericalReportWindow* window = spherical_results_window(study(6), dialogs, &master, out);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &master);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    // finish_solves runs the pending solves; the test stops unless it returns true.
    ASSERT_TRUE(testing::finish_solves());
    // The plots exist and Save is enabled only once the models have ended.
    ASSERT_NE(window->plots()[0], nullptr);
    EXPECT_TRUE(window->save_button()->isEnabled());
    EXPECT_EQ(window->findChild<QLabel*>("prob_escape")->text().toStdString(),
              "Probability of alpha escape =1.000 x10⁰ \n (within decay depth)   ");
    EXPECT_EQ(window->findChild<QLabel*>("palph")->text().toStdString(),
              "Probability of alpha escape = 1.0");
    // The models' trace ends with the mean energy, after the planar runs.
    EXPECT_TRUE(out.str().ends_with("5.47905653355526\n")) << out.str();
}

// ---- statistical errors ----

/// `r` with standard errors of `relative` × each value, so that what the window shows of them
/// is known whatever the run gave.
SphericalReport with_errors(SphericalReport r, double relative) {
    // Builds errors element by element as relative × value.
    const auto scaled = [relative](const std::vector<double>& values) {
        std::vector<double> err;
        for (double v : values) err.push_back(relative * v);
        return err;
    };
    r.Avg_dE_dx_err = scaled(r.Avg_dE_dx);
    r.f_x_particle_err = scaled(r.f_x_particle);
    r.Fixed_volume_err = scaled(r.Fixed_volume);
    r.linear_err = scaled(r.linear);
    r.Tot_err = relative * r.Tot;
    r.particle_power_err = relative * r.particle_power;
    // The particle and average dose errors get twice the relative value, so with 0.03 the window
    // shows "per gram ± 3.00 %" but "average ± 6.00 %".
    r.tot_particle_err = 2 * relative * r.tot_particle;
    r.Avg_err = 2 * relative * r.Avg;
    return r;
}

// Checks each line's error band against its line and errors, and the dosimetry panel's labels for
// fit and overlap.
TEST_F(SphericalReportWindowTest, EveryLineHasItsBandAndEveryResultItsErrorWithoutOverlap) {
    const SphericalReport r = with_errors(compute(32), 0.03);
    const auto window = open(r);

    const std::vector<const std::vector<double>*> lines[3] = {
        {&r.Avg_dE_dx}, {&r.f_x_particle}, {&r.Fixed_volume, &r.linear}};
    const std::vector<const std::vector<double>*> errors[3] = {
        {&r.Avg_dE_dx_err}, {&r.f_x_particle_err}, {&r.Fixed_volume_err, &r.linear_err}};
    for (std::size_t p = 0; p < 3; ++p) {
        PlotView* plot = window->plots()[p];
        ASSERT_EQ(plot->bands().size(), lines[p].size()) << p;
        for (std::size_t b = 0; b < lines[p].size(); ++b) {
            const ErrorBand* band = plot->bands()[b];
            const std::vector<double>& y = *lines[p][b];
            const std::vector<double>& err = *errors[p][b];
            EXPECT_EQ(band->keys(), r.x);
            ASSERT_EQ(band->upper().size(), y.size());
            // Every 37th point is sampled; each band spans the line ± 2 standard errors.
            for (std::size_t i = 0; i < y.size(); i += 37) {
                EXPECT_DOUBLE_EQ(band->lower()[i], y[i] - 2 * err[i]) << p << "/" << b << "/" << i;
                EXPECT_DOUBLE_EQ(band->upper()[i], y[i] + 2 * err[i]) << p << "/" << b << "/" << i;
            }
            // In the colour of its line.
            EXPECT_EQ(band->brush().color().rgb(),
                      plot->canvas()->graph(static_cast<int>(b))->pen().color().rgb());
        }
    }

    EXPECT_EQ(window->findChild<QLabel*>("total_per_gram_error")->text().toStdString(),
              "per gram ± 3.00 % (1σ, statistical)");
    EXPECT_EQ(window->findChild<QLabel*>("average_dose_error")->text().toStdString(),
              "average ± 6.00 % (1σ, statistical)");
    const QLabel* hint = window->findChild<QLabel*>("convergence_hint");
    ASSERT_NE(hint, nullptr);
    // At 3 % the hint shows, broken over exactly two lines.
    EXPECT_EQ(hint->text().count(QLatin1Char('\n')), 1);
    const QWidget* panel = window->findChild<QWidget*>("dosimetry");
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    // The dosimetry panel holds 13 labels; each must fit in the panel and none may overlap
    // another.
    EXPECT_EQ(labels.size(), 13);
    for (const QLabel* a : labels) {
        EXPECT_TRUE(panel->rect().contains(a->geometry())) << a->objectName().toStdString();
        for (const QLabel* b : labels) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " / " << b->objectName().toStdString();
            }
        }
    }

    // At 0.5 % relative error the window shows no convergence hint.
    const auto precise = open(with_errors(compute(32), 0.005));
    EXPECT_EQ(precise->findChild<QLabel*>("convergence_hint"), nullptr);
}

// Checks the "± 2σ" button's place and that the button and the E key toggle the bands of all three
// plots together.
TEST_F(SphericalReportWindowTest, TheBandsButtonBesideSaveAndKeyEToggleTheBandsOfAllPlots) {
    const auto window = open(with_errors(compute(33), 0.1));
    QToolButton* button = window->bands_button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8("± 2σ"));
    EXPECT_TRUE(button->isEnabled());
    // Beside Save, in the title bar.
    const QRect save = window->save_button()->geometry().translated(
        window->save_button()->mapTo(window.get(), QPoint(0, 0)) - window->save_button()->pos());
    const QRect bands =
        button->geometry().translated(button->mapTo(window.get(), QPoint(0, 0)) - button->pos());
    // The bands button sits to the right of Save, less than 60 pixels away, with centres within 4
    // pixels vertically.
    EXPECT_GT(bands.left(), save.right());
    EXPECT_LT(bands.left() - save.right(), 60);
    EXPECT_NEAR(bands.center().y(), save.center().y(), 4);

    // Checks the button's state and every plot's and band's visibility against `on`.
    const auto all_shown = [&](bool on) {
        EXPECT_EQ(button->isChecked(), on);
        for (PlotView* plot : window->plots()) {
            EXPECT_EQ(plot->bands_visible(), on);
            for (const ErrorBand* band : plot->bands()) EXPECT_EQ(band->visible(), on);
        }
    };
    // Pale red: the band, and a little of the line's antialiased edge.
    const auto pale_red = [&] {
        // With the tolerance of 60 per channel, (255, 175, 175) matches the pale band but not the
        // pure red line, whose green and blue differ by 175.
        return pixels_of_colour(*window, *window->plots()[0], QColor(255, 175, 175));
    };
    all_shown(true);
    const int pale_shown = pale_red();
    button->click();
    all_shown(false);
    // Hiding the bands removes over 500 pale pixels, while the red line stays drawn.
    EXPECT_GT(pale_shown, pale_red() + 500);
    EXPECT_GT(pixels_of_colour(*window, *window->plots()[0], QColor(255, 0, 0)), 150);
    // Starting from hidden, each E, on whichever plot, flips all bands, so the states after the
    // three presses are shown, hidden, shown.
    for (PlotView* plot : window->plots()) {
        QTest::keyClick(plot->canvas(), Qt::Key_E);
        all_shown(plot != window->plots()[1]);  // off, on, off
    }
    // Ctrl+E is not the toggle: the bands stay shown.
    QTest::keyClick(window->plots()[1]->canvas(), Qt::Key_E, Qt::ControlModifier);
    all_shown(true);  // only e itself
}

// Cancelling the progress dialog must close and delete the window, make no dialog calls, and stop
// the run before its end.
TEST_F(SphericalReportWindowTest, CancelInTheProgressDialogClosesTheWindowAndChangesNothing) {
    // The largest job the desktop allows: 100 entries at 10 MeV, 100 000 decays each, around a
    // 10 000 μm sphere; far longer than the dialog takes to show.
    controls.choose(" Avg E ", kMBq, 500);
    controls.energy = 1000;
    // With the Am-241 entry logged at construction, 99 more make the 100 entries checked below.
    for (int i = 1; i < 100; ++i) log_entry_now();
    ASSERT_EQ(log.inventory().Iso_num, 100);
    controls.radius = "10,000\u03bcm";
    controls.decays = 100;
    // Any dialog call after this point would show Cancel had side effects.
    const std::size_t calls_before = dialogs.calls.size();

    QWidget master;
    // The driver clicks Cancel as soon as the progress dialog shows.
    ProgressDriver driver(
        [](ProgressDriver& d, SolveProgressDialog& dialog) { d.click_cancel(dialog); });
    std::ostringstream out;
    // The QPointer turns null once the window is deleted.
    const QPointer<SphericalReportWindow> shown =
        spherical_results_window(study(7), dialogs, &master, out);
    ASSERT_TRUE(testing::finish_solves());
    const qint64 ms = driver.ms_since_cancel();
    // Runs pending deleteLater calls so the closed window is deleted before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(shown.isNull());
    ASSERT_FALSE(driver.looks().empty());
    // The first label seen names an entry between 1 and 99 of the 100.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Spherical model: entry [1-9][0-9]? of 100$"))
                    .match(QString::fromStdString(driver.looks().front().label))
                    .hasMatch())
        << driver.looks().front().label;
    ASSERT_GE(ms, 0);
    // The window closed within a second of the Cancel click.
    EXPECT_LT(ms, 1000);
    EXPECT_TRUE(master.findChildren<SphericalReportWindow*>().isEmpty());
    // No modal dialog is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs.calls.size(), calls_before);
    // The run stopped short: the trace never reached the line of E_max after the planar runs.
    EXPECT_EQ(out.str().find("\n10.0\n"), std::string::npos);
}

// Checks that the progress labels follow the run plan in order and that the bar never goes back or
// leaves its run's share.
TEST_F(SphericalReportWindowTest, ALongSolveShowsItsRunsInOrderAndFillsTheWindow) {
    // Twenty entries at 10 MeV and 100 000 decays: long enough for the dialog to show.
    controls.choose(" Avg E ", kMBq, 500);
    controls.energy = 1000;
    // One constructor entry plus 19 here make twenty.
    for (int i = 1; i < 20; ++i) log_entry_now();
    controls.decays = 100;

    QWidget master;
    ProgressDriver driver;
    std::ostringstream out;
    const Study solved = study(8);
    auto* window = spherical_results_window(solved, dialogs, &master, out);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testing::finish_solves());
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->plots()[2], nullptr);
    EXPECT_TRUE(window->save_button()->isEnabled());

    // The labels of every run in plan order, for the twenty entries.
    const std::vector<std::string> labels = run_labels(run_plan(solved), 20);
    ASSERT_FALSE(driver.looks().empty());
    std::size_t run = 0;
    int bar = 0;
    for (const ProgressDriver::Look& look : driver.looks()) {
        const auto at = std::find(labels.begin(), labels.end(), look.label);
        ASSERT_NE(at, labels.end()) << look.label;
        // A look may repeat a run or move on, never go back.
        EXPECT_GE(static_cast<std::size_t>(at - labels.begin()), run) << look.label;
        EXPECT_GE(look.bar, bar) << look.label;
        run = static_cast<std::size_t>(at - labels.begin());
        bar = look.bar;
        // The bar covers the whole job: run k of 40 stands between k / 40 and (k + 1) / 40.
        EXPECT_GE(look.bar, static_cast<int>(run) * 25) << look.label;
        EXPECT_LE(look.bar, static_cast<int>(run + 1) * 25) << look.label;
    }
}

}  // namespace
}  // namespace kelvarin
