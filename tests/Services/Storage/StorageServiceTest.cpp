/*
 * Tests saving a captured image as a PNG with a thumbnail, and the item returned to describe the
 * two. Helpers supply folder paths under the current test's root and a computed picture; each test
 * saves through the service and then looks at the files on disk. Failure to write the full image
 * ends the save with a StorageError, while a thumbnail that can't be made or written only leaves
 * the item without a thumbnail URL. Two tables cover thumbnail sizes and the wording of errors.
 */
#include "Services/Storage/StorageService.h"

#include "Services/Storage/StorageError.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Folders {
    QString captures;
    QString thumbnails;
};

// Only builds the paths and creates nothing, so a test can put a plain file in a folder's place
// before the service exists.
Folders freshFolders() {
    const QString root = TestEnvironment::currentTestRoot() + QStringLiteral("/Lumeran");
    return {root + QStringLiteral("/Captures"), root + QStringLiteral("/Thumbnails")};
}

// Colours depend on the position, so a shifted or mirrored copy would not compare equal. Pixel (1,
// 0) is (7, 0, 1), and at x = 40 red wraps from 280 to 24.
QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 13) & 0xff, (x ^ y) & 0xff));
    return image;
}

// Puts a plain file where a folder is expected, so that no folder can be created under that name.
void writeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a folder");
}

} // namespace

struct ThumbnailCase {
    int width;
    int height;
    // Empty when no thumbnail can be made.
    std::optional<QSize> expected;
};

class ThumbnailSize : public ::testing::TestWithParam<ThumbnailCase> {};

TEST_P(ThumbnailSize, FollowsTheWidthLimitAndTruncates) {
    const ThumbnailCase c = GetParam();
    // The row with width 0 makes a null image here, on which fill does nothing.
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::optional<QImage> thumbnail = StorageService::generateThumbnail(image, 300);
    // Has to be an ASSERT, because the thumbnail is dereferenced below whenever a size is
    // expected.
    ASSERT_EQ(thumbnail.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(thumbnail->size(), *c.expected);
    }
}

// Only the width is limited, and smaller images are not enlarged. 1200 x 800 is scaled by 0.25 to
// 300 x 200. For 562 x 100 the height comes to 53.4 and is cut to 53, while rounding error leaves
// the width at 299. 3000 x 5 is scaled by 0.1, its height of 0.5 is cut to 0, and there is no
// thumbnail.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ThumbnailSize,
    ::testing::Values(ThumbnailCase{1200, 800, QSize(300, 200)},
                      ThumbnailCase{250, 100, QSize(250, 100)},
                      ThumbnailCase{300, 300, QSize(300, 300)},
                      ThumbnailCase{562, 100, QSize(299, 53)}, // 300/562*562 is just below 300
                      ThumbnailCase{3000, 5, std::nullopt}, ThumbnailCase{0, 10, std::nullopt}));

