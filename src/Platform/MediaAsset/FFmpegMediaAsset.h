/*
 * Declares a movie reader that keeps its decoder behind a forward-declared type, so code including
 * it sees no FFmpeg types.
 */
#pragma once

#include "Platform/MediaAsset/MediaAsset.h"

#include <memory>
#include <mutex>

// A movie file read through FFmpeg (libavformat, libavcodec, libswscale).
class FFmpegMediaAsset : public MediaAsset {
public:
    explicit FFmpegMediaAsset(QString path);
    // Defined out of line because unique_ptr can only delete a complete Decoder.
    ~FFmpegMediaAsset() override;

    QString path() const override;
    std::optional<double> loadDuration() override;
    std::optional<QImage> frameImage(double seconds, QSize maximumSize) override;

private:
    struct Decoder;
    bool openDecoder();

    QString path_;
    std::mutex mutex_;
    std::unique_ptr<Decoder> decoder_;
    bool openFailed_ = false;
};
