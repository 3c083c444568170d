// The Export menu of the report windows.
#include "app/reports/report_exports.hpp"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <optional>

#include "app/widgets/place_layout.hpp"
#include "app/widgets/report_panel.hpp"
#include "inventory/dialogs.hpp"
#include "reports/csv_export.hpp"

namespace kelvarin {

ExportMenu export_menu(QWidget* frame) {
    ExportMenu m;
    m.button = place(new QToolButton, frame, at(0.5, 0.0));
    m.button->setObjectName(QStringLiteral("export"));
    m.button->setText(QStringLiteral("Export"));
    m.button->setToolTip(
        QStringLiteral("Save the report's numbers, or the standard errors of its profiles"));
    m.button->setPopupMode(QToolButton::InstantPopup);
    m.button->setFocusPolicy(Qt::NoFocus);
    // The menu's arrow in a room of its own at the right, centred, as on the input windows'
    // menu buttons, rather than squeezed into the corner under the text.
    m.button->setStyleSheet(
        QStringLiteral("QToolButton { background: white; border: 1px solid #b0b0b0;"
                       " border-radius: 3px; padding: 3px 18px 3px 6px; }"
                       "QToolButton::menu-indicator { subcontrol-origin: padding;"
                       " subcontrol-position: center right; right: 5px; }"));
    auto* menu = new QMenu(m.button);
    m.numbers = menu->addAction(QString::fromUtf8("The numbers (JSON)…"));
    m.numbers->setObjectName(QStringLiteral("export_numbers"));
    m.errors = menu->addAction(QString::fromUtf8("The standard errors (CSV)…"));
    m.errors->setObjectName(QStringLiteral("export_errors"));
    m.button->setMenu(menu);
    m.button->setEnabled(false);
    return m;
}

void save_numbers(const std::string& json, const std::string& name, Dialogs& dialogs) {
    const std::optional<std::string> path =
        dialogs.save_file_name("Save the report's numbers", name + ".json", kJsonFilter);
    if (!path) return;
    std::string why;
    if (!write_text(*path, json, &why))
        dialogs.error(kSaveFailedTitle, "Could not save \"" + *path + "\": " + why);
}

}  // namespace kelvarin
