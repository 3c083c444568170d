// Qt dialogs and the folder the save dialogs remember.
#include "app/qt_dialogs.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace kelvarin {
namespace {

constexpr char kSaveFolderKey[] = "save_dialog/folder";

}  // namespace

void QtDialogs::error(const std::string& title, const std::string& message) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(title),
                          QString::fromStdString(message));
}

std::optional<std::string> QtDialogs::save_file_name(const std::string& title,
                                                     const std::string& initial_name) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), save_folder(),
                       QStringLiteral("All Files (*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QString::fromStdString(initial_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    remember_save_folder(path);
    return path.toStdString();
}

std::optional<std::string> QtDialogs::open_file_name(const std::string& title,
                                                     const std::string& filters) {
    // Files are opened from and saved to the same working folder, so both dialogs share it.
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                     save_folder(), QString::fromStdString(filters));
    if (path.isEmpty()) return std::nullopt;
    remember_save_folder(path);
    return path.toStdString();
}

QString save_folder() {
    const QString kept = QSettings().value(QLatin1String(kSaveFolderKey)).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir()) return kept;
    return QDir::currentPath();
}

void remember_save_folder(const QString& saved_path) {
    QSettings().setValue(QLatin1String(kSaveFolderKey), QFileInfo(saved_path).absolutePath());
}

}  // namespace kelvarin
