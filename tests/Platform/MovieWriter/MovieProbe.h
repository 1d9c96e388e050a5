#pragma once

#include <QString>

#include <vector>

// What a movie file holds, read back by decoding every packet with FFmpeg.
struct MovieProbe {
    bool opened = false;
    QString videoCodec;
    int videoProfile = -1;
    int width = 0;
    int height = 0;
    // One entry per decoded frame, in presentation order.
    std::vector<double> frameTimes;
    std::vector<double> frameLumas;
    std::vector<bool> keyframes;
    // The video track's duration as the container states it.
    double videoDuration = 0;

    QString audioCodec;
    int sampleRate = 0;
    int channels = 0;
    double audioStart = 0;
    double audioDuration = 0;
    // Decoded audio of the first channel and the time of its first sample.
    std::vector<float> firstChannel;
    double firstSampleTime = 0;

    // The time of the first frame whose mean luma is above `luma`, or -1.
    double firstBrightFrameTime(double luma) const;
    // The time of the first audio sample whose magnitude is above `level`, or -1.
    double firstLoudSampleTime(float level) const;
};

MovieProbe probeMovie(const QString& path);
