// Test entry point of the desktop tests: one QApplication, offscreen unless a platform is set,
// on a desktop-sized screen, with settings of its own that never touch the user's.
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen, the one screen is 1920 × 1200, as on a desktop (Qt's own is 800 × 800, smaller
    // than the windows, which would then open fitted to it); the tests of small screens say
    // which screen they mean.
    const QTemporaryDir scratch;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = scratch.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                           "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // Settings (the folder the save dialogs remember) go to a folder that lives as long as the
    // tests, under names of their own.
    QStandardPaths::setTestModeEnabled(true);
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, scratch.path());
        QSettings::setPath(format, QSettings::SystemScope, scratch.path());
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("kelvarin-tests"));
    QApplication::setApplicationName(QStringLiteral("kelvarin_gui_tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
