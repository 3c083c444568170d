// The save dialog of the desktop: its title, and the folder it remembers between saves.
#include "app/qt_dialogs.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvarin {
namespace {

/// Starts each test with no folder remembered and with Qt's own file dialog, which a test can
/// drive; the tests' settings never touch the user's (see gui_test_main.cpp).
class SaveFolderTest : public ::testing::Test {
  protected:
    SaveFolderTest() {
        QSettings().clear();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    }
    ~SaveFolderTest() override {
        QSettings().clear();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }

    /// Runs `act` on the save dialog once it is up (looking every 10 ms), while `show` runs.
    template <class Show>
    auto with_dialog(const std::function<void(QFileDialog&)>& act, Show show) {
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) return;
            look.stop();
            act(*dialog);
        });
        look.start();
        return show();
    }
};

TEST_F(SaveFolderTest, IsTheFolderLastSavedToWhileItExists) {
    EXPECT_EQ(save_folder(), QDir::currentPath());  // nothing saved yet
    auto gone = std::make_unique<QTemporaryDir>();
    remember_save_folder(QDir(gone->path()).filePath("profile.csv"));
    EXPECT_EQ(save_folder(), gone->path());
    // Kept in the settings, so a later run finds it.
    QSettings().sync();
    EXPECT_EQ(QSettings().value("save_dialog/folder").toString(), gone->path());
    gone.reset();
    EXPECT_EQ(save_folder(), QDir::currentPath());
}

TEST_F(SaveFolderTest, TheDialogHasItsTitleOpensInTheLastFolderAndRemembersTheChoice) {
    QTemporaryDir first, second;
    remember_save_folder(QDir(first.path()).filePath("earlier.csv"));
    QtDialogs dialogs;
    const QString chosen = QDir(second.path()).filePath("profile.csv");
    QString title, folder, offered;
    const auto answer = with_dialog(
        [&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            folder = dialog.directory().absolutePath();
            offered = dialog.selectedFiles().value(0);
            // The user types the path of a file in another folder.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                ADD_FAILURE() << "no file name field";
                dialog.reject();
                return;
            }
            name->setText(chosen);
            static_cast<QDialog&>(dialog).accept();  // as the Save button does
        },
        [&] { return dialogs.save_file_name("Save the dose-rate profile", "Planar.csv"); });
    EXPECT_EQ(title, "Save the dose-rate profile");
    EXPECT_EQ(folder, first.path());
    EXPECT_EQ(offered, QDir(first.path()).filePath("Planar.csv"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, chosen.toStdString());
    EXPECT_EQ(save_folder(), second.path());

    // The next dialog opens there; cancelling it answers nothing and keeps the folder.
    const auto cancelled = with_dialog(
        [&](QFileDialog& dialog) {
            folder = dialog.directory().absolutePath();
            dialog.reject();
        },
        [&] { return dialogs.save_file_name("Save the average-LET profile", "LET.csv"); });
    EXPECT_EQ(folder, second.path());
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_EQ(save_folder(), second.path());
}

}  // namespace
}  // namespace kelvarin
