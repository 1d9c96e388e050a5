#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A movie file read for its duration and its frame images. The calls block while the file
// is read, so callers run them away from the main thread; one asset is used by one thread at
// a time.
class MediaAsset {
public:
    virtual ~MediaAsset() = default;

    virtual QString path() const = 0;

    // The movie's duration in seconds, or none when the file cannot be read as a movie.
    virtual std::optional<double> loadDuration() = 0;

    // The frame shown at `seconds` (the last one that starts at or before it, the first one
    // for earlier times), upright with the movie's rotation applied, scaled to fit within
    // `maximumSize` with its aspect kept. None when the movie has no such frame.
    virtual std::optional<QImage> frameImage(double seconds, QSize maximumSize) = 0;
};
