#pragma once

#include "Platform/MediaAsset/MediaAsset.h"

#include <QList>

#include <mutex>

// An asset for tests: a set duration, frames of one colour, and a record of the frame times
// asked for. Safe to call from a worker thread.
class FakeMediaAsset : public MediaAsset {
public:
    FakeMediaAsset(QString path, std::optional<double> duration);

    QString path() const override;
    std::optional<double> loadDuration() override;
    std::optional<QImage> frameImage(double seconds, QSize maximumSize) override;

    // Frames at these times fail.
    void failFramesAt(QList<double> times);
    QList<double> requestedTimes() const;

private:
    QString path_;
    std::optional<double> duration_;
    mutable std::mutex mutex_;
    QList<double> failing_;
    QList<double> requested_;
};
