/*
 * Tests PlotView by sending it keys, mouse drags, wheel turns and action triggers, then checking
 * its view range, view history, axis scales, tick labels, grid, bands and saved files. The fixture
 * draws a 1000-point falling line, shows the widget and keeps the first view as `home_view`, which
 * most history checks compare against. RecordingDialogs takes the prepared save answers and
 * records the names, filters, titles and errors each dialog call received. Several tests grab the
 * canvas as an image and count pixels of a colour inside the axis rect, leaving out the legend,
 * which carries a sample of the line.
 */
#include "app/widgets/plot_view.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "app/widgets/error_band.hpp"
#include "app/widgets/place_layout.hpp"
#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

// ---- the view ----

class PlotViewTest : public ::testing::Test {
  protected:
    // x runs from 0 to 99.9 in steps of 0.1. y falls from 1e-5 at x=0 to 1e-5·e^-4.995, about
    // 6.8e-8, at x=99.9, so every y is positive and the first point sits on x=0. `home_view` is
    // read only once the window is exposed, after the draw.
    void SetUp() override {
        for (int i = 0; i < 1000; ++i) {
            x.push_back(i / 10.0);
            y.push_back(1e-5 * std::exp(-i / 200.0));
        }
        // A figure of 7 × 4.8 inches at 100 dpi matches the 700 × 480 resize below; the save test
        // relies on that dpi.
        view.set_figure_size(7, 4.8, 100);
        view.set_grid(Qt::gray, Qt::SolidLine, 0.5, true);
        view.add_line(x, y, QColor("red"), 1, "E=5.48MeV");
        view.set_legend_clear_of_lines(LegendCorner::upper_right);
        view.set_title("Dose rate profile");
        view.draw();
        view.resize(700, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        home_view = view.view();
    }

    // Keys go to the canvas, where the bindings and the key press handler receive them. The key
    // arrives as an int because Case stores it as one.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view.canvas(), static_cast<Qt::Key>(k), modifiers);
    }

