/*
 * Plays whole user tasks against the application: taking a region screenshot, recording a movie,
 * and opening windows by shortcut. Controls are found by what is on screen, through window titles
 * and the red of the record buttons, and operated with xdotool. Results are then checked in what
 * the app leaves behind: printed lines, image and movie files, and the record in its store. The
 * fixture starts a sound server and the app, waits for the main window and remembers its geometry,
 * from which the click positions follow.
 */
#include "MovieProbe.h"
#include "Platform/Store/FetchRequest.h"
#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/PersistenceController.h"
#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

// The real binary on the test's X server, driven with real pointer and key events, as a user
// drives it.
namespace {

bool xdotool(const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // A program that cannot be started also ends here. `output` is left untouched then, so callers
    // start with an empty string or check the result.
    if (!process.waitForFinished(10000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitCode() == 0;
}

// The geometry of the visible window with exactly this title, if there is one.
std::optional<QRect> windowNamed(const QString& title) {
    QString ids;
    // The title is matched as an anchored regular expression, so "Lumeran" finds neither "Lumeran
    // Settings" nor "Lumeran selection".
    if (!xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &ids))
        return std::nullopt;
    const QStringList found = ids.split('\n', Qt::SkipEmptyParts);
    if (found.isEmpty())
        return std::nullopt;
    QString shell;
    if (!xdotool({"getwindowgeometry", "--shell", found.first()}, &shell))
        return std::nullopt;
    QRect rect;
    // The shell format gives one NAME=value pair a line. Moving keeps the size and resizing keeps
    // the corner, so the lines may come in any order; names not listed here are ignored.
    for (const QString& line : shell.split('\n', Qt::SkipEmptyParts)) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            rect.moveLeft(value);
        else if (pair[0] == "Y")
            rect.moveTop(value);
        else if (pair[0] == "WIDTH")
            rect.setWidth(value);
        else if (pair[0] == "HEIGHT")
            rect.setHeight(value);
    }
    return rect;
}

// The bounds of the strongly red pixels of `area` on screen: the record controls are the only
// red ones.
std::optional<QRect> redPixels(const QRect& area) {
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red must be high and the other two low: (220, 50, 40) counts, while a light grey
            // (200, 200, 200) fails on green. The union grows from an empty rectangle, which adds
            // nothing of its own.
            if (c.red() > 170 && c.green() < 100 && c.blue() < 100)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    if (bounds.isEmpty())
        return std::nullopt;
    // Pixels were counted from the corner of the grabbed area; callers need screen coordinates to
    // click on.
    return bounds.translated(area.topLeft());
}

bool click(QPoint at) {
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) &&
           xdotool({"click", "1"});
}

QStringList filesIn(const QString& folder, const QString& pattern = QStringLiteral("*")) {
    return QDir(folder).entryList({pattern}, QDir::Files);
}

class UserRoadsTest : public testing::Test {
protected:
    void SetUp() override {
        // The app records system audio by default: give it a sound server of its own.
        ASSERT_TRUE(PrivateSoundServer::available());
        ASSERT_EQ(sound.start(), QString());
        app.setProgram(QStringLiteral(LUMERAN_BINARY));
        app.start();
        ASSERT_TRUE(app.waitForStarted(5000));
        // The process starts long before its window shows, so the geometry is read only once the
        // title can be found. It is not read again, so the tests rely on the window staying in
        // place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowNamed("Lumeran").has_value(); }, 30000));
        // Let the first layout and paint settle.
        QTest::qWait(500);
        window = *windowNamed("Lumeran");
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        if (HasFailure())
            std::cerr << "app stdout:\n"
                      << printed().toStdString() << "app stderr:\n"
                      << app.readAllStandardError().toStdString();
    }

    // Declared before `app`, so it is destroyed after it: the sound server outlives the process
    // that uses it.
    PrivateSoundServer sound;

    QString printed() {
        // Reading empties the pipe, so the text is collected; the tests search or compare all of
        // it, not just the latest piece.
        output += QString::fromUtf8(app.readAllStandardOutput());
        return output;
    }

