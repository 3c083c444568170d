// The texts of a plot.
#include "app/widgets/plot_text.hpp"

#include <QKeyEvent>
#include <QKeySequence>

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace kelvarin {

QString key_name(const QKeyEvent& event) {
    static const std::array<std::pair<int, const char*>, 32> special = {{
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
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    QString base;
    bool printable = false;
    bool modifier_key = false;
    for (const auto& [code, name] : special) {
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

}  // namespace

std::optional<QString> printf_number(const QString& format, double value) {
    const std::string f = format.toStdString();
    int conversions = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        ++i;
        if (i < f.size() && f[i] == '%') continue;
        while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) {
            ++i;
        }
        // Width and precision of at most two digits keep the text short.
        std::size_t digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
        if (digits > 2) return std::nullopt;
        if (i < f.size() && f[i] == '.') {
            ++i;
            digits = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i, ++digits;
            if (digits > 2) return std::nullopt;
        }
        if (i < f.size() && f[i] == 'l') ++i;
        if (i >= f.size() || std::string_view("eEfFgGaA").find(f[i]) == std::string_view::npos) {
            return std::nullopt;
        }
        ++conversions;
    }
    if (conversions != 1) return std::nullopt;
    const CNumbers c_numbers;
    const int length = std::snprintf(nullptr, 0, f.c_str(), value);
    if (length < 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<std::size_t>(length));
    return QString::fromStdString(out);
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