    // Sends a press, a move to the midpoint, a move to the end and a release, each move with the
    // left button held. The drag therefore passes through one intermediate point before it ends.
    void drag(QPoint from, QPoint to) {
        QWidget* canvas = view.canvas();
        QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        const QPoint mid = (from + to) / 2;
        QMouseEvent move1(QEvent::MouseMove, mid, canvas->mapToGlobal(mid), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move1);
        QMouseEvent move2(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move2);
        QMouseEvent release(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
    }

    // Converts fractions of the axis rect into a canvas pixel, measured from its top left. On a
    // rect 600 wide starting at x=60, fx=0.5 gives 60 + 300 = 360; a larger fy lies lower on the
    // screen.
    QPoint in_plot(double fx, double fy) const {
        const QRect r = view.canvas()->axisRect()->rect();
        return {r.left() + static_cast<int>(fx * r.width()),
                r.top() + static_cast<int>(fy * r.height())};
    }

    // `dialogs` is declared before `view`, so it already exists when `view` is built with a
    // reference to it.
    RecordingDialogs dialogs;
    PlotView view{dialogs};
    std::vector<double> x, y;
    PlotViewRange home_view;
};

// Each end of the x range gets a margin of 5 % of the data span. With a span of 99.9 the range is
// -4.995 to 104.895.
TEST_F(PlotViewTest, FirstDrawScalesToTheDataWithMarginsAndAFixedLowerLimit) {
    EXPECT_DOUBLE_EQ(home_view.x.lower, -0.05 * 99.9);
    EXPECT_DOUBLE_EQ(home_view.x.upper, 99.9 + 0.05 * 99.9);
    const double y_lo = y.back(), y_hi = y.front();
    EXPECT_DOUBLE_EQ(home_view.y.lower, y_lo - 0.05 * (y_hi - y_lo));

    // A y lower limit of 0 pins the bottom of the range. The top margin is then 5 % of the span
    // from 0, so upper = y_hi + 0.05·y_hi = 1.05·y_hi.
    RecordingDialogs d;
    PlotView crack(d);
    crack.add_line(x, y, Qt::blue, 1, "E=5.48MeV");
    crack.set_y_lower_limit(0.0);
    crack.draw();
    EXPECT_EQ(crack.view().y.lower, 0.0);
    EXPECT_DOUBLE_EQ(crack.view().y.upper, y_hi * 1.05);
}

// The history starts as [home]; the two set_view calls make it [home, a, b]. back and forward stop
// at either end without changing the view. After a back to a, set_view(c) drops b, giving [home,
// a, c].
TEST_F(PlotViewTest, ViewHistoryGoesBackForwardAndHome) {
    const PlotViewRange a{{10, 20}, {0, 5e-6}};
    const PlotViewRange b{{12, 14}, {1e-6, 2e-6}};
    const PlotViewRange c{{50, 60}, {0, 1e-6}};
    view.set_view(a);
    view.set_view(b);
    view.back();
    EXPECT_EQ(view.view(), a);
    view.back();
    EXPECT_EQ(view.view(), home_view);
    view.back();  // nothing before home
    EXPECT_EQ(view.view(), home_view);
    view.forward();
    view.forward();
    EXPECT_EQ(view.view(), b);
    view.forward();  // nothing after the newest
    EXPECT_EQ(view.view(), b);
    view.back();
    view.set_view(c);  // a new view drops the ones ahead of it
    view.forward();
    EXPECT_EQ(view.view(), c);
    view.back();
    EXPECT_EQ(view.view(), a);
    view.home();
    EXPECT_EQ(view.view(), home_view);
}

// For each key, all spies are cleared and the key is pressed; exactly the spy of that case's
// command must count one trigger, and every other spy none. Both S and Ctrl+S map to save.
TEST_F(PlotViewTest, EachKeyTriggersItsActionAndUnboundKeysNothing) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        NavCommand command;
    };
    const std::vector<Case> cases = {
        {Qt::Key_H, {}, NavCommand::home},    {Qt::Key_R, {}, NavCommand::home},
        {Qt::Key_Home, {}, NavCommand::home}, {Qt::Key_C, {}, NavCommand::back},
        {Qt::Key_Left, {}, NavCommand::back}, {Qt::Key_Backspace, {}, NavCommand::back},
        {Qt::Key_V, {}, NavCommand::forward}, {Qt::Key_Right, {}, NavCommand::forward},
        {Qt::Key_P, {}, NavCommand::pan},     {Qt::Key_O, {}, NavCommand::zoom},
        {Qt::Key_S, {}, NavCommand::save},    {Qt::Key_S, Qt::ControlModifier, NavCommand::save},
        {Qt::Key_G, {}, NavCommand::grid},    {Qt::Key_L, {}, NavCommand::log_y},
        {Qt::Key_K, {}, NavCommand::log_x},   {Qt::Key_E, {}, NavCommand::bands},
    };
    // One spy per NavCommand value, from 0 through `bands`, so spy index s stands for command s.
    // QSignalSpy cannot be copied, hence the unique_ptr.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int c = 0; c <= static_cast<int>(NavCommand::bands); ++c) {
        spies.push_back(std::make_unique<QSignalSpy>(view.action(static_cast<NavCommand>(c)),
                                                     &QAction::triggered));
    }
    for (const Case& c : cases) {
        for (auto& spy : spies) spy->clear();
        key(c.key, c.modifiers);
        for (std::size_t s = 0; s < spies.size(); ++s) {
            const bool expected = s == static_cast<std::size_t>(c.command);
            EXPECT_EQ(spies[s]->count(), expected ? 1 : 0)
                << "key " << QKeySequence(c.key | c.modifiers).toString().toStdString()
                << " action " << s;
        }
    }
    // Unbound keys must trigger nothing and leave the view alone. Shift+G differs from G only by
    // its modifier, so it checks that modifiers count.
    for (auto& spy : spies) spy->clear();
    const PlotViewRange before = view.view();
    key(Qt::Key_X);
    key(Qt::Key_G, Qt::ShiftModifier);
    key(Qt::Key_Escape);
    for (auto& spy : spies) EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(view.view(), before);
}

// The view is first moved off home, so that if the H binding ran before the handler, the handler
// would already find the home view.
TEST_F(PlotViewTest, KeyPressHandlerSeesTheKeyBeforeTheStandardHandling) {
    std::vector<QString> seen;
    view.set_view({{10, 20}, {0, 5e-6}});
    view.set_key_press_handler([&](QKeyEvent* event) {
        seen.push_back(key_name(*event));
        EXPECT_NE(view.view(), home_view) << "the binding acted before the handler";
        // handle_key applies the standard binding, so the view is home once the key press returns.
        view.handle_key(event);
    });
    key(Qt::Key_H);
    EXPECT_EQ(seen, std::vector<QString>{"h"});
    EXPECT_EQ(view.view(), home_view);

    // A handler that does not hand the key on keeps the binding from acting.
    view.set_view({{10, 20}, {0, 5e-6}});
    view.set_key_press_handler([&](QKeyEvent*) {});
    key(Qt::Key_H);
    EXPECT_NE(view.view(), home_view);
}

