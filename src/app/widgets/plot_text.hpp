// The texts of a plot: key names for the console, printf-style tick labels and the cursor
// read-out.
#pragma once

#include <QString>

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

/// A data coordinate as the cursor read-out shows it: four significant digits for magnitudes
/// from 0.01 to 100000 ("12.3", "0.05"), otherwise a mantissa of up to three digits with an
/// exponent ("4.5e-03", "1.23e+07"); "0" for zero.
QString coordinate_text(double value);

}  // namespace kelvarin
