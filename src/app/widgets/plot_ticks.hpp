// Where a plot's axes put their ticks and how they label them: steps of 1, 2 or 5 × 10ⁿ, labels
// in the C locale with the digits that tell neighbouring ticks apart.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <qcustomplot.h>

namespace kelvarin {

/// The step between the ticks of a linear axis over `range` with about `tick_count` ticks: the
/// multiple 1, 2 or 5 × 10ⁿ nearest the exact step (never 2.5 × 10ⁿ, which QCustomPlot's own
/// ticker offers), so that every tick is a short round number.
double nice_tick_step(double range_size, int tick_count);

/// The precision, from `precision` up, at which QLocale's C-locale conversion `format` ('g', 'e'
/// or 'f') writes each of `ticks` (in order) close enough to read back as that tick rather than
/// a neighbour: within a thousandth of the distance to its nearest neighbour.
int distinguishing_precision(const QVector<double>& ticks, char format, int precision);

/// Linear axis ticks at nice_tick_step, labelled in the C locale (a point, never a comma, and
/// "e" in exponents), as the program writes its files, with the axis's number format and as many
/// digits as distinguishing_precision asks for.
class NiceTicker : public QCPAxisTicker {
  protected:
    double getTickStep(const QCPRange& range) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar format_char, int precision) override;
};

/// Logarithmic axis ticks at the decades, labelled in the C locale. An axis too short for two
/// decades (where QCustomPlot falls back to evenly spaced ticks, which crowd at its top) gets
/// ticks at 1, 2 and 5 × 10ⁿ, and one too short for two of those the linear axis's ticks.
class LogTicker : public QCPAxisTickerLog {
  protected:
    double getTickStep(const QCPRange& range) override;
    QVector<double> createTickVector(double tick_step, const QCPRange& range) override;
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                       QChar format_char, int precision) override;
};

/// A ticker whose labels are written by the printf conversion `format` (such as "%1.0e"), with
/// digits added for every label alike only where the conversion cannot tell the ticks apart
/// (printf_tick_labels); the ticks are those of a linear (`log` false) or logarithmic axis.
/// nullptr when `format` is no single conversion of a double.
QSharedPointer<QCPAxisTicker> printf_ticker(const QString& format, bool log);

}  // namespace kelvarin
