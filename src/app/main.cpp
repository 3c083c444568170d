// Entry point of the desktop program: loads the pictures (or says in a box and on the console
// why it cannot), shows the start window and runs the event loop until the start window is
// closed.
#include <QApplication>
#include <QDir>

#include <iostream>

#include "app/app_context.hpp"
#include "app/qt_dialogs.hpp"
#include "app/start_window.hpp"

int main(int argc, char** argv) {
    // The console trace is read while the program runs, so every line goes out at once.
    std::cout << std::unitbuf;
    QApplication app(argc, argv);
    // The names of the settings file (which keeps the folder last saved to) and of the program in
    // a task bar.
    QApplication::setOrganizationName(QStringLiteral("Kelvarin"));
    QApplication::setApplicationName(QStringLiteral("kelvarin"));

    kelvarin::QtDialogs dialogs;
    const auto pictures = kelvarin::load_pictures(QDir::currentPath(), std::cout, dialogs);
    if (!pictures) return 1;

    kelvarin::AppContext context{*pictures, dialogs, std::cout};
    kelvarin::StartWindow start(context);
    start.show();
    return app.exec();
}
