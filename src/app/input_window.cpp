// Input window base: its entries, Log, and the parts both windows are built from.
#include "app/input_window.hpp"

#include <QFrame>
#include <QScrollBar>

#include <algorithm>

#include "app/widgets/place_layout.hpp"
#include "app/widgets/screen_fit.hpp"
#include "model/models.hpp"

namespace kelvarin {

namespace {

constexpr int kTextPointSize = 12;  // captions, headings and the log text area
constexpr double kSmallestFittedPointSize = 8.0;

QFont text_font(const QWidget* w) {
    QFont font = w->font();
    font.setPointSize(kTextPointSize);
    return font;
}

void paint_white(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    w->setPalette(palette);
}

}  // namespace

LogTextArea::LogTextArea(int columns, int lines, QWidget* parent)
    : QPlainTextEdit(parent), columns_(columns), lines_(lines) {
    setFont(text_font(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QSize LogTextArea::sizeHint() const {
    // Character cells are measured on "0", as terminals and text editors size their windows.
    const QFontMetrics metrics(font());
    const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
    return {columns_ * metrics.horizontalAdvance(QLatin1Char('0')) + margins +
                verticalScrollBar()->sizeHint().width(),
            lines_ * metrics.lineSpacing() + margins};
}

Caption::Caption(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFont(text_font(this));
    setAlignment(Qt::AlignCenter);
    paint_white(this);
}

void Caption::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit_to_width();
}

void Caption::fit_to_width() {
    QFont font = text_font(this);
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int w = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            w = std::max(w, metrics.horizontalAdvance(line));
        return w;
    };
    while (widest() > width() && font.pointSizeF() > kSmallestFittedPointSize)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != this->font()) setFont(font);
}

InputWindow::InputWindow(AppContext& context, QWidget* master, WindowKind kind, QSize size,
                         QSize minimum_size)
    : QWidget(master, Qt::Window), context_(context), master_(master), entries_(*this, kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    place_layout(this, size)->set_minimum_content_size(minimum_size);
    fit_to_screen(this, size);
}

void InputWindow::log() {
    entries_.show_values(energy_slider_->value(), context_.dialogs, context_.console);
}

void InputWindow::set_log(const std::string& text) {
    log_area_->setPlainText(QString::fromStdString(text));
    log_area_->verticalScrollBar()->setValue(log_area_->verticalScrollBar()->maximum());
}

void InputWindow::append_log(const std::string& line) {
    QTextCursor end = log_area_->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(line));
    log_area_->verticalScrollBar()->setValue(log_area_->verticalScrollBar()->maximum());
}

QFrame* InputWindow::white_frame(int border_px) {
    auto* frame = new QFrame;
    paint_white(frame);
    // A flat border shows nothing but still keeps the placed contents inside it.
    frame->setContentsMargins(border_px, border_px, border_px, border_px);
    return frame;
}

OptionMenu* InputWindow::new_model_menu() {
    auto* menu = new OptionMenu(kModelLabels, model_label(Model::fitted));
    menu->setToolTip(QStringLiteral("The transport model the Solve runs"));
    return menu;
}

QPushButton* InputWindow::white_button(const QString& text) {
    auto* button = new QPushButton(text);
    paint_white(button);
    return button;
}

}  // namespace kelvarin