// Triggering zoom puts "zoom rect" in the message area. The drag from (0.25, 0.25) to (0.5, 0.75)
// covers a quarter of the width and half of the height, with 2 % of the home span as tolerance.
TEST_F(PlotViewTest, ZoomRectangleAndPanDragsEnterTheHistory) {
    view.action(NavCommand::zoom)->trigger();
    EXPECT_EQ(view.message()->text(), "zoom rect");
    drag(in_plot(0.25, 0.25), in_plot(0.5, 0.75));
    const PlotViewRange zoomed = view.view();
    EXPECT_NEAR(zoomed.x.size(), home_view.x.size() / 4, home_view.x.size() * 0.02);
    EXPECT_NEAR(zoomed.y.size(), home_view.y.size() / 2, home_view.y.size() * 0.02);

    // The two tool modes exclude each other, so checking pan unchecks zoom.
    view.action(NavCommand::pan)->trigger();  // pan replaces zoom
    EXPECT_FALSE(view.action(NavCommand::zoom)->isChecked());
    // A pan by a quarter of the plot keeps the span and shifts the range.
    drag(in_plot(0.5, 0.5), in_plot(0.75, 0.5));
    const PlotViewRange panned = view.view();
    EXPECT_DOUBLE_EQ(panned.x.size(), zoomed.x.size());
    EXPECT_LT(panned.x.lower, zoomed.x.lower);  // dragging right shows data further left

    // The history is now [home, zoomed, panned]. C steps back to zoomed, and H goes to home. V
    // then returns to zoomed, so H moves to the first entry without dropping the ones ahead of it.
    key(Qt::Key_C);
    EXPECT_EQ(view.view(), zoomed);
    key(Qt::Key_H);
    EXPECT_EQ(view.view(), home_view);
    key(Qt::Key_V);
    EXPECT_EQ(view.view(), zoomed);
}

// A plain move, with no button held, must update the message area with both coordinates.
TEST_F(PlotViewTest, MessageAreaReadsOutTheCursor) {
    const QPoint p = in_plot(0.5, 0.5);
    QMouseEvent move(QEvent::MouseMove, p, view.canvas()->mapToGlobal(p), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.canvas(), &move);
    // The expected text is built from the axes' own pixel-to-coordinate mapping, so it does not
    // depend on the layout.
    const QString expected = QStringLiteral("x=%1 y=%2")
                                 .arg(coordinate_text(view.canvas()->xAxis->pixelToCoord(p.x())),
                                      coordinate_text(view.canvas()->yAxis->pixelToCoord(p.y())));
    EXPECT_EQ(view.message()->text(), expected);
    // At the centre of the home view y is about 5e-6, halfway between about -4.3e-7 and 1.05e-5,
    // which the text writes with an "e-06" exponent.
    EXPECT_TRUE(view.message()->text().contains("e-06")) << view.message()->text().toStdString();
}

