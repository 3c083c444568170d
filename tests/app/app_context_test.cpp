// Loading of the pictures at start-up: all four, in order, or the first missing one named on the
// console and in an error box.
#include "app/app_context.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sstream>

#include "recording_dialogs.hpp"

namespace kelvarin {
namespace {

/// A folder with small stand-ins for the four pictures, minus those in `missing`.
void write_pictures(const QTemporaryDir& dir, const QStringList& missing = {}) {
    int side = 10;
    for (const char* name : kPictureFiles) {
        if (missing.contains(QString::fromUtf8(name))) continue;
        QImage image(side, side + 1, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(QDir(dir.path()).filePath(name), "PNG"));
        ++side;
    }
}

TEST(LoadPictures, LoadsTheFourPicturesEachIntoItsPlace) {
    QTemporaryDir dir;
    write_pictures(dir);
    std::ostringstream console;
    RecordingDialogs dialogs;
    const auto pictures = load_pictures(dir.path(), console, dialogs);
    ASSERT_TRUE(pictures.has_value());
    EXPECT_EQ(pictures->background_image.size(), QSize(10, 11));
    EXPECT_EQ(pictures->background_image1.size(), QSize(11, 12));
    EXPECT_EQ(pictures->background_image2.size(), QSize(12, 13));
    EXPECT_EQ(pictures->size_image.size(), QSize(13, 14));
    EXPECT_EQ(console.str(), "");
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST(LoadPictures, NamesTheFirstPictureThatCannotBeRead) {
    struct Case {
        QStringList missing;
        bool corrupt_sp3;
        const char* named;
        const char* not_named;
    };
    const Case cases[] = {
        {{"sp3.png"}, false, "\"sp3.png\"", "ps51.png"},
        {{"sp3.png", "BCG.png"}, false, "\"BCG.png\"", "sp3.png"},
        {{}, true, "\"sp3.png\"", "BCG.png"},  // present but not a picture
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        write_pictures(dir, c.missing);
        if (c.corrupt_sp3) {
            QFile file(QDir(dir.path()).filePath("sp3.png"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a PNG");
        }
        std::ostringstream console;
        RecordingDialogs dialogs;
        EXPECT_FALSE(load_pictures(dir.path(), console, dialogs).has_value()) << c.named;
        EXPECT_NE(console.str().find(c.named), std::string::npos) << console.str();
        EXPECT_EQ(console.str().find(c.not_named), std::string::npos) << console.str();
        // The same in an error box, for a program started without a console.
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, RecordingDialogs::Call::Kind::error);
        EXPECT_EQ(dialogs.calls[0].title, "Kelvarin cannot start");
        EXPECT_NE(dialogs.calls[0].message.find(c.named), std::string::npos);
        EXPECT_NE(dialogs.calls[0].message.find(dir.path().toStdString()), std::string::npos);
    }
}

TEST(LoadPictures, TheCommittedPicturesHaveTheirSizes) {
    // The tests run in the program's folder, beside the pictures the build copied there.
    std::ostringstream console;
    RecordingDialogs dialogs;
    const auto pictures = load_pictures(QDir::currentPath(), console, dialogs);
    if (!pictures) GTEST_SKIP() << "not run from the program's folder: " << console.str();
    EXPECT_EQ(pictures->background_image.size(), QSize(1450, 875));
    EXPECT_EQ(pictures->background_image1.size(), QSize(830, 860));
    EXPECT_EQ(pictures->background_image2.size(), QSize(1080, 860));
    EXPECT_EQ(pictures->size_image.size(), QSize(500, 160));
}

}  // namespace
}  // namespace kelvarin
