// A one-line field for a number typed by hand, shown in error while its text is refused, and
// optionally bound to a slider that it moves and that writes its value into it.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace kelvarin {

class LabelledSlider;

/// A field whose text is checked as it changes: while `accepts` refuses it, the field shows a
/// red frame on a pale red background and its tooltip says what is expected; otherwise it looks
/// like any field and its tooltip is `expected`. The text is plain UTF-8 to its readers.
class TypedField : public QLineEdit {
  public:
    /// `accepts` tells good text (UTF-8) from bad; `expected` says what the field takes.
    TypedField(std::function<bool(std::string_view)> accepts, QString expected,
               QWidget* parent = nullptr);

    /// The text as typed, UTF-8.
    std::string text_utf8() const { return text().toStdString(); }
    /// True while the text is refused.
    bool in_error() const { return in_error_; }

    /// Binds the field to `slider`: moving the slider writes its value here, as `text(value)`
    /// (the whole number itself when `text` is empty); text that the field accepts moves the
    /// slider to `position(text)` rounded to a whole number and clamped into the slider's range
    /// (so a value beyond it leaves the slider at its end), keeping the text as typed. Refused
    /// text leaves the slider where it is. Call once.
    void bind(LabelledSlider* slider, std::function<double(std::string_view)> position,
              std::function<QString(int)> text = {});

  private:
    void check();

    std::function<bool(std::string_view)> accepts_;
    QString expected_;
    bool in_error_ = false;
    bool from_text_ = false;  // the slider is being moved to follow the text
};

}  // namespace kelvarin
