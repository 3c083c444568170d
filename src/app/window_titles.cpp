// Window titles.
#include "app/window_titles.hpp"

namespace kelvarin {

QString input_window_title(WindowKind kind, int number) {
    const char* what = kind == WindowKind::planar ? "planar" : "spherical";
    return QString::fromUtf8("Kelvarin – %1 input %2").arg(QLatin1String(what)).arg(number);
}

QString linear_report_title(const char* base) {
    return QString::fromUtf8(base);
}

QString full_report_title(const char* base) {
    return QString::fromUtf8(base);
}

}  // namespace kelvarin
