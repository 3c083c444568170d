// Window titles.
#include "app/window_titles.hpp"

namespace kelvarin {

QString input_window_title(WindowKind kind, int number) {
    const char* what = kind == WindowKind::planar ? "planar" : "spherical";
    // Any kind other than planar is titled "spherical". Example: planar, 2 gives "Kelvarin –
    // planar input 2".
    return QString::fromUtf8("Kelvarin – %1 input %2").arg(QLatin1String(what)).arg(number);
}

QString report_title(const char* base, std::optional<Model> model, const QString& geometry,
                     Method method) {
    QString title = QString::fromUtf8(base);
    // An empty geometry adds nothing. The model's label always comes after the geometry, e.g.
    // "Kelvarin – Full Report – crack 10 μm".
    if (!geometry.isEmpty()) title += QString::fromUtf8(" – ") + geometry;
    if (model) {
        const std::string_view label = model_method_label(*model, method);
        title += QString::fromUtf8(" – ") +
                 QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    }
    return title;
}

}  // namespace kelvarin
