// Typed number field.
#include "app/widgets/typed_field.hpp"

#include <QSlider>

#include <algorithm>
#include <cmath>

#include "app/widgets/labelled_slider.hpp"

namespace kelvarin {

namespace {

// A field in error: a red frame on a pale red background, visible at a glance beside the white
// of the window's other controls.
constexpr const char* kErrorStyle =
    "QLineEdit { border: 2px solid #c0392b; border-radius: 2px; background: #fde8e6; }";

}  // namespace

// The tooltip is set here as well as in check(), because check() returns early while the state
// does not change, and a field whose first text is accepted never passes its tooltip line.
TypedField::TypedField(std::function<bool(std::string_view)> accepts, QString expected,
                       QWidget* parent)
    : QLineEdit(parent), accepts_(std::move(accepts)), expected_(std::move(expected)) {
    setToolTip(expected_);
    // This is connected before any handler that bind() adds, and Qt calls slots in the order they
    // were connected. So check() has already updated in_error_ when the bind handler reads it.
    connect(this, &QLineEdit::textChanged, this, [this] { check(); });
    // Runs once on the starting text: an empty text that `accepts_` refuses shows as an error from
    // the start.
    check();
}

void TypedField::check() {
    const bool bad = !accepts_(text_utf8());
    // The style sheet and tooltip are rewritten only when the field goes from accepted to refused
    // or back, not on every keystroke.
    if (bad == in_error_) return;
    in_error_ = bad;
    setStyleSheet(bad ? QString::fromLatin1(kErrorStyle) : QString());
    setToolTip(bad ? QStringLiteral("Not accepted: ") + expected_ : expected_);
}

void TypedField::bind(LabelledSlider* slider, std::function<double(std::string_view)> position,
                      std::function<QString(int)> text) {
    if (!text) text = [](int v) { return QString::number(v); };
    // The text handler below is not connected yet, so writing the slider's starting value here
    // cannot move the slider back.
    setText(text(slider->value()));
    connect(slider->slider(), &QSlider::valueChanged, this, [this, text](int v) {
        // This is skipped while the text itself is moving the slider. Otherwise typed text such as
        // "12.5" would be replaced at once by the slider's "13".
        if (!from_text_) setText(text(v));
    });
    connect(this, &QLineEdit::textChanged, this, [this, slider, position = std::move(position)] {
        if (in_error_) return;
        // Example: on a 0 to 1000 slider, a position of 12.5 gives 13 (std::round rounds halves
        // away from zero), and 1500 gives 1000.
        const double at =
            std::clamp(std::round(position(text_utf8())), double(slider->slider()->minimum()),
                       double(slider->slider()->maximum()));
        // The flag is set only around the slider move, so only a valueChanged raised by this move
        // finds it set.
        from_text_ = true;
        slider->set_value(static_cast<int>(at));
        from_text_ = false;
    });
}

}  // namespace kelvarin
