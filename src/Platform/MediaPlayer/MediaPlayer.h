#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// A player of one movie, used on the main thread.
class MediaPlayer {
public:
    // Names one periodic time observer; 0 is no observer.
    using ObserverToken = int;
    using TimeObserver = std::function<void(double seconds)>;

    virtual ~MediaPlayer() = default;

    virtual void play() = 0;
    virtual void pause() = 0;
    // Seeks to exactly `seconds` (no tolerance either side); returns at once.
    virtual void seek(double seconds) = 0;
    // The current playback time in seconds.
    virtual double currentTime() const = 0;

    // Calls `observer` with the current time about every `intervalSeconds` while the movie
    // plays, and once after each seek. The calls stop when `context` is destroyed or the
    // token is removed.
    virtual ObserverToken addPeriodicTimeObserver(double intervalSeconds, QObject* context,
                                                  TimeObserver observer) = 0;
    // Removes an observer; unknown tokens are ignored.
    virtual void removeTimeObserver(ObserverToken token) = 0;
    // How many observers are registered.
    virtual int timeObserverCount() const = 0;
};
