/*
 * Checks when QtMediaPlayer calls its periodic time observers: during playback, straight after a
 * seek, and no longer once they are removed or their context object is gone. Each test plays a
 * freshly written three-second movie and collects what the callbacks receive. Playback and loading
 * advance only while the event loop runs, hence the waits.
 */
#include "Platform/MediaPlayer/QtMediaPlayer.h"

#include "TestMovie.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString writeThreeSeconds() {
    const QString path = QDir::tempPath() + QStringLiteral("/three.mp4");
    TestMovie movie;
    movie.size = QSize(160, 90);
    movie.frameRate = 10;
    movie.frameCount = 30;
    return writeMovie(path, movie).isEmpty() ? path : QString();
}

} // namespace

TEST(QtMediaPlayer, PeriodicObserverFollowsPlaybackUntilRemoved) {
    const QString path = writeThreeSeconds();
    ASSERT_FALSE(path.isEmpty());
    QtMediaPlayer player(path);
    QObject context;
    QList<double> times;
    const MediaPlayer::ObserverToken token =
        player.addPeriodicTimeObserver(0.1, &context, [&](double t) { times.append(t); });
    EXPECT_NE(token, 0);
    EXPECT_EQ(player.timeObserverCount(), 1);

    player.play();
    // Waits up to ten seconds for five calls and a time past 0.3 s, so a slow start does not fail
    // the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return times.size() >= 5 && times.back() > 0.3; }, 10000));
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    player.removeTimeObserver(token);
    EXPECT_EQ(player.timeObserverCount(), 0);
    const qsizetype seen = times.size();
    // The movie is still playing here. At an interval of 0.1 s, an observer left registered would
    // be called several times in these 400 ms.
    QTest::qWait(400);
    EXPECT_EQ(times.size(), seen);
    player.pause();
}

TEST(QtMediaPlayer, ObserversOfADestroyedContextAreDropped) {
    const QString path = writeThreeSeconds();
    ASSERT_FALSE(path.isEmpty());
    QtMediaPlayer player(path);
    int calls = 0;
    {
        QObject context;
        player.addPeriodicTimeObserver(0.1, &context, [&](double) { ++calls; });
    }
    // A seek notifies live observers at once, so it would reveal one that outlived its context.
    player.seek(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(player.timeObserverCount(), 0);
}

TEST(QtMediaPlayer, SeekTellsTheObserversAtOnce) {
    const QString path = writeThreeSeconds();
    ASSERT_FALSE(path.isEmpty());
    QtMediaPlayer player(path);
    QObject context;
    QList<double> times;
    player.addPeriodicTimeObserver(0.1, &context, [&](double t) { times.append(t); });
    QSignalSpy loaded(&player.player(), &QMediaPlayer::mediaStatusChanged);
    // QMediaPlayer loads asynchronously, so the seek has to wait until the media is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return player.player().mediaStatus() == QMediaPlayer::LoadedMedia; }, 10000));
    player.seek(1.5);
    // No event loop runs between the seek and this line, so the callback must have been called
    // from within seek.
    ASSERT_FALSE(times.isEmpty());
    EXPECT_NEAR(times.back(), 1.5, 0.01);
}
