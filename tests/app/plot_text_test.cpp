// Tests of the texts of a plot: key names, printf-style tick labels and the cursor read-out.
#include "app/widgets/plot_text.hpp"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "comma_locale.hpp"

namespace kelvarin {
namespace {

// Each case builds a key press and expects key_name to give the console's spelling: Shift on a
// letter only changes its case ("G", "ctrl+S") but is written out on other keys ("shift+left"),
// the keypad modifier is dropped, and a lone modifier key is named by itself.
TEST(KeyName, NamesKeysAsTheConsoleShowsThem) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        const char* name;
    };
    const std::vector<Case> cases = {
        {Qt::Key_G, Qt::NoModifier, "g", "g"},
        {Qt::Key_G, Qt::ShiftModifier, "G", "G"},
        {Qt::Key_1, Qt::NoModifier, "1", "1"},
        {Qt::Key_Left, Qt::NoModifier, "", "left"},
        {Qt::Key_Left, Qt::KeypadModifier, "", "left"},
        {Qt::Key_Home, Qt::NoModifier, "", "home"},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", "backspace"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", "escape"},
        {Qt::Key_Return, Qt::NoModifier, "\r", "enter"},
        {Qt::Key_F1, Qt::NoModifier, "", "f1"},
        {Qt::Key_S, Qt::ControlModifier, "\x13", "ctrl+s"},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13", "ctrl+S"},
        {Qt::Key_X, Qt::AltModifier, "x", "alt+x"},
        {Qt::Key_Left, Qt::ShiftModifier, "", "shift+left"},
        {Qt::Key_Home, Qt::ControlModifier, "", "ctrl+home"},
        {Qt::Key_Shift, Qt::ShiftModifier, "", "shift"},
        {Qt::Key_Control, Qt::ControlModifier, "", "control"},
    };
    for (const Case& c : cases) {
        // The event carries the text a real press would, such as "\x13" for Ctrl+S, so the case
        // checks that the name is not taken from that control character.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(key_name(event), QString::fromUtf8(c.name)) << c.name;
    }
}

TEST(PrintfNumber, FormatsOneDoubleConversion) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Besides plain conversions, text before the conversion ("x=") and an escaped "%%" after it
    // are kept as written.
    const std::vector<Case> cases = {
        {"%1.0e", 2e-05, "2e-05"},       {"%1.0e", 0.0, "0e+00"},
        {"%1.0e", 1.5e-05, "2e-05"},  // round half to even on the exact binary value
        {"%1.0e", -3e7, "-3e+07"},       {"%.2f", 3.14159, "3.14"},
        {"%g", 1e-05, "1e-05"},          {"%5.1f%%", 12.34, " 12.3%"},
        {"x=%.1E", 1234.0, "x=1.2E+03"},
    };
    for (const Case& c : cases) {
        const auto text = printf_number(QString::fromUtf8(c.format), c.value);
        // Stops at the first refused format, since the next line dereferences the optional.
        ASSERT_TRUE(text.has_value()) << c.format;
        EXPECT_EQ(*text, QString::fromUtf8(c.text)) << c.format;
    }
}

TEST(PrintfNumber, KeepsTheDecimalPointInACommaLocale) {
    // The assertion's message ties the fixture to the de_DE.UTF-8 locale; without it the comma
    // case is never exercised, so the test stops rather than passing.
    const testing::CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "the locale de_DE.UTF-8 is missing (scripts/install-deps)";
    EXPECT_EQ(printf_number(QStringLiteral("%.2f"), 3.14159), QStringLiteral("3.14"));
    EXPECT_EQ(printf_number(QStringLiteral("%1.1e"), 2.5e-05), QStringLiteral("2.5e-05"));
    EXPECT_EQ(coordinate_text(12.3), QStringLiteral("12.3"));
    EXPECT_EQ(coordinate_text(-1.234e-07), QStringLiteral("-1.23e-07"));
}

TEST(PrintfNumber, RefusesFormatsThatAreNotOneDoubleConversion) {
    for (const char* format :
         {"%d", "%s", "%p", "no conversion", "%e %e", "%1.0e%", "%123e", "%.100f", "%n", ""}) {
        // Refused in turn: integer, string and pointer conversions, no conversion, two
        // conversions, a trailing lone "%", a width of 123, a precision of 100, "%n" and the empty
        // format.
        EXPECT_FALSE(printf_number(QString::fromUtf8(format), 1.0).has_value()) << format;
    }
}

// When the format's own precision would make a label misread its tick, every label gets the same
// extra digits. For example, "%.1f" on 0.25 gives "0.2", so all three labels get two decimals.
TEST(PrintfTickLabels, GetTheDigitsThatTellTheirTicksApart) {
    struct Case {
        const char* format;
        QVector<double> ticks;
        QVector<QString> labels;
    };
    const std::vector<Case> cases = {
        // Steps of 2.5: "%1.0e" alone would read "2e-06", "8e-06", "1e-05" twice.
        {"%1.0e",
         {0.0, 2.5e-6, 5e-6, 7.5e-6, 1e-5},
         {"0.0e+00", "2.5e-06", "5.0e-06", "7.5e-06", "1.0e-05"}},
        {"%1.0e", {1e-5, 1.25e-5, 1.5e-5}, {"1.00e-05", "1.25e-05", "1.50e-05"}},
        {"%1.0e", {8e-6, 1e-5, 1.2e-5}, {"8.0e-06", "1.0e-05", "1.2e-05"}},
        // Ticks the format shows exactly keep its precision.
        {"%1.0e", {0.0, 2e-6, 4e-6, 6e-6}, {"0e+00", "2e-06", "4e-06", "6e-06"}},
        {"%1.0e", {1e-9, 1e-8, 1e-7}, {"1e-09", "1e-08", "1e-07"}},
        {"%.1f", {0.25, 0.5, 0.75}, {"0.25", "0.50", "0.75"}},
        // Text around the conversion stays; a lone tick is shown as its own value.
        {"x=%.0f m", {1.5, 2.0}, {"x=1.5 m", "x=2.0 m"}},
        {"%1.0e", {1.5e-5}, {"1.5e-05"}},
        {"%g", {0.1, 0.2}, {"0.1", "0.2"}},
        {"%1.0e", {}, {}},
    };
    for (const Case& c : cases) {
        const auto labels = printf_tick_labels(QString::fromUtf8(c.format), c.ticks);
        ASSERT_TRUE(labels.has_value()) << c.format;
        EXPECT_EQ(*labels, c.labels) << c.format << " " << labels->join(' ').toStdString();
    }
    // A format that printf_number refuses is refused for tick labels too.
    EXPECT_FALSE(printf_tick_labels(QStringLiteral("%d"), {1.0, 2.0}).has_value());
}

// Values print with up to three significant digits. 0.05 stays plain while 4.5e-03 and 1.23e+07
// switch to exponent form, and zero prints as "0".
TEST(CoordinateText, ReadsOutPlainOrExponentForm) {
    const std::vector<std::pair<double, const char*>> cases = {
        {12.3, "12.3"},       {0.0, "0"},       {99.95, "99.95"},          {0.05, "0.05"},
        {4.5e-03, "4.5e-03"}, {4e-03, "4e-03"}, {-1.234e-07, "-1.23e-07"}, {1.23e7, "1.23e+07"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(coordinate_text(value), QString::fromUtf8(text)) << value;
    }
}

}  // namespace
}  // namespace kelvarin