TEST(StorageService, SavesTheImageAndItsThumbnailUnderAPatternedName) {
    const Folders folders = freshFolders();
    StorageService service(folders.captures, folders.thumbnails);
    const QImage image = pattern(640, 360);
    // A second of slack lets createdAt pass even if it were cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);

    const CaptureItem item = service.save(image, CaptureType::screenshot);

    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_screenshot_[0-9A-F]{8}\\.png$"));
    EXPECT_TRUE(name.match(item.title).hasMatch()) << item.title.toStdString();
    EXPECT_EQ(item.fileURL.toLocalFile(), QDir(folders.captures).filePath(item.title));
    // The eight hex digits in the name are the first eight of the item's own id, in upper case,
    // which ties the file to its item.
    EXPECT_TRUE(item.title.endsWith(item.id.toString(QUuid::WithoutBraces).toUpper().left(8) +
                                    QStringLiteral(".png")));
    ASSERT_TRUE(item.thumbnailURL.has_value());
    EXPECT_EQ(item.thumbnailURL->toLocalFile(),
              QDir(folders.thumbnails).filePath(QStringLiteral("thumb_") + item.title));
    EXPECT_EQ(item.width, 640);
    EXPECT_EQ(item.height, 360);
    EXPECT_EQ(item.type, CaptureType::screenshot);
    EXPECT_TRUE(item.tags.isEmpty());
    EXPECT_FALSE(item.isFavorite);
    EXPECT_FALSE(item.folderID.has_value());
    // The first 19 characters are the date and time, down to whole seconds. createdAt may
    // therefore be later than the parsed time but not earlier.
    const QDateTime named =
        QDateTime::fromString(item.title.left(19), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    EXPECT_GE(item.createdAt, named);
    EXPECT_GE(item.createdAt, before);

    const QImage saved(item.fileURL.toLocalFile());
    ASSERT_FALSE(saved.isNull());
    // The PNG may load in another pixel format, so it is converted to the pattern's format before
    // the pixels are compared.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), image);
    const QImage thumbnail(item.thumbnailURL->toLocalFile());
    // 300 / 640 is 0.46875; times 360 that is 168.75, cut to 168.
    EXPECT_EQ(thumbnail.size(), QSize(300, 168));
    // Nothing but the two files is left behind: no temporary files.
    EXPECT_EQ(QDir(folders.captures).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(QDir(folders.thumbnails).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(StorageService, SavesInTheSameSecondGetDifferentNamesAndCarryTheType) {
    const Folders folders = freshFolders();
    StorageService service(folders.captures, folders.thumbnails);
    const QImage image = pattern(40, 30);
    const CaptureItem first = service.save(image, CaptureType::recording);
    const CaptureItem second = service.save(image, CaptureType::recording);
    // Two saves within one second share the date, time and type in their names, so only the digits
    // taken from the id keep them apart.
    EXPECT_NE(first.title, second.title);
    EXPECT_NE(first.id, second.id);
    for (const CaptureItem& item : {first, second}) {
        EXPECT_TRUE(item.title.contains(QStringLiteral("_recording_")));
        EXPECT_EQ(item.type, CaptureType::recording);
        EXPECT_TRUE(QFileInfo::exists(item.fileURL.toLocalFile()));
    }
}

TEST(StorageService, RecreatesFoldersRemovedAfterStartUp) {
    const Folders folders = freshFolders();
    StorageService service(folders.captures, folders.thumbnails);
    // Both folders are removed after the service is constructed, so save itself has to create them
    // again.
    ASSERT_TRUE(QDir(folders.captures).removeRecursively());
    ASSERT_TRUE(QDir(folders.thumbnails).removeRecursively());
    const CaptureItem item = service.save(pattern(20, 20), CaptureType::screenshot);
    EXPECT_TRUE(QFileInfo::exists(item.fileURL.toLocalFile()));
    ASSERT_TRUE(item.thumbnailURL.has_value());
    EXPECT_TRUE(QFileInfo::exists(item.thumbnailURL->toLocalFile()));
}

TEST(StorageService, AFileWhereTheCapturesFolderShouldBeFailsTheSave) {
    const Folders folders = freshFolders();
    // Creates only the parent, leaving the name of the captures folder free for the plain file.
    QDir().mkpath(QFileInfo(folders.captures).path());
    writeFile(folders.captures);
    StorageService service(folders.captures, folders.thumbnails);
    try {
        service.save(pattern(20, 20), CaptureType::screenshot);
        FAIL() << "save succeeded";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.code(), StorageError::Code::saveFailed);
        EXPECT_EQ(error.payload(), QStringLiteral("Could not create image destination"));
    }
    // The failed image ends the save before any thumbnail is written.
    EXPECT_TRUE(QDir(folders.thumbnails).isEmpty());
}

TEST(StorageService, AThumbnailThatCannotBeWrittenLeavesNoThumbnailURL) {
    const Folders folders = freshFolders();
    QDir().mkpath(QFileInfo(folders.thumbnails).path());
    writeFile(folders.thumbnails);
    StorageService service(folders.captures, folders.thumbnails);
    // The full image is written even though the thumbnail's folder can't exist, and save returns
    // normally.
    const CaptureItem item = service.save(pattern(20, 20), CaptureType::screenshot);
    EXPECT_TRUE(QFileInfo::exists(item.fileURL.toLocalFile()));
    EXPECT_FALSE(item.thumbnailURL.has_value());
}

TEST(StorageService, AnImageTooFlatForAThumbnailIsSavedWithoutOne) {
    const Folders folders = freshFolders();
    StorageService service(folders.captures, folders.thumbnails);
    // Five rows scaled by 300 / 3000 come to 0.5, which is cut to a height of zero.
    const CaptureItem item = service.save(pattern(3000, 5), CaptureType::screenshot);
    EXPECT_FALSE(item.thumbnailURL.has_value());
    EXPECT_TRUE(QDir(folders.thumbnails).isEmpty());
    EXPECT_EQ(QImage(item.fileURL.toLocalFile()).size(), QSize(3000, 5));
}

TEST(StorageService, ANullImageFailsWithoutWritingAFile) {
    const Folders folders = freshFolders();
    StorageService service(folders.captures, folders.thumbnails);
    // Not only must the save throw, it must also leave no empty or partial file behind.
    EXPECT_THROW(service.save(QImage(), CaptureType::screenshot), StorageError);
    EXPECT_TRUE(QDir(folders.captures).isEmpty());
}

TEST(StorageService, SharedInstanceWritesUnderTheXdgDataFolder) {
    const CaptureItem item = StorageService::shared().save(pattern(8, 8), CaptureType::screenshot);
    // XDG_DATA_HOME has to be set for this check. If it is unset, qEnvironmentVariable returns an
    // empty string and the expected path would begin at the file system's root.
    EXPECT_TRUE(item.fileURL.toLocalFile().startsWith(qEnvironmentVariable("XDG_DATA_HOME") +
                                                      QStringLiteral("/Lumeran/Captures/")));
}

// One error with its two texts: a sentence for people, and a form that shows the case's name with
// its payload in quotes.
struct ErrorCase {
    StorageError error;
    const char* description;
    const char* textual;
};

TEST(StorageError, DescribesEachCase) {
    const ErrorCase cases[] = {
        {StorageError::saveFailed(QStringLiteral("Could not finalize image")),
         "Save failed: Could not finalize image", "saveFailed(\"Could not finalize image\")"},
        {StorageError::fileNotFound(QStringLiteral("/tmp/a.png")), "File not found: /tmp/a.png",
         "fileNotFound(\"/tmp/a.png\")"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf8(c.description));
        EXPECT_EQ(c.error.textualForm(), QString::fromUtf8(c.textual));
        // what() has to give the same text as localizedDescription; EXPECT_STREQ compares the
        // characters and not the pointers.
        EXPECT_STREQ(c.error.what(), c.description);
    }
}
