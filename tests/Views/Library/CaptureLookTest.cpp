/*
 * Checks what library cards and rows show for a capture record: titles, symbols, colours, sizes
 * and dates, and also which thumbnail files are read and how columns fit a width. Most cases are
 * tables run through static functions that return plain values, with the time and palette passed
 * in, so no widget has to be shown. Records come from addCapture and are then changed to suit the
 * case.
 */
#include "LibraryFixture.h"
#include "Views/Library/AdaptiveColumns.h"
#include "Views/Library/CaptureCard.h"
#include "Views/Library/CaptureRow.h"
#include "Views/Library/CaptureTexts.h"
#include "Views/Library/CaptureThumbnail.h"
#include "Views/Library/LibraryStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// googletest builds a new fixture for each test, so every test starts with its own store and no
// records from another.
class CaptureLookTest : public testing::Test {
protected:
    // Overwrites only the three properties under test; the date and the size keep the values that
    // addCapture set.
    CDCapture* record(std::optional<QString> title, std::optional<QString> type, bool favorite) {
        CDCapture* capture = addCapture(store, "", 0);
        capture->setTitle(title);
        capture->setType(type);
        capture->setIsFavorite(favorite);
        return capture;
    }

    PersistenceController store{true};
    QPalette palette = QApplication::palette();
    // A fixed time one hour after the records' own date, so relative dates do not depend on the
    // clock.
    QDateTime now = libraryEpoch.addSecs(3600);
};

// The first three fields are the record's input, the rest the expected look.
struct LookCase {
    std::optional<QString> title;
    std::optional<QString> type;
    bool favorite;
    QString shownTitle;
    QString badge;      // card
    QString typeSymbol; // row
    QString star;
};

TEST_F(CaptureLookTest, CardsAndRowsDeriveTheirSymbolsAndTitlesFromTheRecord) {
    // The type is matched exactly: "Recording" with a capital falls back to the camera, as do
    // blank and missing types. A missing title becomes "Untitled".
    const QList<LookCase> cases{
        {"Login", "screenshot", false, "Login", "camera.fill", "camera", "star"},
        {"Demo", "recording", true, "Demo", "video.fill", "video", "star.fill"},
        {"Caps", "Recording", false, "Caps", "camera.fill", "camera", "star"},
        {"Blank type", "", false, "Blank type", "camera.fill", "camera", "star"},
        {"No type", std::nullopt, false, "No type", "camera.fill", "camera", "star"},
        {std::nullopt, "screenshot", false, "Untitled", "camera.fill", "camera", "star"},
        {"", "recording", false, "", "video.fill", "video", "star"},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.shownTitle.toStdString() + " / " + c.type.value_or("<nil>").toStdString());
        const CDCapture* capture = record(c.title, c.type, c.favorite);
        const CaptureCard::Look card = CaptureCard::look(*capture, false, true, now, palette);
        EXPECT_EQ(card.title, c.shownTitle);
        EXPECT_EQ(card.badgeSymbol, c.badge);
        EXPECT_EQ(card.starSymbol, c.star);
        // An unmarked star is white on a card but takes the palette's secondary colour in a row.
        EXPECT_EQ(card.starColor, c.favorite ? LibraryStyle::favoriteYellow() : QColor(Qt::white));
        const CaptureRow::Look row = CaptureRow::look(*capture, false, now, palette);
        EXPECT_EQ(row.title, c.shownTitle);
        EXPECT_EQ(row.typeSymbol, c.typeSymbol);
        EXPECT_EQ(row.starSymbol, c.star);
        EXPECT_EQ(row.starColor,
                  c.favorite ? LibraryStyle::favoriteYellow() : LibraryStyle::secondary(palette));
    }
}

TEST_F(CaptureLookTest, HoverShowsTheCardStarAndSelectionTintsCardAndRow) {
    const CDCapture* capture = record("Shot", "screenshot", false);
    for (const bool selected : {false, true}) {
        for (const bool hovering : {false, true}) {
            const CaptureCard::Look card =
                CaptureCard::look(*capture, selected, hovering, now, palette);
            // Whether the star shows depends on hovering alone here, not on the selection.
            EXPECT_EQ(card.starShown, hovering);
            EXPECT_EQ(card.outline,
                      selected ? LibraryStyle::accent(palette) : QColor(Qt::transparent));
        }
        const CaptureRow::Look row = CaptureRow::look(*capture, selected, now, palette);
        // The tint is one fifth opaque, 255 * 0.2 = 51, and fully transparent when not selected.
        EXPECT_EQ(row.background.alpha(), selected ? qRound(255 * 0.2) : 0);
    }
}

TEST_F(CaptureLookTest, SizeTextJoinsWidthAndHeightWithTheMultiplicationSign) {
    // Numbers are written without digit grouping, and zero or negative sizes pass through
    // unchanged.
    const QList<std::tuple<int, int, QString>> cases{
        {1920, 1080, QString("1920") + QChar(0x00D7) + "1080"},
        {0, 0, QString("0") + QChar(0x00D7) + "0"},
        {12345678, 7, QString("12345678") + QChar(0x00D7) + "7"},
        {-1, 3, QString("-1") + QChar(0x00D7) + "3"},
    };
    for (const auto& [width, height, expected] : cases) {
        CDCapture* capture = record("s", "screenshot", false);
        capture->setWidth(width);
        capture->setHeight(height);
        EXPECT_EQ(CaptureTexts::size(*capture), expected);
    }
}

