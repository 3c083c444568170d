// Frames and text labels of the report windows, in the toolkit's default font family.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

#include <string>
#include <string_view>

#include "app/widgets/place_layout.hpp"

namespace kelvarin {

/// A frame without border; white when `white`, otherwise in the toolkit's default window colour
/// (the grey of a panel that is given no colour of its own).
inline QFrame* panel_frame(bool white, const char* object_name = nullptr) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(true);
    if (white) {
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, Qt::white);
        frame->setPalette(palette);
    }
    if (object_name != nullptr) frame->setObjectName(QString::fromLatin1(object_name));
    return frame;
}

/// A label of `text` (UTF-8) in `point_size` points, bold or not, its lines centred one by one.
/// A white label paints its own background; otherwise it shows its panel's. `object_name`
/// lets tests find the label.
inline QLabel* text_label(std::string_view text, int point_size, bool bold, bool white,
                          const char* object_name = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    QFont font = label->font();
    font.setPointSize(point_size);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    if (white) {
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
    }
    if (object_name != nullptr) label->setObjectName(QString::fromLatin1(object_name));
    return label;
}

/// Shrinks the font of each label of `panel` (in half points, down to 6) until its natural width
/// fits `width_px`: a wide default font would otherwise cut a long line at the panel's edges.
/// Labels that fit keep their size.
inline void fit_labels(QWidget* panel, int width_px) {
    bool changed = false;
    for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QFont font = label->font();
        while (label->sizeHint().width() > width_px && font.pointSizeF() > 6.0) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            label->setFont(font);
            changed = true;
        }
    }
    // Place the smaller labels now rather than on the next pass of the event loop.
    if (changed && panel->layout() != nullptr) {
        panel->layout()->invalidate();
        panel->layout()->activate();
    }
}

/// A widget's top-centre at (relx, rely) of its parent, at its natural size.
inline Place at(double relx, double rely) {
    return {relx, rely, {}, {}, {}, {}};
}

/// A widget's top-centre at (relx, rely) of its parent, `relwidth` × `relheight` of its size.
inline Place rel(double relx, double rely, double relwidth, double relheight) {
    return {relx, rely, relwidth, relheight, {}, {}};
}

/// A QString from UTF-8 text.
inline QString qstr(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kelvarin
