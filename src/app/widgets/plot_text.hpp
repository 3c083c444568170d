// The texts of a plot: key names for the console, printf-style tick labels and the cursor
// read-out.
#pragma once

#include <QString>
#include <QVector>

#include <optional>

class QKeyEvent;

namespace kelvarin {

/// The name of the key of `event` as the console shows it: the character of a printable key
/// ("g", "G", "1"), a lower-case name for the others ("left", "home", "backspace", "escape",
/// "enter", "f1", "shift"), with the held modifiers first ("ctrl+s", "alt+left", "shift+home").
/// Shift is not named before a printable character, whose case already shows it.
QString key_name(const QKeyEvent& event);

/// `value` written by a printf conversion of a double, such as "%1.0e" ("2e-05") or "%.2f";
/// text around the one conversion is kept, "%%" gives "%". nullopt when `format` holds no or
/// more than one conversion, or a conversion that does not take a double.
std::optional<QString> printf_number(const QString& format, double value);

/// The labels of the axis ticks `ticks` (in order) by the printf conversion `format`, as
/// printf_number writes them, but with the conversion's precision raised, for every label alike,
/// until each label reads back as its tick to within a thousandth of the distance to its nearest
/// neighbour: "%1.0e" labels 0, 2.5e-06, 5e-06, 7.5e-06 as "0.0e+00", "2.5e-06", "5.0e-06",
/// "7.5e-06", never as two "1e-05" or a "7e-06" at 7.5e-06. Ticks the format shows exactly keep
/// its precision. nullopt when printf_number would refuse `format`.
std::optional<QVector<QString>> printf_tick_labels(const QString& format,
                                                   const QVector<double>& ticks);

/// A data coordinate as the cursor read-out shows it: four significant digits for magnitudes
/// from 0.01 to 100000 ("12.3", "0.05"), otherwise a mantissa of up to three digits with an
/// exponent ("4.5e-03", "1.23e+07"); "0" for zero.
QString coordinate_text(double value);

}  // namespace kelvarin
