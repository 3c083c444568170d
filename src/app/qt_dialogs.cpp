// Qt dialogs.
#include "app/qt_dialogs.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kelvarin {

void QtDialogs::error(const std::string& title, const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(title),
                          QString::fromStdString(message));
}

std::optional<std::string> QtDialogs::save_file_name(const std::string& initial_name) {
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                      QString::fromStdString(initial_name),
                                                      QStringLiteral("All Files (*.*)"));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::open_file_name(const std::string& title,
                                                     const std::string& filters) {
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                     QString(), QString::fromStdString(filters));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace kelvarin
