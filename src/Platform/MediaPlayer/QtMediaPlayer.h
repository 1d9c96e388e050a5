/*
 * Declares a player whose observers share one timer and one elapsed-time counter, each keeping the
 * moment of its own last call.
 */
#pragma once

#include "Platform/MediaPlayer/MediaPlayer.h"

#include <QMediaPlayer>
#include <QTimer>

#include <map>

// A player over QMediaPlayer; its periodic observers run from one QTimer while it plays.
class QtMediaPlayer : public QObject, public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(const QString& path, QObject* parent = nullptr);
    ~QtMediaPlayer() override;

    void play() override;
    void pause() override;
    void seek(double seconds) override;
    double currentTime() const override;
    ObserverToken addPeriodicTimeObserver(double intervalSeconds, QObject* context,
                                          TimeObserver observer) override;
    void removeTimeObserver(ObserverToken token) override;
    int timeObserverCount() const override;

    QMediaPlayer& player() { return player_; }

private:
    struct Observer {
        int intervalMs = 100;
        // Negative means not called yet, so the next tick calls it whatever its interval.
        qint64 lastCallMs = -1;
        QPointer<QObject> context;
        TimeObserver call;
    };
    // Pass true to ignore the intervals.
    void notify(bool all);

    QMediaPlayer player_;
    QTimer ticker_;
    std::map<ObserverToken, Observer> observers_;
    ObserverToken nextToken_ = 1;
    // The clock of lastCallMs: the sum of ticker intervals, not the movie position. It stands
    // still while the ticker is stopped.
    qint64 elapsedMs_ = 0;
};
