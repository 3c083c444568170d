// A button with a drop-down menu of fixed texts that shows a prompt until a choice is made.
#pragma once

#include <QPushButton>
#include <QStringList>

#include <span>
#include <string>
#include <string_view>

namespace kelvarin {

/// Option menu: a button that shows its current choice and drops down the list of options.
/// While nothing is chosen it shows the prompt, which is not one of the options. Texts are
/// shown and returned whole, leading and trailing blanks included.
class OptionMenu : public QPushButton {
  public:
    /// `initial` is what the button shows first: a prompt, or one of `options` for a menu that
    /// starts on a choice.
    OptionMenu(std::span<const std::string_view> options, std::string_view initial,
               QWidget* parent = nullptr);

    /// The shown text: the prompt, or the chosen option (UTF-8).
    std::string current_text() const { return text().toStdString(); }
    /// Chooses `option` as the user would from the menu. Returns false, changing nothing, when
    /// it is not one of the options (a prompt included).
    bool choose(std::string_view option);
    /// The option texts in menu order.
    const QStringList& options() const { return options_; }

  private:
    QStringList options_;
};

}  // namespace kelvarin
