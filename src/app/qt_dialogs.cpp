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
                                                     const std::string& initial_name,
                                                     const std::string& filters) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), save_folder(),
                       QString::fromStdString(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the chosen type's, in the dialog already, so that
    // its question before overwriting names the file that will be written.
    dialog.setDefaultSuffix(filter_suffix(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(filter_suffix(filter)); });
    dialog.selectFile(QString::fromStdString(initial_name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    QString path = dialog.selectedFiles().constFirst();
    const QString suffix = filter_suffix(dialog.selectedNameFilter());
    if (QFileInfo(path).suffix().isEmpty() && !suffix.isEmpty()) path += QLatin1Char('.') + suffix;
    remember_save_folder(path);
    return path.toStdString();
}

std::optional<std::string> QtDialogs::open_file_name(const std::string& title,
                                                     const std::string& filters) {
    // Files are opened from and saved to the same working folder, so both dialogs share it.
    const QString path =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                     save_folder(), QString::fromStdString(filters));
    // The folder is remembered once the file has been taken (opened()), not here: a file that
    // is then refused must not move it.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

void QtDialogs::opened(const std::string& path) {
    remember_save_folder(QString::fromStdString(path));
}

QString filter_suffix(const QString& filter) {
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    const qsizetype close = filter.indexOf(QLatin1Char(')'), open + 1);
    const QString patterns =
        open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QString first = patterns.trimmed().section(QLatin1Char(' '), 0, 0);
    // "*.csv" gives "csv"; "*", "*.*" and "data*.csv" give nothing.
    if (!first.startsWith(QStringLiteral("*.")) || first.indexOf(QLatin1Char('*'), 1) >= 0)
        return {};
    return first.mid(2);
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
