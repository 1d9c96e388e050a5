/*
 * Stands in for playback without a clock or a movie: commands only change recorded state, and time
 * moves only through seek() and tick(). A seek calls no observers; a tick calls them whatever
 * interval they registered with.
 */
#include "Platform/MediaPlayer/FakeMediaPlayer.h"

#include <vector>

void FakeMediaPlayer::play() {
    playing = true;
}

void FakeMediaPlayer::pause() {
    playing = false;
}

void FakeMediaPlayer::seek(double seconds) {
    seeks.append(seconds);
    time_ = seconds;
}

double FakeMediaPlayer::currentTime() const {
    return time_;
}

MediaPlayer::ObserverToken FakeMediaPlayer::addPeriodicTimeObserver(double intervalSeconds,
                                                                    QObject* context,
                                                                    TimeObserver observer) {
    observerIntervals.append(intervalSeconds);
    const ObserverToken token = nextToken_++;
    observers_[token] = Observer{context, std::move(observer)};
    return token;
}

void FakeMediaPlayer::removeTimeObserver(ObserverToken token) {
    observers_.erase(token);
}

int FakeMediaPlayer::timeObserverCount() const {
    return static_cast<int>(observers_.size());
}

void FakeMediaPlayer::tick(double seconds) {
    time_ = seconds;
    std::vector<ObserverToken> tokens;
    for (const auto& [token, _] : observers_)
        tokens.push_back(token);
    // Walks a copy of the tokens because an observer may remove itself or others; a removed one is
    // no longer found and is skipped.
    for (ObserverToken token : tokens) {
        auto it = observers_.find(token);
        if (it == observers_.end() || it->second.context.isNull())
            continue;
        // Copied so the function outlives its map entry if it removes itself.
        TimeObserver call = it->second.call;
        call(seconds);
    }
}