// G shows or hides the grid of both axes together. L and K each change only their own axis.
TEST_F(PlotViewTest, GridAndLogAxesToggle) {
    ASSERT_TRUE(view.canvas()->xAxis->grid()->visible());
    key(Qt::Key_G);
    EXPECT_FALSE(view.canvas()->xAxis->grid()->visible());
    EXPECT_FALSE(view.canvas()->yAxis->grid()->visible());
    key(Qt::Key_G);
    EXPECT_TRUE(view.canvas()->yAxis->grid()->visible());

    key(Qt::Key_L);
    EXPECT_EQ(view.canvas()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_EQ(view.canvas()->xAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_TRUE(view.action(NavCommand::log_y)->isChecked());  // its button shows the state
    key(Qt::Key_L);
    EXPECT_EQ(view.canvas()->yAxis->scaleType(), QCPAxis::stLinear);
    EXPECT_FALSE(view.action(NavCommand::log_y)->isChecked());
    key(Qt::Key_K);
    EXPECT_EQ(view.canvas()->xAxis->scaleType(), QCPAxis::stLogarithmic);
}

// With the range pinned at 0, a log y axis cannot keep that lower bound.
TEST_F(PlotViewTest, LTwiceRestoresTheLinearAxisZeroBaselineIncluded) {
    // The profile plotted from a y axis fixed at 0, as the crack report does.
    view.set_y_lower_limit(0.0);
    view.draw();
    QCPAxis* axis = view.canvas()->yAxis;
    const PlotViewRange before = view.view();
    ASSERT_EQ(before.y.lower, 0.0);
    // The ticker is compared by pointer, so the same ticker object must come back, not an equal
    // copy.
    const auto ticker = axis->ticker();
    const QVector<QString> labels = axis->tickVectorLabels();

    // The log range must lie between 0 and the smallest y of about 6.8e-8, and its top above the
    // largest y of 1e-5.
    key(Qt::Key_L);
    // The logarithmic axis spans the positive data, not a thousandth of the top upwards.
    EXPECT_GT(view.view().y.lower, 0.0);
    EXPECT_LT(view.view().y.lower, y.back());
    EXPECT_GT(view.view().y.upper, y.front());
    // Back on linear, the view, the ticker and the drawn labels must all equal those from before
    // the log switch.
    key(Qt::Key_L);
    EXPECT_EQ(axis->scaleType(), QCPAxis::stLinear);
    EXPECT_EQ(view.view(), before);
    EXPECT_EQ(axis->ticker(), ticker);
    view.canvas()->replot();
    EXPECT_EQ(axis->tickVectorLabels(), labels);

    // A logarithmic view moved in the meantime is kept: the user chose it.
    key(Qt::Key_L);
    const PlotViewRange zoomed{view.view().x, {2e-6, 5e-6}};
    view.set_view(zoomed);
    key(Qt::Key_L);
    EXPECT_EQ(view.view(), zoomed);
}

// Under log x the point at x=0 is dropped, leaving 999 points that begin at x[1] = 0.1.
TEST_F(PlotViewTest, LogXLeavesOutThePointsAtAndBelowZeroAndKTwiceRestoresThem) {
    ASSERT_EQ(x.front(), 0.0);
    QCPGraph* graph = view.canvas()->graph(0);
    key(Qt::Key_K);
    ASSERT_EQ(graph->data()->size(), 999);
    EXPECT_EQ(graph->data()->begin()->key, x[1]);
    // The axis starts just before the first positive point, where the line starts.
    EXPECT_GT(view.view().x.lower, 0.0);
    EXPECT_LT(view.view().x.lower, x[1]);
    EXPECT_GT(view.view().x.upper, x.back());

    // Along a logarithmic y a value at or below zero leaves a gap.
    std::vector<double> dip = y;
    dip[500] = 0.0;
    dip[501] = -1e-6;
    // The second line is added while log x is on, so it also loses its x=0 point. Its data index i
    // therefore holds source index i+1: index 499 holds dip[500] = 0, index 500 holds dip[501] <
    // 0, both NaN, and index 501 holds dip[502].
    view.add_line(x, dip, Qt::blue, 1, QString());
    key(Qt::Key_L);
    const auto& shown = *view.canvas()->graph(1)->data();
    EXPECT_TRUE(std::isnan((shown.constBegin() + 499)->value));
    EXPECT_TRUE(std::isnan((shown.constBegin() + 500)->value));
    EXPECT_EQ((shown.constBegin() + 501)->value, dip[502]);

    // Turning off both log axes must restore all 1000 points, the negative value and the home
    // view.
    key(Qt::Key_K);
    key(Qt::Key_L);
    EXPECT_EQ(graph->data()->size(), 1000);
    EXPECT_EQ(graph->data()->begin()->key, 0.0);
    EXPECT_EQ((view.canvas()->graph(1)->data()->begin() + 501)->value, -1e-6);
    EXPECT_EQ(view.view(), home_view);
}

// On a log axis over six decades, "10000" and "100000" would run into each other on a narrow
// plot: from 10⁴ on the decades are powers of ten, below they read as numbers. Back on the
// linear axis the labels are the numbers they were.
TEST(PlotViewLogLabels, DecadesFromTenThousandAreWrittenAsPowers) {
    // The view is only resized, not shown; the replot inside `labels` lays out the ticks. The x
    // data spans 1 to 1e6, six decades.
    RecordingDialogs dialogs;
    PlotView view{dialogs};
    view.resize(600, 400);
    const std::vector<double> x = {1.0, 1e6}, y = {1.0, 2.0};
    view.add_line(x, y, Qt::black, 1, QString());
    view.draw();
    QCPAxis* x_axis = view.canvas()->xAxis;
    // Maps each tick value to its label, so that the linear and log label sets can be compared
    // tick by tick.
    const auto labels = [&] {
        view.canvas()->replot();
        std::map<double, QString> by_tick;
        const QVector<double> ticks = x_axis->tickVector();
        const QVector<QString> texts = x_axis->tickVectorLabels();
        for (int i = 0; i < ticks.size(); ++i) by_tick[ticks[i]] = texts[i];
        return by_tick;
    };
    const std::map<double, QString> linear = labels();
    view.set_log_axes(true, false);
    view.draw();
    const std::map<double, QString> log = labels();
    // 1000 is below 10⁴, so it keeps its plain form. From 1e4 to 1e6 each label must contain an
    // exponent 'e'.
    ASSERT_EQ(log.count(1000.0), 1u);
    EXPECT_EQ(log.at(1000.0), QStringLiteral("1000"));
    for (const double decade : {1e4, 1e5, 1e6}) {
        ASSERT_EQ(log.count(decade), 1u) << decade;
        EXPECT_TRUE(log.at(decade).contains(QLatin1Char('e'))) << log.at(decade).toStdString();
    }
    // Switching back to linear must give the same tick values with the same labels as the first
    // draw.
    view.set_log_axes(false, false);
    view.draw();
    EXPECT_EQ(labels(), linear);
}

// Each listed action must have a toolbar button whose tooltip ends with its key in parentheses.
TEST_F(PlotViewTest, GridAndLogAxesHaveButtonsWhoseTipsNameTheirKeys) {
    const struct {
        NavCommand command;
        const char* key;
    } cases[] = {{NavCommand::home, "(h)"},  {NavCommand::save, "(s)"},
                 {NavCommand::grid, "(g)"},  {NavCommand::log_y, "(l)"},
                 {NavCommand::log_x, "(k)"}, {NavCommand::bands, "(e)"}};
    for (const auto& c : cases) {
        auto* button =
            qobject_cast<QToolButton*>(view.toolbar()->widgetForAction(view.action(c.command)));
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_TRUE(button->toolTip().endsWith(QString::fromLatin1(c.key)))
            << button->toolTip().toStdString();
    }
    // Clicking the log-x button works like K: the axis turns logarithmic and the button shows as
    // checked. A second click returns to the home view, since the view was not moved in between.
    auto* log_x =
        qobject_cast<QToolButton*>(view.toolbar()->widgetForAction(view.action(NavCommand::log_x)));
    log_x->click();
    EXPECT_EQ(view.canvas()->xAxis->scaleType(), QCPAxis::stLogarithmic);
    EXPECT_TRUE(log_x->isChecked());
    log_x->click();
    EXPECT_EQ(view.view(), home_view);
}

// "%d" is refused, with false as the result. "%1.0e" is accepted.
TEST_F(PlotViewTest, YTickLabelsFollowThePrintfFormat) {
    EXPECT_FALSE(view.set_y_tick_format("%d"));
    ASSERT_TRUE(view.set_y_tick_format("%1.0e"));
    view.canvas()->replot();
    // Drawn as written: beautified powers would turn "2e-05" into 2·10⁻⁵ on the screen.
    EXPECT_FALSE(view.canvas()->yAxis->numberFormat().contains('b'));
    const QVector<QString> labels = view.canvas()->yAxis->tickVectorLabels();
    ASSERT_FALSE(labels.isEmpty());
    // One digit, 'e', a sign and two digits, as in "2e-05".
    const QRegularExpression form(QStringLiteral("^-?\\de[-+]\\d\\d$"));
    for (const QString& label : labels) {
        EXPECT_TRUE(form.match(label).hasMatch()) << label.toStdString();
    }
}

// A PNG fit for a paper (300 dpi, the figure's size in inches kept) or a PDF, by the name's
// extension; a name without one gets ".png"; anything else, and a file that cannot be written,
// gets a "Save failed" box and leaves no file behind.
TEST_F(PlotViewTest, SavesThePlotAsAPrintPngOrAPdfByItsExtension) {
    // Six answers for six saves: png, pdf, a name with no extension, a cancelled dialog, an
    // unsupported .svg, and a path in a folder that does not exist. The cancelled dialog writes
    // nothing and reports no error.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("figure.png");
    const QString pdf = dir.filePath("figure.pdf");
    const QString bare = dir.filePath("bare");
    const QString missing = dir.filePath("gone/figure.png");
    dialogs.save_answers = {png.toStdString(),
                            pdf.toStdString(),
                            bare.toStdString(),
                            std::nullopt,
                            dir.filePath("figure.svg").toStdString(),
                            missing.toStdString()};
    // Each trigger consumes one answer, in order.
    for (int i = 0; i < 6; ++i) view.action(NavCommand::save)->trigger();

    // The offered name comes from the title with its spaces turned into underscores, and ".png"
    // appended.
    EXPECT_EQ(dialogs.offered_names(), std::vector<std::string>(6, "Dose_rate_profile.png"));
    EXPECT_EQ(dialogs.save_filters(), std::vector<std::string>(6, kImageFilters));
    EXPECT_EQ(dialogs.save_titles()[0], "Save the plot “Dose rate profile” as an image");
    // The figure is 100 dpi on the screen: three times the pixels at 300 dpi.
    const QImage image(png);
    // 300 dpi over the screen's 100 dpi gives a scale factor of 3. dotsPerMeter × 0.0254 converts
    // back to dots per inch.
    EXPECT_EQ(image.size(), view.canvas()->size() * 3);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300.0, 0.5);
    QFile pdf_file(pdf);
    ASSERT_TRUE(pdf_file.open(QIODevice::ReadOnly));
    const QByteArray pdf_bytes = pdf_file.readAll();
    EXPECT_TRUE(pdf_bytes.startsWith("%PDF"));
    // Its page is the figure: 700 × 480 pixels at 100 dpi are 504 × 345.6 points.
    const QSize on_screen = view.canvas()->size();
    // Takes the text after "/MediaBox", keeps what lies between '[' and ']', and splits it into
    // its four numbers. Elements 2 and 3 are the page's width and height in points.
    const QString media = QString::fromLatin1(pdf_bytes).section(QStringLiteral("/MediaBox"), 1);
    const QStringList box = media.section(QLatin1Char('['), 1)
                                .section(QLatin1Char(']'), 0, 0)
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(box.size(), 4) << media.left(40).toStdString();
    // 72 points per inch over 100 pixels per inch gives 0.72: 700 × 0.72 = 504.
    EXPECT_NEAR(box[2].toDouble(), on_screen.width() * 0.72, 1.0);
    EXPECT_NEAR(box[3].toDouble(), on_screen.height() * 0.72, 1.0);
    // "bare" got ".png" appended and was written as an image.
    EXPECT_FALSE(QImage(bare + ".png").isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath("figure.svg")));
    // Only the .svg and the missing folder fail; the cancel does not count. The last dialog call
    // is the "Save failed" box.
    ASSERT_EQ(dialogs.error_messages().size(), 2u);
    EXPECT_NE(dialogs.error_messages()[0].find("\".svg\" is not supported"), std::string::npos)
        << dialogs.error_messages()[0];
    EXPECT_NE(dialogs.error_messages()[1].find("Could not write the figure"), std::string::npos);
    EXPECT_EQ(dialogs.calls.back().title, kSaveFailedTitle);
    // Hidden files are listed too, so no leftover temporary file may remain beside the three saved
    // ones.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"bare.png", "figure.pdf", "figure.png"}));
}

