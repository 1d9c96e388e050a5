/*
 * Loads real files from the temporary directory into a default-constructed video editor model, one
 * a movie written by the test and one plain text with a movie's file name. Both tests write the
 * file, wait for the loaded signal and then read duration, trim end, player and thumbnails.
 */
#include "Platform/MediaPlayer/MediaPlayer.h"
#include "TestMovie.h"
#include "ViewModels/VideoEditorViewModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The wait runs the event loop and succeeds on a signal that arrives during it, so the model has
// to report from the loop and not from inside loadVideo.
bool load(VideoEditorViewModel& model, const QString& path) {
    QSignalSpy loaded(&model, &VideoEditorViewModel::videoLoaded);
    model.loadVideo(path);
    return loaded.wait(60000);
}

} // namespace

// A ten-second movie of our own writer, read through FFmpeg and played by Qt.
TEST(VideoEditorMovie, TenSecondsGiveTwentyThumbnails) {
    const QString path = QDir::tempPath() + QStringLiteral("/ten.mp4");
    TestMovie movie;
    movie.size = QSize(320, 180);
    movie.frameRate = 10;
    movie.frameCount = 100;
    // Brightness rises by 2 per frame, from 20 to 218, so it identifies the frame and stays below
    // 255.
    movie.gray = [](int i) { return 20 + 2 * i; };
    ASSERT_EQ(writeMovie(path, movie), QString());

    VideoEditorViewModel model;
    ASSERT_TRUE(load(model, path));
    EXPECT_NEAR(model.duration(), 10.0, 1e-3);
    EXPECT_EQ(model.trimEnd(), model.duration());
    ASSERT_TRUE(model.hasPlayer());
    EXPECT_EQ(model.player()->timeObserverCount(), 1);
    const QList<QImage> thumbnails = model.thumbnails();
    ASSERT_EQ(thumbnails.size(), 20);
    int previous = -1;
    for (const QImage& image : thumbnails) {
        // Scaling 320 x 180 to a width of 120 gives a height of 67.5, rounded up to 68. The pixel
        // read below is the middle one.
        EXPECT_EQ(image.size(), QSize(120, 68));
        // Each later thumbnail shows a later, brighter frame.
        const int gray = qGray(image.pixel(60, 34));
        EXPECT_GT(gray, previous);
        previous = gray;
    }
}

TEST(VideoEditorMovie, AFileThatIsNotAMovieGivesZeroAndStillAPlayer) {
    const QString path = QDir::tempPath() + QStringLiteral("/notes.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are not the frames you are looking for");
    // Closing flushes the text to disk before the model opens the file by its path.
    file.close();

    VideoEditorViewModel model;
    ASSERT_TRUE(load(model, path));
    EXPECT_EQ(model.duration(), 0.0);
    EXPECT_EQ(model.trimEnd(), 0.0);
    EXPECT_TRUE(model.hasPlayer());
    EXPECT_TRUE(model.thumbnails().isEmpty());
    EXPECT_EQ(model.player()->timeObserverCount(), 1);
}
