// Test entry point of the desktop tests: one QApplication, offscreen unless a platform is set,
// with settings of its own that never touch the user's.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings (the folder the save dialogs remember) go to a folder that lives as long as the
    // tests, under names of their own.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.path());
        QSettings::setPath(format, QSettings::SystemScope, settings.path());
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("kelvarin-tests"));
    QApplication::setApplicationName(QStringLiteral("kelvarin_gui_tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
