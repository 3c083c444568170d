// Option menu.
#include "app/widgets/option_menu.hpp"

#include <QMenu>

namespace kelvarin {

namespace {
QString qt_text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
}  // namespace

OptionMenu::OptionMenu(std::span<const std::string_view> options, std::string_view initial,
                       QWidget* parent)
    : QPushButton(qt_text(initial), parent) {
    auto* menu = new QMenu(this);
    for (const std::string_view option : options) {
        const QString text = qt_text(option);
        options_.append(text);
        // A '&' would turn into a mnemonic; the catalogue has none, so texts show as they are.
        menu->addAction(text, this, [this, text] { setText(text); });
    }
    setMenu(menu);
}

bool OptionMenu::choose(std::string_view option) {
    const QString text = qt_text(option);
    if (!options_.contains(text)) return false;
    setText(text);
    return true;
}

}  // namespace kelvarin
