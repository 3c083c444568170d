// Tick steps and tick labels of the plots.
#include "app/widgets/plot_ticks.hpp"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/widgets/plot_text.hpp"

namespace kelvarin {
namespace {

// Enough digits for any double.
constexpr int kMostDigits = 17;

/// Tick labels written by a printf conversion, on top of the ticker `Base`.
template <class Base>
class PrintfTicker final : public Base {
  public:
    // The format is kept as given and checked only when labels are made.
    explicit PrintfTicker(QString format) : format_(std::move(format)) {}

  protected:
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar format_char, int precision) override {
        // printf_tick_labels refuses a format that is not one conversion of a double; the labels
        // then come from the base ticker's own number format.
        if (auto labels = printf_tick_labels(format_, ticks)) return *labels;
        return Base::createLabelVector(ticks, locale, format_char, precision);
    }

  private:
    QString format_;
};

}  // namespace

// Rounds the exact step's mantissa to 1, 2, 5 or 10; e.g. range 0.03 over 5 ticks gives exact
// 0.006, magnitude 0.001, mantissa 6, so the step is 5 × 0.001 = 0.005.
double nice_tick_step(double range_size, int tick_count) {
    const double exact = range_size / (std::max(tick_count, 1) + 1e-10);
    // The negated test also catches NaN; a zero, negative or non-finite range gets step 1.
    if (!(exact > 0.0) || !std::isfinite(exact)) return 1.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(exact)));
    const double mantissa = exact / magnitude;
    const double step = mantissa < 1.5 ? 1.0 : mantissa < 3.5 ? 2.0 : mantissa < 7.5 ? 5.0 : 10.0;
    return step * magnitude;
}

// With 'e' at precision 0, a tick at 2.5e-06 between 0 and 5e-06 is written with one digit and is
// off by 5e-07, more than 1e-3 × 2.5e-06, so precision 1 is returned.
int distinguishing_precision(const QVector<double>& ticks, char format, int precision) {
    const QLocale c = QLocale::c();
    const auto close_enough = [&](int p) {
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            double gap = std::numeric_limits<double>::infinity();
            if (i > 0) gap = std::min(gap, std::abs(ticks[i] - ticks[i - 1]));
            if (i + 1 < ticks.size()) gap = std::min(gap, std::abs(ticks[i + 1] - ticks[i]));
            // A single tick passes at once, so it keeps the starting precision.
            if (!std::isfinite(gap)) return true;  // a lone tick cannot be mistaken
            bool ok = false;
            const double shown = c.toDouble(c.toString(ticks[i], format, p), &ok);
            if (!ok || std::abs(shown - ticks[i]) > 1e-3 * gap) return false;
        }
        return true;
    };
    // A negative precision starts from 0, and the search stops at 17 digits even if ticks still
    // collide.
    int p = std::max(precision, 0);
    while (p < kMostDigits && !close_enough(p)) ++p;
    return p;
}

double NiceTicker::getTickStep(const QCPRange& range) {
    return nice_tick_step(range.size(), tickCount());
}

QVector<QString> NiceTicker::createLabelVector(const QVector<double>& ticks, const QLocale&,
                                               QChar format_char, int precision) {
    // The number format's first letter says how: 'g', 'e' or 'f'.
    const char format = format_char.toLatin1();
    // The locale handed in is ignored: labels are always written in the C locale.
    return QCPAxisTicker::createLabelVector(ticks, QLocale::c(), format_char,
                                            distinguishing_precision(ticks, format, precision));
}

double LogTicker::getTickStep(const QCPRange& range) {
    return nice_tick_step(range.size(), tickCount());
}

QVector<double> LogTicker::createTickVector(double tick_step, const QCPRange& range) {
    // QCustomPlot's own test for too few decades to tick.
    constexpr double kFewestDecades = 1.6;
    // Logarithmic ticks stay QCustomPlot's when the lower end is not positive or the range spans
    // at least 1.6 decades.
    if (!(range.lower > 0.0) || std::log10(range.upper / range.lower) >= kFewestDecades)
        return QCPAxisTickerLog::createTickVector(tick_step, range);
    QVector<double> ticks;
    int inside = 0;
    // Starting a decade below gives a tick beyond the lower end; e.g. range 1 to 30 runs n from -1
    // to 2, and 1, 2, 5, 10 and 20 fall inside.
    const int first = static_cast<int>(std::floor(std::log10(range.lower))) - 1;
    const int last = static_cast<int>(std::ceil(std::log10(range.upper)));
    for (int n = first; n <= last; ++n) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double tick = mantissa * std::pow(10.0, n);
            ticks.append(tick);
            if (range.contains(tick)) ++inside;
        }
    }
    // QCustomPlot keeps the ticks in range and one beyond each end.
    if (inside >= 2) return ticks;
    // With fewer than two 1-2-5 ticks inside, the linear ticker's evenly spaced ticks are used.
    return QCPAxisTicker::createTickVector(tick_step, range);
}

QVector<QString> LogTicker::createLabelVector(const QVector<double>& ticks, const QLocale&,
                                              QChar format_char, int precision) {
    return QCPAxisTickerLog::createLabelVector(ticks, QLocale::c(), format_char, precision);
}

QSharedPointer<QCPAxisTicker> printf_ticker(const QString& format, bool log) {
    // Formatting 0.0 serves only to test the format.
    if (!printf_number(format, 0.0)) return {};
    if (log) return QSharedPointer<PrintfTicker<LogTicker>>::create(format);
    return QSharedPointer<PrintfTicker<NiceTicker>>::create(format);
}

}  // namespace kelvarin
