// Tests of the plots' ticks: steps of 1, 2 or 5 × 10ⁿ on every linear axis, labels that tell
// their ticks apart, and labels in the C locale whatever the user's.
#include "app/widgets/plot_ticks.hpp"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/widgets/plot_view.hpp"
#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

/// The ticks and labels of `axis` as last drawn.
struct Ticks {
    QVector<double> at;
    QVector<QString> labels;
};

Ticks ticks_of(PlotView& view, QCPAxis* axis) {
    view.canvas()->replot();
    return {axis->tickVector(), axis->tickVectorLabels()};
}

/// A report-sized plot of one line from (lo, lo) to (hi, hi) on the left axis and, when
/// `right`, (lo, 1000 hi) on the right one.
void draw_line(PlotView& view, double lo, double hi, const char* format, bool right) {
    view.set_figure_size(3, 4, 75);
    view.resize(225, 300);
    if (format[0] != '\0') {
        ASSERT_TRUE(view.set_y_tick_format(QString::fromLatin1(format)));
    }
    const std::vector<double> x = {lo, hi}, y = {lo, hi}, y2 = {lo, 1000 * hi};
    view.add_line(x, y, Qt::black, 1, QString());
    if (right) view.add_line(x, y2, Qt::gray, 1, QString(), PlotView::YAxis::right);
    view.draw();
}

// The dE/dx axis of the Full Report stepped by 0.025, an axis of large numbers by 2.5 × 10²⁹:
// every linear axis now steps by 1, 2 or 5 × 10ⁿ, and each label reads back as its own tick,
// "%1.0e" labels included.
TEST(PlotTicks, LinearAxesStepByOneTwoOrFiveAndEachLabelReadsAsItsTick) {
    struct Case {
        double lo, hi;
        const char* format;
    };
    const std::vector<Case> cases = {
        {0.0, 0.127, ""},
        {0.0, 2.6e29, ""},
        {-7.0, 123.0, ""},
        {1000.5, 1000.9, ""},
        {1.000002e-5, 1.000013e-5, ""},
        {0.0, 8.6e-5, "%1.0e"},
        {-3e-6, 0.33, "%1.0e"},
        {1.0e-4, 1.3e-4, "%1.0e"},
    };
    const QLocale c = QLocale::c();
    for (const Case& k : cases) {
        RecordingDialogs dialogs;
        PlotView view(dialogs);
        draw_line(view, k.lo, k.hi, k.format, true);
        for (QCPAxis* axis : {view.canvas()->xAxis, view.canvas()->yAxis, view.canvas()->yAxis2}) {
            const Ticks t = ticks_of(view, axis);
            const std::string where = ::testing::PrintToString(k.lo) + ".." +
                                      ::testing::PrintToString(k.hi) + " " + k.format + " axis " +
                                      std::to_string(axis->axisType());
            ASSERT_GE(t.at.size(), 2) << where;
            const double step = t.at[1] - t.at[0];
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
            EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                        std::abs(mantissa - 5) < 1e-6)
                << where << ": step " << step;
            ASSERT_EQ(t.labels.size(), t.at.size()) << where;
            for (int i = 0; i < t.at.size(); ++i) {
                bool ok = false;
                const double shown = c.toDouble(t.labels[i], &ok);
                EXPECT_TRUE(ok && std::abs(shown - t.at[i]) <= 1e-3 * step)
                    << where << ": tick " << t.at[i] << " labelled " << t.labels[i].toStdString();
            }
        }
    }
}

// "%1.0e" keeps its one digit where that tells the ticks apart; where it cannot, every label
// gets the digit it needs.
TEST(PlotTicks, APrintfFormatKeepsItsDigitsWhereTheyTellTheTicksApart) {
    RecordingDialogs dialogs;
    PlotView exact(dialogs);
    draw_line(exact, 0.0, 8.6e-5, "%1.0e", false);
    EXPECT_EQ(ticks_of(exact, exact.canvas()->yAxis).labels,
              (QVector<QString>{"0e+00", "2e-05", "4e-05", "6e-05", "8e-05"}));
    PlotView finer(dialogs);
    draw_line(finer, 1.0e-4, 1.3e-4, "%1.0e", false);
    // Digits for every label alike, as "1.00e-04", "1.05e-04".
    const QVector<QString> labels = ticks_of(finer, finer.canvas()->yAxis).labels;
    ASSERT_GE(labels.size(), 2);
    for (const QString& label : labels) {
        EXPECT_GT(label.indexOf(QLatin1Char('e')), 1) << label.toStdString();
        EXPECT_EQ(label.indexOf(QLatin1Char('e')), labels[0].indexOf(QLatin1Char('e')))
            << label.toStdString();
    }
}

/// The default locale as a German desktop user has it, for the length of a test.
class GermanLocale {
  public:
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(before_); }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

  private:
    QLocale before_;
};

// A logarithmic axis shorter than two decades, such as the alpha activity over time, ticked
// every 10⁹ from 10⁹ to 8·10⁹, labels crowding at its top: it ticks 1, 2 and 5 × 10ⁿ.
TEST(PlotTicks, AShortLogarithmicAxisTicksOneTwoAndFiveTimesAPowerOfTen) {
    for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{
             {7.2e8, 7.6e9}, {0.05, 0.9}, {3.0, 40.0}}) {
        RecordingDialogs dialogs;
        PlotView view(dialogs);
        view.set_figure_size(3, 4, 75);
        view.resize(225, 300);
        const std::vector<double> x = {1.0, 2.0}, y = {lo, hi};
        view.add_line(x, y, Qt::black, 1, QString());
        view.set_log_axes(false, true);
        view.draw();
        const QVector<double> ticks = ticks_of(view, view.canvas()->yAxis).at;
        EXPECT_GE(ticks.size(), 2) << lo << " to " << hi;
        for (const double tick : ticks) {
            const double mantissa = tick / std::pow(10.0, std::floor(std::log10(tick) + 1e-9));
            EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                        std::abs(mantissa - 5) < 1e-6)
                << lo << " to " << hi << ": tick " << tick;
        }
    }
}

// Under a comma-decimal locale the ticks read "0,5" and the decades "1E+04": every number a plot
// draws is written as in the program's files.
TEST(PlotTicks, LabelsAreWrittenInTheCLocaleWhateverTheUsersLocale) {
    const GermanLocale german;
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    RecordingDialogs dialogs;
    PlotView view(dialogs);
    view.resize(600, 400);
    const std::vector<double> x = {0.0, 1.5}, y = {1.0, 1e6};
    view.add_line(x, y, Qt::black, 1, QString());
    view.draw();
    const Ticks linear = ticks_of(view, view.canvas()->xAxis);
    EXPECT_TRUE(linear.labels.contains(QStringLiteral("0.2")))
        << linear.labels.join(' ').toStdString();
    view.set_log_axes(false, true);
    view.draw();
    const Ticks log = ticks_of(view, view.canvas()->yAxis);
    EXPECT_TRUE(log.labels.contains(QStringLiteral("1e+04"))) << log.labels.join(' ').toStdString();
    for (const QString& label : linear.labels + log.labels) {
        EXPECT_FALSE(label.contains(QLatin1Char(',')) || label.contains(QLatin1Char('E')))
            << label.toStdString();
    }
}

}  // namespace
}  // namespace kelvarin
