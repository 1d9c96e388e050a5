/*
 * Answers from values set in advance instead of reading a movie; one mutex guards the failing
 * times and the request log.
 */
#include "Platform/MediaAsset/FakeMediaAsset.h"

FakeMediaAsset::FakeMediaAsset(QString path, std::optional<double> duration)
    : path_(std::move(path))
    , duration_(duration) {}

QString FakeMediaAsset::path() const {
    return path_;
}

std::optional<double> FakeMediaAsset::loadDuration() {
    return duration_;
}

std::optional<QImage> FakeMediaAsset::frameImage(double seconds, QSize maximumSize) {
    std::lock_guard lock(mutex_);
    // Logged before the failure check, so failed requests are recorded too.
    requested_.append(seconds);
    if (failing_.contains(seconds))
        return std::nullopt;
    // Fits 16:9 into the limit: 320x320 gives 320x180.
    QImage image(QSize(160, 90).scaled(maximumSize, Qt::KeepAspectRatio), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

void FakeMediaAsset::failFramesAt(QList<double> times) {
    std::lock_guard lock(mutex_);
    failing_ = std::move(times);
}

QList<double> FakeMediaAsset::requestedTimes() const {
    std::lock_guard lock(mutex_);
    return requested_;
}
