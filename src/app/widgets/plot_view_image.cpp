// The plot view's figure as a file: a PNG at print resolution or a PDF of vector lines, written
// whole or not at all.
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

#include "app/widgets/plot_view.hpp"
#include "inventory/dialogs.hpp"

namespace kelvarin {

QString PlotView::image_name() const {
    QString name = title_ != nullptr ? title_->text().trimmed() : QString();
    if (name.isEmpty()) name = QStringLiteral("plot");
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name + QStringLiteral(".png");
}

void PlotView::save_figure() {
    const QString title = title_ != nullptr ? title_->text().trimmed() : QString();
    const QString dialog_title =
        title.isEmpty() ? QStringLiteral("Save the plot as an image")
                        : QString::fromUtf8("Save the plot “%1” as an image").arg(title);
    const auto path = dialogs_.save_file_name(dialog_title.toStdString(),
                                              image_name().toStdString(), kImageFilters);
    if (!path) return;
    save_image(QString::fromStdString(*path));
}

QSize PlotView::figure_pixels() const {
    return canvas_->isVisible() ? canvas_->size()
                                : static_cast<const QWidget*>(canvas_)->sizeHint();
}

bool PlotView::render_png(QIODevice& device) {
    const QSize size = figure_pixels();
    // The figure as on the screen, each of its pixels kImageDpi / dpi pixels wide, so that the
    // text and lines keep their sizes in inches; the file says its resolution.
    const double scale = kImageDpi / dpi_;
    QImage image = canvas_->toPixmap(size.width(), size.height(), scale).toImage();
    const int dots_per_metre = static_cast<int>(std::lround(kImageDpi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image.save(&device, "PNG");
}

bool PlotView::render_pdf(QIODevice& device) {
    const QSize size = figure_pixels();
    QPdfWriter pdf(&device);
    pdf.setCreator(QStringLiteral("Kelvarin"));
    // One pixel of the figure is one dot at its dpi: the page is the figure's size in inches.
    pdf.setResolution(static_cast<int>(std::lround(dpi_)));
    pdf.setPageLayout(
        QPageLayout(QPageSize(QSizeF(size.width() * 72.0 / dpi_, size.height() * 72.0 / dpi_),
                              QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QCPPainter painter;
    if (!painter.begin(&pdf)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    canvas_->toPainter(&painter, size.width(), size.height());
    return painter.end();
}

bool PlotView::save_image(const QString& path) {
    QString file = path;
    QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix.isEmpty()) {
        file += QStringLiteral(".png");
        suffix = QStringLiteral("png");
    }
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf")) {
        dialogs_.error(kSaveFailedTitle,
                       QStringLiteral("Cannot save the figure as \"%1\": the image type \".%2\" "
                                      "is not supported; use .png or .pdf.")
                           .arg(file, suffix)
                           .toStdString());
        return false;
    }
    // Written beside the target and renamed over it once whole, as the profiles are: a failed
    // write leaves an older file as it was.
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) ok = suffix == QLatin1String("png") ? render_png(out) : render_pdf(out);
    if (ok) {
        ok = out.commit();
    } else {
        out.cancelWriting();
    }
    if (!ok) {
        const QString why = out.errorString();
        dialogs_.error(kSaveFailedTitle,
                       QStringLiteral("Could not write the figure to \"%1\"%2.")
                           .arg(file, why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                           .toStdString());
    }
    return ok;
}

}  // namespace kelvarin
