// Loading of the pictures at start-up: all four, in order, or the first missing one named.
#include "app/app_context.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sstream>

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
    const auto pictures = load_pictures(dir.path(), console);
    ASSERT_TRUE(pictures.has_value());
    EXPECT_EQ(pictures->background_image.size(), QSize(10, 11));
    EXPECT_EQ(pictures->background_image1.size(), QSize(11, 12));
    EXPECT_EQ(pictures->background_image2.size(), QSize(12, 13));
    EXPECT_EQ(pictures->size_image.size(), QSize(13, 14));
    EXPECT_EQ(console.str(), "");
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
        EXPECT_FALSE(load_pictures(dir.path(), console).has_value()) << c.named;
        EXPECT_NE(console.str().find(c.named), std::string::npos) << console.str();
        EXPECT_EQ(console.str().find(c.not_named), std::string::npos) << console.str();
    }
}

TEST(LoadPictures, TheCommittedPicturesHaveTheirSizes) {
    // The tests run in the program's folder, beside the pictures the build copied there.
    std::ostringstream console;
    const auto pictures = load_pictures(QDir::currentPath(), console);
    if (!pictures) GTEST_SKIP() << "not run from the program's folder: " << console.str();
    EXPECT_EQ(pictures->background_image.size(), QSize(1450, 875));
    EXPECT_EQ(pictures->background_image1.size(), QSize(830, 860));
    EXPECT_EQ(pictures->background_image2.size(), QSize(1080, 860));
    EXPECT_EQ(pictures->size_image.size(), QSize(500, 160));
}

}  // namespace
}  // namespace kelvarin