TEST_F(PlotViewTest, DrawsTheLineInItsColour) {
    const QImage image = view.canvas()->grab().toImage();
    // The rect is shrunk by 3 pixels on each side. The legend is grown by 2 and skipped, because
    // its sample of the line is red as well.
    const QRect area = view.canvas()->axisRect()->rect().adjusted(3, 3, -3, -3);
    const QRect legend = view.canvas()->legend->outerRect().adjusted(-2, -2, 2, 2);
    int red = 0;
    for (int py = area.top(); py <= area.bottom(); ++py) {
        for (int px = area.left(); px <= area.right(); ++px) {
            if (legend.contains(px, py)) continue;
            const QColor c = image.pixelColor(px, py);
            // Strong red only: the line's pen colour, not its pale antialiased edge.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    }
    EXPECT_GT(red, 200);  // a line across the whole plot area
}

// The Linear Report's figure has a white grid on white, which shows nothing: turned on with g
// (or its button) it shows in light grey; the next press hides it, back to the figure's look.
TEST(PlotViewGrid, AGridInTheBackgroundsColourShowsWhenTurnedOnAndGoesAgain) {
    // The grid starts visible but white, so it does not show on the white background.
    RecordingDialogs dialogs;
    PlotView view(dialogs);
    view.set_figure_size(7, 4.8, 100);
    view.set_grid(Qt::white, Qt::SolidLine, 0.5, true);
    const std::vector<double> x = {0, 1, 2}, y = {0, 2, 1};
    view.add_line(x, y, Qt::blue, 1, QString());
    view.draw();
    view.resize(700, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grey pixels in the plot area: the grid's, never the blue line's.
    const auto grey = [&] {
        view.canvas()->replot();
        const QImage image = view.canvas()->grab().toImage();
        const QRect area = view.canvas()->axisRect()->rect().adjusted(3, 3, -3, -3);
        int n = 0;
        for (int py = area.top(); py <= area.bottom(); ++py) {
            for (int px = area.left(); px <= area.right(); ++px) {
                const QColor c = image.pixelColor(px, py);
                if (c.red() < 250 && std::abs(c.red() - c.blue()) < 8) ++n;
            }
        }
        return n;
    };
    const int figure = grey();  // the antialiased edge of the line
    view.action(NavCommand::grid)->trigger();
    const int shown = grey();
    // After a second trigger the count must equal the figure's exactly, and after a third the
    // shown count again. Each press switches between the same two looks.
    EXPECT_GT(shown, figure + 2000);  // lines across the plot at the major and minor ticks
    view.action(NavCommand::grid)->trigger();
    EXPECT_EQ(grey(), figure);
    view.action(NavCommand::grid)->trigger();
    EXPECT_EQ(grey(), shown);
}

// The wheel over a plot scrolls a window that scrolls its contents, as it does beside the plot;
// Ctrl with the wheel zooms the plot about the cursor, a view that Back undoes.
TEST(PlotViewWheel, ScrollsTheWindowAndZoomsOnlyWithCtrl) {
    // The content needs a height of 900 but the window is only 400 high, so the vertical scroll
    // bar shows.
    RecordingDialogs dialogs;
    QWidget window;
    PlaceLayout* layout = place_layout(&window, QSize(700, 900));
    layout->set_minimum_content_size(QSize(700, 900));
    auto* view = place(new PlotView(dialogs), &window, Place{0.5, 0.0, 1.0, 0.6, {}, {}});
    const std::vector<double> x = {0, 10}, y = {0, 5};
    view->add_line(x, y, Qt::blue, 1, QString());
    view->draw();
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar* bar = layout->vertical_scroll_bar();
    ASSERT_TRUE(bar->isVisible());
    const PlotViewRange home = view->view();
    QWidget* canvas = view->canvas();
    const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
    // The angle delta is in eighths of a degree: 120 is one wheel notch, and negative turns toward
    // the user.
    const auto turn = [&](int degrees_8, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, degrees_8), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    };

    // A plain turn scrolls the window down and leaves the plot's view unchanged.
    turn(-120, Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(view->view(), home);
    const int scrolled = bar->value();

    // With Ctrl the window stays put and both axes zoom in by more than 10 %. That zoom enters the
    // history, so back restores `home`.
    turn(120, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_LT(view->view().x.size(), 0.9 * home.x.size());
    EXPECT_LT(view->view().y.size(), 0.9 * home.y.size());
    view->back();
    EXPECT_EQ(view->view(), home);
}

// ---- uncertainty bands ----

TEST_F(PlotViewTest, BandSpansTwoStandardErrorsWithGapsAndStaysOutOfTheLegendAndTheScaling) {
    // The error is 10 % of y, so the band runs from 0.8·y to 1.2·y. The NaN at index 3 must leave
    // a gap in both bounds.
    std::vector<double> err(y.size());
    for (std::size_t i = 0; i < y.size(); ++i) err[i] = 0.1 * y[i];
    err[3] = std::nan("");
    // The legend count is taken before the band is added, to show that the band adds no legend
    // entry.
    const int legend_items = view.canvas()->legend->itemCount();
    ErrorBand* band = view.add_band(x, y, err, QColor("red"));
    view.draw();

    // The band is kept apart from the graphs: graphCount stays 1.
    ASSERT_EQ(view.bands(), std::vector<ErrorBand*>{band});
    EXPECT_EQ(view.canvas()->graphCount(), 1);  // the graphs stay the lines
    EXPECT_EQ(band->keys(), x);
    EXPECT_DOUBLE_EQ(band->lower()[10], y[10] - 2 * err[10]);
    EXPECT_DOUBLE_EQ(band->upper()[10], y[10] + 2 * err[10]);
    EXPECT_TRUE(std::isnan(band->upper()[3]));
    EXPECT_EQ(view.canvas()->legend->itemCount(), legend_items);
    // Same colour as given, with alpha below half, so the line and the grid show through it.
    EXPECT_EQ(band->brush().color().rgb(), QColor("red").rgb());
    EXPECT_LT(band->brush().color().alpha(), 128);
    // Under the lines, over the grid.
    EXPECT_LT(band->layer()->index(), view.canvas()->graph(0)->layer()->index());
    EXPECT_GT(band->layer()->index(), view.canvas()->xAxis->grid()->layer()->index());
    // The band reaches 20 % above the line's top, the home view only the 5 % margin.
    EXPECT_EQ(view.view(), home_view);
}

TEST_F(PlotViewTest, KeyAndToolbarButtonShowAndHideEveryBandTogether) {
    // The second band uses x as its centre line; it only needs to exist so that "every band" means
    // more than one.
    const std::vector<double> err(y.size(), 1e-7);
    view.add_band(x, y, err, Qt::red);
    view.add_band(x, x, err, Qt::blue);
    auto* button = view.toolbar()->findChild<QToolButton*>("bands_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8("± 2σ"));
    // Checks, for one state, the view's flag, the button's check mark and each band's own
    // visibility.
    const auto shown = [&](bool on) {
        EXPECT_EQ(view.bands_visible(), on);
        EXPECT_EQ(button->isChecked(), on);
        for (ErrorBand* band : view.bands()) EXPECT_EQ(band->visible(), on);
    };
    shown(true);
    key(Qt::Key_E);
    shown(false);
    button->click();
    shown(true);
    view.set_bands_visible(false);
    shown(false);
    // The new band takes the current hidden state. The next E then shows all three bands together.
    view.add_band(x, y, err, Qt::green);  // a band added while hidden stays hidden
    shown(false);
    key(Qt::Key_E);
    shown(true);
}

TEST_F(PlotViewTest, BandIsDrawnUnderTheLineInTheLinesLightColour) {
    // Redraws, grabs the canvas and counts the pixels that match `is_colour` inside the plot area,
    // leaving out the legend.
    const auto count = [&](auto&& is_colour) {
        view.canvas()->replot();
        const QImage image = view.canvas()->grab().toImage();
        const QRect area = view.canvas()->axisRect()->rect().adjusted(3, 3, -3, -3);
        const QRect legend = view.canvas()->legend->outerRect().adjusted(-2, -2, 2, 2);
        int n = 0;
        for (int py = area.top(); py <= area.bottom(); ++py) {
            for (int px = area.left(); px <= area.right(); ++px) {
                if (!legend.contains(px, py) && is_colour(image.pixelColor(px, py))) ++n;
            }
        }
        return n;
    };
    const auto line_red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    // A light red, as the translucent red band gives over white: high red, with green and blue
    // both mid-range and nearly equal.
    const auto pale_red = [](QColor c) {
        return c.red() > 230 && c.green() > 150 && c.green() < 235 && c.blue() > 150 &&
               c.blue() < 235 && std::abs(c.green() - c.blue()) < 12;
    };
    // Baselines taken without a band: the line alone and its pale antialiased edges.
    const int line_alone = count(line_red);
    const int pale_alone = count(pale_red);  // the line's antialiased edges

    const std::vector<double> err(y.size(), 0.05 * y.front());
    view.add_band(x, y, err, QColor("red"));
    view.draw();
    // Over 90 % of the line's red pixels must remain, so the band is drawn beneath the line.
    EXPECT_GT(count(line_red), line_alone * 9 / 10);  // the line stays on top, in its colour
    EXPECT_GT(count(pale_red), pale_alone + 2000);
    // Hiding the bands must bring both counts back exactly to the baselines.
    key(Qt::Key_E);
    EXPECT_EQ(count(pale_red), pale_alone);
    EXPECT_EQ(count(line_red), line_alone);
}

TEST(PlotViewWithoutToolbar, TakesKeysOnlyThroughAHandler) {
    RecordingDialogs dialogs;
    // With no toolbar the canvas takes no focus and has no key bindings of its own.
    PlotView view(dialogs, PlotView::Toolbar::none);
    const std::vector<double> x = {0, 1, 2}, y = {1, 2, 3}, err = {0.1, 0.1, 0.1};
    view.add_line(x, y, Qt::black, 1, "line");
    view.add_band(x, y, err, Qt::black);
    view.draw();
    view.resize(300, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.canvas()->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(view.canvas(), Qt::Key_E);
    EXPECT_TRUE(view.bands_visible());  // no key handling of its own

    std::vector<QString> seen;
    // Setting a handler gives the canvas focus. Keys then reach only the handler: E leaves the
    // bands shown.
    view.set_key_press_handler([&](QKeyEvent* event) { seen.push_back(key_name(*event)); });
    EXPECT_NE(view.canvas()->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(view.canvas(), Qt::Key_E);
    QTest::keyClick(view.canvas(), Qt::Key_H);
    EXPECT_EQ(seen, (std::vector<QString>{"e", "h"}));
    EXPECT_TRUE(view.bands_visible());  // the handler decides, nothing else acts
}

}  // namespace
}  // namespace kelvarin
