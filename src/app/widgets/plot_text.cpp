// The texts of a plot.
#include "app/widgets/plot_text.hpp"

#include <QKeyEvent>
#include <QKeySequence>

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace kelvarin {

namespace {

// The names of the keys that type no character.
constexpr std::array<std::pair<int, const char*>, 32> kSpecialKeys = {{
    {Qt::Key_Left, "left"},
    {Qt::Key_Right, "right"},
    {Qt::Key_Up, "up"},
    {Qt::Key_Down, "down"},
    {Qt::Key_Home, "home"},
    {Qt::Key_End, "end"},
    {Qt::Key_PageUp, "pageup"},
    {Qt::Key_PageDown, "pagedown"},
    {Qt::Key_Backspace, "backspace"},
    {Qt::Key_Delete, "delete"},
    {Qt::Key_Insert, "insert"},
    {Qt::Key_Escape, "escape"},
    {Qt::Key_Return, "enter"},
    {Qt::Key_Enter, "enter"},
    {Qt::Key_Tab, "tab"},
    {Qt::Key_Backtab, "tab"},
    {Qt::Key_Shift, "shift"},
    {Qt::Key_Control, "control"},
    {Qt::Key_Alt, "alt"},
    {Qt::Key_AltGr, "alt"},
    {Qt::Key_Meta, "super"},
    {Qt::Key_Super_L, "super"},
    {Qt::Key_Super_R, "super"},
    {Qt::Key_CapsLock, "caps_lock"},
    {Qt::Key_NumLock, "num_lock"},
    {Qt::Key_ScrollLock, "scroll_lock"},
    {Qt::Key_Pause, "pause"},
    {Qt::Key_Print, "print"},
    {Qt::Key_Menu, "menu"},
    {Qt::Key_Clear, "clear"},
    {Qt::Key_Space, " "},
    {Qt::Key_SysReq, "sys_req"},
}};

}  // namespace

QString key_name(const QKeyEvent& event) {
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    QString base;
    bool printable = false;
    bool modifier_key = false;
    for (const auto& [code, name] : kSpecialKeys) {
        if (code == key) {
            base = QString::fromLatin1(name);
            modifier_key = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                           key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_Super_L ||
                           key == Qt::Key_Super_R;
            printable = key == Qt::Key_Space;
            break;
        }
    }
    if (base.isEmpty() && key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        base = QStringLiteral("f%1").arg(key - Qt::Key_F1 + 1);
    }
    const bool chord = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (base.isEmpty()) {
        const QString text = event.text();
        if (!chord && text.size() == 1 && text.at(0).isPrint()) {
            base = text;
        } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // With Ctrl or Alt held the text is a control character; the key code still says
            // which letter, and Shift its case.
            const char letter =
                static_cast<char>((modifiers & Qt::ShiftModifier ? 'A' : 'a') + (key - Qt::Key_A));
            base = QString(QLatin1Char(letter));
        } else if (key > 0x20 && key < 0x7f) {
            base = QString(QLatin1Char(static_cast<char>(key))).toLower();
        } else if (!text.isEmpty() && text.at(0).isPrint()) {
            base = text;
        } else {
            base = QKeySequence(key).toString(QKeySequence::PortableText).toLower();
        }
        printable = true;
    }
    if (modifier_key) return base;
    QString prefix;
    if (modifiers & Qt::ControlModifier) prefix += QStringLiteral("ctrl+");
    if (modifiers & Qt::AltModifier) prefix += QStringLiteral("alt+");
    if (modifiers & Qt::MetaModifier) prefix += QStringLiteral("super+");
    if (!printable && (modifiers & Qt::ShiftModifier)) prefix += QStringLiteral("shift+");
    return prefix + base;
}

