// The save dialog of the desktop: its title, and the folder it remembers between saves.
#include "app/qt_dialogs.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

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
        [&] {
            return dialogs.save_file_name("Save the dose-rate profile", "Planar.csv", kCsvFilter);
        });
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
        [&] {
            return dialogs.save_file_name("Save the average-LET profile", "LET.csv", kCsvFilter);
        });
    EXPECT_EQ(folder, second.path());
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_EQ(save_folder(), second.path());
}

// The save dialog offers the file's own type; a name typed without an extension gets the chosen
// filter's, so that a figure saved under "PDF" is a .pdf.
TEST_F(SaveFolderTest, TheSaveDialogOffersTheFilesTypesAndANameGetsTheChosenOnesExtension) {
    QTemporaryDir folder;
    remember_save_folder(QDir(folder.path()).filePath("earlier.csv"));
    QtDialogs dialogs;
    QStringList offered;
    const auto answer = with_dialog(
        [&](QFileDialog& dialog) {
            offered = dialog.nameFilters();
            // The user picks the second type, as with the arrow key on the type list.
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (types == nullptr) {
                ADD_FAILURE() << "no file type list";
                dialog.reject();
                return;
            }
            QTest::keyClick(types, Qt::Key_Down);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                ADD_FAILURE() << "no file name field";
                dialog.reject();
                return;
            }
            name->setText(QStringLiteral("figure"));
            static_cast<QDialog&>(dialog).accept();
        },
        [&] {
            return dialogs.save_file_name("Save the plot as an image", "Dose_rate_profile.png",
                                          "PNG image, 300 dpi (*.png);;PDF document (*.pdf)");
        });
    EXPECT_EQ(offered, (QStringList{"PNG image, 300 dpi (*.png)", "PDF document (*.pdf)"}));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QDir(folder.path()).filePath("figure.pdf").toStdString());

    for (const auto& [filter, suffix] : std::vector<std::pair<const char*, const char*>>{
             {kCsvFilter, "csv"}, {kSessionFilter, "json"}, {"All Files (*)", ""}}) {
        EXPECT_EQ(filter_suffix(QString::fromLatin1(filter)), QString::fromLatin1(suffix))
            << filter;
    }
}

// An open dialog's choice moves the folder of the next dialogs only once the file was taken: a
// file refused after it was chosen leaves the folder where it was.
TEST_F(SaveFolderTest, AnOpenedFileMovesTheFolderOnlyOnceItWasTaken) {
    QTemporaryDir first, second;
    remember_save_folder(QDir(first.path()).filePath("earlier.csv"));
    const QString chosen = QDir(second.path()).filePath("broken.json");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtDialogs dialogs;
    const auto answer = with_dialog(
        [&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                ADD_FAILURE() << "no file name field";
                dialog.reject();
                return;
            }
            name->setText(chosen);
            static_cast<QDialog&>(dialog).accept();
        },
        [&] { return dialogs.open_file_name("Open entries", "Sessions (*.json)"); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, chosen.toStdString());
    EXPECT_EQ(save_folder(), first.path());  // not yet: the file may still be refused
    dialogs.opened(*answer);
    EXPECT_EQ(save_folder(), second.path());
}

}  // namespace
}  // namespace kelvarin
