// Entry point of the desktop program: loads the pictures (or says in a box and on the console
// why it cannot), shows the start window and runs the event loop until the start window is
// closed.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iostream>

#include "app/app_context.hpp"
#include "app/qt_dialogs.hpp"
#include "app/start_window.hpp"

namespace {

/// The folder to read the pictures from: the working folder, as the program always read them;
/// where it lacks any of them, an installed program's own (<prefix>/share/kelvarin) when that
/// holds them all. Otherwise the working folder, which the error then names.
QString picture_folder() {
    const QDir working(QDir::currentPath());
#ifdef KELVARIN_INSTALLED_PICTURES
    const auto holds_all = [](const QDir& dir) {
        return std::all_of(std::begin(kelvarin::kPictureFiles), std::end(kelvarin::kPictureFiles),
                           [&dir](const char* name) {
                               return QFileInfo::exists(dir.filePath(QString::fromUtf8(name)));
                           });
    };
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                         QStringLiteral(KELVARIN_INSTALLED_PICTURES));
    if (!holds_all(working) && holds_all(installed)) return installed.absolutePath();
#endif
    return working.path();
}

}  // namespace

int main(int argc, char** argv) {
    // The console trace is read while the program runs, so every line goes out at once.
    std::cout << std::unitbuf;
    QApplication app(argc, argv);
    // The names of the settings file (which keeps the folder last saved to) and of the program in
    // a task bar.
    QApplication::setOrganizationName(QStringLiteral("Kelvarin"));
    QApplication::setApplicationName(QStringLiteral("kelvarin"));

    kelvarin::QtDialogs dialogs;
    const auto pictures = kelvarin::load_pictures(picture_folder(), std::cout, dialogs);
    if (!pictures) return 1;

    kelvarin::AppContext context{*pictures, dialogs, std::cout};
    kelvarin::StartWindow start(context);
    start.show();
    return app.exec();
}