namespace {

// The C locale's numbers on this thread while it lives: the printf family then writes a decimal
// point, whatever locale the application took from the user.
class CNumbers {
  public:
    CNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", locale_t{})), before_(uselocale(c_)) {}
    ~CNumbers() {
        uselocale(before_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

  private:
    locale_t c_;
    locale_t before_;
};

// Where the one double conversion of a printf format stands, and its precision.
struct Conversion {
    std::size_t begin = 0;      // the '%'
    std::size_t precision = 0;  // where the precision's digits are (or would be put)
    std::size_t digits = 0;     // how many precision digits the format has
    bool has_precision = false;
    std::size_t end = 0;  // one past the conversion character
    char type = 'e';
};

// The one conversion of `f` that takes a double; nullopt when there is none or more than one,
// or a conversion that does not take a double.
std::optional<Conversion> parse_conversion(const std::string& f) {
    std::optional<Conversion> found;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        Conversion c;
        c.begin = i;
        ++i;
        if (i < f.size() && f[i] == '%') continue;
        while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) {
            ++i;
        }
        // Width and precision of at most two digits keep the text short.
        std::size_t digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
        if (digits > 2) return std::nullopt;
        c.precision = i;
        if (i < f.size() && f[i] == '.') {
            c.has_precision = true;
            ++i;
            c.precision = i;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++c.digits;
            if (c.digits > 2) return std::nullopt;
        }
        if (i < f.size() && f[i] == 'l') ++i;
        if (i >= f.size() || std::string_view("eEfFgGaA").find(f[i]) == std::string_view::npos) {
            return std::nullopt;
        }
        c.type = f[i];
        c.end = i + 1;
        if (found) return std::nullopt;
        found = c;
    }
    return found;
}

// `f` (a format with the conversion `c`) with the conversion's precision set to `precision`.
std::string with_precision(const std::string& f, const Conversion& c, int precision) {
    const std::string digits = std::to_string(precision);
    if (c.has_precision)
        return f.substr(0, c.precision) + digits + f.substr(c.precision + c.digits);
    return f.substr(0, c.precision) + "." + digits + f.substr(c.precision);
}

// `value` written by the format `f`, which holds one conversion of a double, in the C locale.
std::string format_double(const std::string& f, double value) {
    const int length = std::snprintf(nullptr, 0, f.c_str(), value);
    if (length < 0) return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The number a conversion wrote, read back; nullopt when it cannot be read.
std::optional<double> read_back(std::string text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.erase(0, 1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<QString> printf_number(const QString& format, double value) {
    const std::string f = format.toStdString();
    if (!parse_conversion(f)) return std::nullopt;
    const CNumbers c_numbers;
    return QString::fromStdString(format_double(f, value));
}

std::optional<QVector<QString>> printf_tick_labels(const QString& format,
                                                   const QVector<double>& ticks) {
    const std::string f = format.toStdString();
    const auto conversion = parse_conversion(f);
    if (!conversion) return std::nullopt;
    const CNumbers c_numbers;
    // The conversion alone, whose text reads back as a number.
    const std::string alone = f.substr(conversion->begin, conversion->end - conversion->begin);
    const Conversion in_alone{0,
                              conversion->precision - conversion->begin,
                              conversion->digits,
                              conversion->has_precision,
                              conversion->end - conversion->begin,
                              conversion->type};
    const auto exact = [&](int precision) {
        const std::string one = with_precision(alone, in_alone, precision);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            // A label is close enough when it cannot be mistaken for a neighbouring tick.
            double gap = std::numeric_limits<double>::infinity();
            if (i > 0) gap = std::min(gap, std::abs(ticks[i] - ticks[i - 1]));
            if (i + 1 < ticks.size()) gap = std::min(gap, std::abs(ticks[i + 1] - ticks[i]));
            if (!std::isfinite(gap)) gap = std::abs(ticks[i]);
            const auto shown = read_back(format_double(one, ticks[i]));
            if (!shown || std::abs(*shown - ticks[i]) > 1e-3 * gap) return false;
        }
        return true;
    };
    // printf's own default precision is 6; "%.e" means 0.
    int precision = 6;
    if (conversion->has_precision) {
        precision = conversion->digits > 0
                        ? std::stoi(f.substr(conversion->precision, conversion->digits))
                        : 0;
    }
    // Hexadecimal conversions are exact as they are.
    if (conversion->type != 'a' && conversion->type != 'A') {
        constexpr int kMostDigits = 17;  // enough for any double
        while (precision < kMostDigits && !exact(precision)) ++precision;
    }
    const std::string chosen = with_precision(f, *conversion, precision);
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (const double tick : ticks)
        labels.append(QString::fromStdString(format_double(chosen, tick)));
    return labels;
}

QString coordinate_text(double value) {
    if (value == 0.0) return QStringLiteral("0");
    if (!std::isfinite(value)) return QString::number(value);
    const double magnitude = std::abs(value);
    if (magnitude >= 1e-2 && magnitude < 1e5) return QString::asprintf("%.4g", value);
    QString text = QString::asprintf("%.2e", value);
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    while (mantissa.endsWith(u'0')) mantissa.chop(1);
    if (mantissa.endsWith(u'.')) mantissa.chop(1);
    return mantissa + text.mid(e);
}

}  // namespace kelvarin
