/*
 * Drives QMediaPlayer and reports its position to observers. One timer, running only in the
 * playing state, advances an elapsed-time counter, and notify() uses that counter to decide which
 * observers are due. Seeks and state changes go through notify() as well, but call every live
 * observer at once.
 */
#include "Platform/MediaPlayer/QtMediaPlayer.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

QtMediaPlayer::QtMediaPlayer(const QString& path, QObject* parent)
    : QObject(parent) {
    player_.setSource(QUrl::fromLocalFile(path));
    // The finest interval any observer asks for is the ticker's; each observer is called on
    // the ticks that reach its own interval.
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(100);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        // Adds the nominal interval, not measured time; observers still receive the player's real
        // position.
        elapsedMs_ += ticker_.interval();
        notify(false);
    });
    connect(&player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::PlayingState)
                    ticker_.start();
                else
                    ticker_.stop();
                notify(true);
            });
}

QtMediaPlayer::~QtMediaPlayer() {
    observers_.clear();
    ticker_.stop();
}

void QtMediaPlayer::play() {
    player_.play();
}

void QtMediaPlayer::pause() {
    player_.pause();
}

void QtMediaPlayer::seek(double seconds) {
    // NaN and infinity are ignored, and negative times become 0; 1.5 seconds is sent as 1500 ms.
    if (!std::isfinite(seconds))
        return;
    player_.setPosition(static_cast<qint64>(std::llround(std::max(0.0, seconds) * 1000)));
    notify(true);
}

double QtMediaPlayer::currentTime() const {
    return static_cast<double>(player_.position()) / 1000;
}

MediaPlayer::ObserverToken QtMediaPlayer::addPeriodicTimeObserver(double intervalSeconds,
                                                                  QObject* context,
                                                                  TimeObserver observer) {
    // Intervals are held to at least 10 ms, so 0.001 seconds becomes 10.
    const int interval = std::max(10, static_cast<int>(std::lround(intervalSeconds * 1000)));
    const ObserverToken token = nextToken_++;
    observers_[token] = Observer{interval, -1, context, std::move(observer)};
    int finest = interval;
    for (const auto& [_, o] : observers_)
        finest = std::min(finest, o.intervalMs);
    ticker_.setInterval(finest);
    return token;
}

void QtMediaPlayer::removeTimeObserver(ObserverToken token) {
    observers_.erase(token);
}

int QtMediaPlayer::timeObserverCount() const {
    return static_cast<int>(observers_.size());
}

void QtMediaPlayer::notify(bool all) {
    const double now = currentTime();
    // An observer may remove itself or others while it runs: walk a copy of the tokens.
    std::vector<ObserverToken> tokens;
    for (const auto& [token, _] : observers_)
        tokens.push_back(token);
    for (ObserverToken token : tokens) {
        auto it = observers_.find(token);
        if (it == observers_.end())
            continue;
        Observer& o = it->second;
        if (o.context.isNull()) {
            // Observers with a destroyed context are dropped here, so until the next notify() they
            // still count in timeObserverCount().
            observers_.erase(it);
            continue;
        }
        // With a 30 ms ticker, a 100 ms observer last called at 0 is passed over at 30, 60 and 90
        // and called at 120.
        if (!all && o.lastCallMs >= 0 && elapsedMs_ - o.lastCallMs < o.intervalMs)
            continue;
        // Update the entry and copy the function before calling: the call may erase the entry,
        // after which `o` dangles.
        o.lastCallMs = elapsedMs_;
        TimeObserver call = o.call;
        call(now);
    }
}
