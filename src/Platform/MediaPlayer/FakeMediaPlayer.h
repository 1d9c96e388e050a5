#pragma once

#include "Platform/MediaPlayer/MediaPlayer.h"

#include <QList>

#include <map>

// A player for tests: it records what it was told and calls its observers when the test
// says that time has passed.
class FakeMediaPlayer : public MediaPlayer {
public:
    void play() override;
    void pause() override;
    void seek(double seconds) override;
    double currentTime() const override;
    ObserverToken addPeriodicTimeObserver(double intervalSeconds, QObject* context,
                                          TimeObserver observer) override;
    void removeTimeObserver(ObserverToken token) override;
    int timeObserverCount() const override;

    // Playback reached `seconds`: every observer is called with it.
    void tick(double seconds);

    bool playing = false;
    QList<double> seeks;
    QList<double> observerIntervals;

private:
    struct Observer {
        QPointer<QObject> context;
        TimeObserver call;
    };
    std::map<ObserverToken, Observer> observers_;
    ObserverToken nextToken_ = 1;
    double time_ = 0;
};