TEST_F(CaptureLookTest, RelativeDatesGiveTheTwoLargestUnits) {
    // The second unit must be the one directly below the first: 2 hours and 9 seconds gives "2
    // hr", since the minutes are zero. 400 days are a year and 35 days, hence "1 yr, 1 mo". A
    // negative value lies in the future.
    const QList<std::pair<qint64, QString>> cases{
        {0, "0 sec ago"},
        {1, "1 sec ago"},
        {59, "59 sec ago"},
        {60, "1 min ago"},
        {61, "1 min, 1 sec ago"},
        {3600 * 2 + 60 * 5 + 9, "2 hr, 5 min ago"},
        {3600 * 2 + 9, "2 hr ago"},
        {86400, "1 day ago"},
        {86400 * 3 + 3600 * 4, "3 days, 4 hr ago"},
        {86400 * 400, "1 yr, 1 mo ago"},
        {-300, "in 5 min"},
    };
    for (const auto& [secondsAgo, expected] : cases)
        EXPECT_EQ(CaptureTexts::relativeDate(now.addSecs(-secondsAgo), now), expected)
            << secondsAgo;
}

TEST_F(CaptureLookTest, ARecordWithoutADateShowsTheCurrentMoment) {
    CDCapture* capture = record("s", "screenshot", false);
    // Without a date both views fall back to the passed-in time, the card as an age of zero and
    // the row as a plain date.
    capture->setCreatedAt(std::nullopt);
    EXPECT_EQ(CaptureCard::look(*capture, false, false, now, palette).date, "0 sec ago");
    EXPECT_EQ(CaptureRow::look(*capture, false, now, palette).date, CaptureTexts::plainDate(now));
    capture->setCreatedAt(libraryEpoch);
    EXPECT_EQ(CaptureCard::look(*capture, false, false, now, palette).date, "1 hr ago");
}

TEST_F(CaptureLookTest, ThumbnailsOpenOnlyAbsolutePathsOfRegularFiles) {
    const QString folder = QDir::tempPath();
    const QString png = folder + "/thumb.png";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    // The name ends in .png but the content is text, so the refusal has to come from decoding, not
    // from the suffix.
    QFile text(folder + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    const QString pipe = folder + "/pipe.png";
    // Opening a pipe for reading waits until someone writes to it, so the reader has to check the
    // file type first. mkfifo fails if the path exists, so the temporary folder must not already
    // hold it.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder + "/link-to-pipe.png"));
    ASSERT_TRUE(QFile::link(png, folder + "/link-to-png.png"));
    // Makes the relative name "thumb.png" point to a real image, so its refusal can only come from
    // being relative.
    QDir::setCurrent(folder);

    // Links are judged by their target: one to an image is read, one to a pipe is not. /dev/zero
    // is no regular file either, and reading it would never reach an end.
    const QList<std::pair<std::optional<QString>, bool>> cases{
        {png, true},
        {folder + "/link-to-png.png", true},
        {std::nullopt, false},
        {QString(""), false},
        {"thumb.png", false}, // relative, even though it resolves here
        {"file://" + png, false},
        {folder + "/missing.png", false},
        {folder + "/notes.png", false},
        {folder, false},
        {pipe, false}, // would block a read
        {folder + "/link-to-pipe.png", false},
        {QString("/dev/zero"), false},
    };
    for (const auto& [path, readable] : cases) {
        const QImage read = CaptureThumbnail::read(path);
        EXPECT_EQ(!read.isNull(), readable) << path.value_or("<nil>").toStdString();
    }
    // The 30 by 20 image keeps its size and is not scaled up.
    EXPECT_EQ(CaptureThumbnail::read(png).size(), QSize(30, 20));
}

// The width is that of one column, and left is the space before the first.
struct ColumnsCase {
    double available;
    int count;
    double width;
    double left;
};

TEST(AdaptiveColumnsTest, FitsAsManyColumnsAsTheWidthHoldsWithinTheirBounds) {
    // n columns need 160n + 12(n - 1), so two need 332 and three need 504. At 500 there are two of
    // (500 - 12) / 2 = 244. At 331 the single column stops at 250 and the remaining 81 is halved
    // into a margin of 40.5.
    const QList<ColumnsCase> cases{
        {160, 1, 160, 0},
        {100, 1, 100, 0}, // narrower than one column
        {0, 1, 0, 0},
        {331, 1, 250, 40.5}, // one more column needs 332
        {332, 2, 160, 0},
        {500, 2, 244, 0},
        {600, 3, 192, 0},
        {1000, 5, 190.4, 0},
        {1600, 9, (1600 - 96) / 9.0, 0},
    };
    for (const ColumnsCase& c : cases) {
        // The arguments after the width are the least and greatest column width and the gap.
        const AdaptiveColumns columns = AdaptiveColumns::fit(c.available, 160, 250, 12);
        EXPECT_EQ(columns.count, c.count) << c.available;
        EXPECT_DOUBLE_EQ(columns.width, c.width) << c.available;
        EXPECT_DOUBLE_EQ(columns.left, c.left) << c.available;
    }
}

} // namespace