    // The record icon's red in the toolbar strip at the top of the window.
    std::optional<QRect> recordIcon() const {
        // The strip is limited to the top 90 pixels so that red elsewhere in the window cannot
        // widen the bounds and shift the click.
        return redPixels(QRect(window.x(), window.y(), window.width(), 90));
    }

    // Real key presses into the main window.
    static bool pressInMainWindow(const QString& keys) {
        QString ids;
        if (!xdotool({"search", "--onlyvisible", "--name", "^Lumeran$"}, &ids))
            return false;
        // Keys go to whichever window has the focus, so the call waits for the change. With
        // several main windows open, the first one listed is used.
        xdotool({"windowfocus", "--sync", ids.split('\n', Qt::SkipEmptyParts).first()});
        return xdotool({"key", keys});
    }

    static int visibleWindowsNamed(const QString& title) {
        QString ids;
        xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &ids);
        return int(ids.split('\n', Qt::SkipEmptyParts).size());
    }

    QProcess app;
    QString output;
    QRect window;
};

} // namespace

TEST_F(UserRoadsTest, AScreenshotOfADraggedRegionBecomesFilesAndARecord) {
    const std::optional<QRect> record = recordIcon();
    ASSERT_TRUE(record.has_value());
    // "Screenshot" sits just left of "Record".
    ASSERT_TRUE(click(QPoint(record->left() - 30, record->center().y())));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printed().contains("Screenshot button tapped!\n"); }, 10000));
    // The overlay covers the screen once it has grabbed it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> overlay = windowNamed("Lumeran selection");
            // The full width is required as well as the title, for a window can be listed before
            // it has reached its final size.
            return overlay && overlay->width() == 1920;
        },
        10000))
        << "no overlay";
    QTest::qWait(300);

    ASSERT_TRUE(xdotool({"mousemove", "400", "300"}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    // A stop on the way gives the drag more than one motion event, as a hand would; the release
    // point alone decides the expected size.
    ASSERT_TRUE(xdotool({"mousemove", "500", "380"}));
    ASSERT_TRUE(xdotool({"mousemove", "700", "450"}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    // The thumbnail is waited for, and the capture is then read without a wait, so the test relies
    // on the capture being written first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return filesIn(AppPaths::thumbnailsDirectory(), "*.png").size() == 1; }, 20000));
    const QStringList captures = filesIn(AppPaths::capturesDirectory(), "*.png");
    ASSERT_EQ(captures.size(), 1);
    EXPECT_TRUE(captures[0].contains("_screenshot_")) << captures[0].toStdString();
    // The drag from (400, 300) to (700, 450) spans 300 x 150; the saved image is expected at twice
    // that, and the thumbnail at half the image. QImageReader can take the size without decoding
    // the pixels.
    EXPECT_EQ(QImageReader(QDir(AppPaths::capturesDirectory()).filePath(captures[0])).size(),
              QSize(600, 300));
    const QStringList thumbnails = filesIn(AppPaths::thumbnailsDirectory(), "*.png");
    EXPECT_EQ(thumbnails[0], "thumb_" + captures[0]);
    EXPECT_EQ(QImageReader(QDir(AppPaths::thumbnailsDirectory()).filePath(thumbnails[0])).size(),
              QSize(300, 150));
    QTest::qWait(300);
    // Compared as a whole after a short pause, so that any further line printed by the capture
    // fails the test.
    EXPECT_EQ(printed(), QStringLiteral("Screenshot button tapped!\n"));

    app.terminate();
    // The app has to be gone before the store is opened below, so that its last writes are in the
    // file and two processes do not share it.
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitCode(), 0);

    // The library's record of it, in the store file the app wrote.
    PersistenceController store;
    const QList<CDCapture*> records =
        store.viewContext()->fetch<CDCapture>(FetchRequest{CDCapture::Entity, {}, {}});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->fileURL(), QDir(AppPaths::capturesDirectory()).filePath(captures[0]));
    EXPECT_EQ(records[0]->type(), QStringLiteral("screenshot"));
    EXPECT_EQ(records[0]->width(), 600);
    EXPECT_EQ(records[0]->height(), 300);
}

// How the user ends the app: from the keyboard, or the session ending it with SIGTERM.
enum class QuitBy { ctrlQ, sigterm };

class RecordingRoadTest : public UserRoadsTest, public testing::WithParamInterface<QuitBy> {};

TEST_P(RecordingRoadTest, ARecordingStartedFromTheSheetIsAMovieAfterQuitting) {
    const std::optional<QRect> record = recordIcon();
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(click(record->center()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return printed().contains("Record button tapped!\n"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowNamed("Recording Setup").has_value(); }, 10000));
    QTest::qWait(500);
    // Read after the pause, because the click below is worked out from the sheet's final place.
    const QRect sheet = *windowNamed("Recording Setup");
    EXPECT_EQ(sheet.size(), QSize(450, 600));
    // "Start Recording" is the red button at the foot of the sheet.
    const std::optional<QRect> start =
        redPixels(QRect(sheet.x(), sheet.bottom() - 70, sheet.width(), 70));
    // The search covers only the foot of the sheet: with a height of 600, bottom() is the top plus
    // 599, so the strip starts 529 pixels down.
    ASSERT_TRUE(start.has_value());
    ASSERT_TRUE(click(start->center()));
    ASSERT_TRUE(QTest::qWaitFor([] { return !windowNamed("Recording Setup").has_value(); }, 10000));
    // A movie file in the temporary folder shows that recording has begun. The count must be
    // exactly one, so the folder may not hold recordings of earlier runs.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return filesIn(QDir::tempPath(), "Lumeran_Recording_*.mp4").size() == 1; }, 10000));
    // Records for about two and a half seconds, which gives the movie time to gain the more than
    // five frames asked for below.
    QTest::qWait(2500);
    EXPECT_FALSE(printed().contains("Recording failed to start")) << printed().toStdString();

    if (GetParam() == QuitBy::ctrlQ)
        ASSERT_TRUE(pressInMainWindow("ctrl+q"));
    else
        app.terminate();
    // Quitting happens in the middle of a recording, so the app must finish the movie before it
    // exits; the limit is longer to allow for that.
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const QStringList movies = filesIn(QDir::tempPath(), "Lumeran_Recording_*.mp4");
    ASSERT_EQ(movies.size(), 1);
    const MovieProbe movie = probeMovie(QDir(QDir::tempPath()).filePath(movies[0]));
    // An MP4 whose index was never written cannot be opened, so this tells a finished movie from
    // one cut off by the exit.
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.videoCodec, QStringLiteral("h264"));
    // "Original" of the one 1920 x 1080 display.
    EXPECT_EQ(movie.width, 1920);
    EXPECT_EQ(movie.height, 1080);
    EXPECT_GT(movie.frameTimes.size(), 5u);
    // System audio, on by default in the sheet, from the test's sound server.
    EXPECT_EQ(movie.audioCodec, QStringLiteral("aac"));
}

INSTANTIATE_TEST_SUITE_P(Quit, RecordingRoadTest, testing::Values(QuitBy::ctrlQ, QuitBy::sigterm),
                         [](const auto& info) {
                             // Names the two runs in the test report, which would otherwise carry
                             // only an index.
                             return info.param == QuitBy::ctrlQ ? "CtrlQ" : "Sigterm";
                         });

TEST_F(UserRoadsTest, TheMenuBarShortcutsOpenAWindowAndTheSettings) {
    ASSERT_TRUE(pressInMainWindow("ctrl+n"));
    // The title is matched whole, so the settings window opened next does not count as a main
    // window.
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleWindowsNamed("Lumeran") == 2; }, 10000));
    ASSERT_TRUE(pressInMainWindow("ctrl+comma"));
    EXPECT_TRUE(
        QTest::qWaitFor([] { return visibleWindowsNamed("Lumeran Settings") == 1; }, 10000));
    // Two main windows and the settings window are open now; one Ctrl+Q has to end the process
    // with all of them.
    ASSERT_TRUE(pressInMainWindow("ctrl+q"));
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0);
}
