/*
 * Checks the texts, the placeholder and the painted thumbnail of a single recent capture row, and
 * the wording of relative dates. Each row is built over a record inserted for it and is read
 * through its accessors or from a grabbed picture of the widget. The pictures are written to the
 * temporary folder under fixed names, so a second write to a name replaces the first file, which
 * the repaint test relies on.
 */
#include "Views/RecentCaptureRow.h"

#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/PersistenceController.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class RecentCaptureRowTest : public ::testing::Test {
protected:
    CDCapture* addCapture() { return store.viewContext()->insert<CDCapture>(CDCapture::Entity); }

    // PNG keeps colours without loss, so a pixel painted from the file can be compared exactly
    // with the fill colour.
    static QString writeImage(const QString& name, QSize size, const QColor& color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir::temp().filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The row is never shown, so it gets its size by hand before it is drawn. grab() paints the
    // widget anew on each call, which makes two calls in a row a test of two paints.
    static QColor pixelAtThumbnailCentre(RecentCaptureRow& row) {
        row.resize(row.sizeHint());
        const QImage shot = row.grab().toImage();
        // The thumbnail starts 16 pixels from the left edge, so adding half its width gives its
        // middle. Vertically it is centred in the row. A change of the row's left margin has to be
        // followed here.
        return shot.pixelColor(16 + RecentCaptureRow::thumbnailSize.width() / 2, shot.height() / 2);
    }

    PersistenceController store{true};
};

TEST_F(RecentCaptureRowTest, TitleAndDateLines) {
    struct Case {
        const char* name;
        std::optional<QString> title;
        bool hasDate;
        QString shownTitle;
    };
    // A missing title and an empty one are different: only the missing one is replaced by
    // "Untitled", while the empty one is shown as it is.
    const QList<Case> cases{
        {"no title", std::nullopt, true, "Untitled"},
        {"empty title", QString(""), true, ""},
        {"a title", QString("Bug report"), true, "Bug report"},
        {"no date", QString("Undated"), false, "Undated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDCapture* capture = addCapture();
        capture->setTitle(c.title);
        // The date lies 300 seconds back. Minutes are rounded down, so "5 min ago" holds until 360
        // seconds and the test has almost a minute to spare on a slow machine.
        if (c.hasDate)
            capture->setCreatedAt(QDateTime::currentDateTime().addSecs(-300));
        RecentCaptureRow row(capture);
        EXPECT_EQ(row.titleText(), c.shownTitle);
        // Without a date the row has no date text at all, which is not the same as an empty one.
        EXPECT_EQ(row.dateText().has_value(), c.hasDate);
        if (c.hasDate) {
            EXPECT_EQ(row.dateText(), QStringLiteral("5 min ago"));
        }
    }
}

TEST_F(RecentCaptureRowTest, PlaceholderFollowsTypeAndThumbnail) {
    // This file exists and can be opened but does not decode as an image, which is a different
    // failure from the path that does not exist.
    QFile garbage(QDir::temp().filePath("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    const QString real = writeImage("thumb.png", {300, 200}, Qt::red);

    struct Case {
        const char* name;
        std::optional<QString> type;
        std::optional<QString> thumbnail;
        QString symbol;
    };
    // The type is compared exactly, so "Recording" with a capital counts as an ordinary photo, as
    // do a missing and an unknown type. A thumbnail that cannot be loaded is treated like one that
    // was never set, and the type decides again.
    const QList<Case> cases{
        {"recording without thumbnail", QString("recording"), std::nullopt, "video"},
        {"recording spelt otherwise", QString("Recording"), std::nullopt, "photo"},
        {"screenshot without thumbnail", QString("screenshot"), std::nullopt, "photo"},
        {"no type", std::nullopt, std::nullopt, "photo"},
        {"empty type", QString(""), std::nullopt, "photo"},
        {"missing file", QString("recording"), QDir::temp().filePath("gone.png"), "video"},
        {"unreadable file", QString("screenshot"), garbage.fileName(), "photo"},
        {"empty path", QString("recording"), QString(""), "video"},
        {"loaded thumbnail", QString("recording"), real, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDCapture* capture = addCapture();
        capture->setType(c.type);
        capture->setThumbnailURL(c.thumbnail);
        RecentCaptureRow row(capture);
        EXPECT_EQ(row.placeholderSymbol(), c.symbol);
    }
}

TEST_F(RecentCaptureRowTest, ThumbnailFillsItsFrameAndIsReadAtEachPaint) {
    // Wide and tall images both cover the frame's centre.
    for (const QSize size : {QSize(400, 60), QSize(40, 300), QSize(2, 2)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        CDCapture* capture = addCapture();
        capture->setThumbnailURL(writeImage("cover.png", size, Qt::red));
        RecentCaptureRow row(capture);
        EXPECT_EQ(pixelAtThumbnailCentre(row), QColor(Qt::red));
    }

    // Replacing the file shows the new picture without any cache in the way; removing it
    // shows the placeholder.
    CDCapture* capture = addCapture();
    const QString path = writeImage("swap.png", {72, 48}, Qt::red);
    capture->setThumbnailURL(path);
    // The same row is used for all three paints below, so a picture kept from an earlier paint
    // would show the wrong colour.
    RecentCaptureRow row(capture);
    EXPECT_EQ(pixelAtThumbnailCentre(row), QColor(Qt::red));
    writeImage("swap.png", {72, 48}, Qt::blue);
    EXPECT_EQ(pixelAtThumbnailCentre(row), QColor(Qt::blue));
    QFile::remove(path);
    // The exact colour of the placeholder is not fixed here; it only has to differ from both
    // pictures that were in the file before.
    const QColor placeholder = pixelAtThumbnailCentre(row);
    EXPECT_NE(placeholder, QColor(Qt::blue));
    EXPECT_NE(placeholder, QColor(Qt::red));
}

// Needs no fixture, because the function is given the present moment as an argument and the
// results do not depend on the clock.
TEST(RecentCaptureRowDateTest, RelativeDateTexts) {
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsBefore;
        QString text;
    };
    // Units are cut off and not rounded: 3599 seconds are 59 whole minutes and 86399 seconds are
    // 23 whole hours. Thirty days already count as a month, although going back from 15 June to 16
    // May is one day short of a calendar month.
    const QList<Case> cases{
        {0, "just now"},         {1, "1 sec ago"},          {59, "59 sec ago"},
        {60, "1 min ago"},       {3599, "59 min ago"},      {3600, "1 hr ago"},
        {86399, "23 hr ago"},    {86400, "1 day ago"},      {2 * 86400, "2 days ago"},
        {7 * 86400, "1 wk ago"}, {30 * 86400, "1 mo ago"},  {400 * 86400, "1 yr ago"},
        {-90, "in 1 min"},       {-3 * 86400, "in 3 days"},
    };
    // The offset is subtracted, so a negative value lies in the future: -90 gives a date 90
    // seconds ahead, which is one whole minute and reads "in 1 min".
    for (const Case& c : cases)
        EXPECT_EQ(RecentCaptureRow::relativeDateText(now.addSecs(-c.secondsBefore), now), c.text)
            << c.secondsBefore;
}

} // namespace
