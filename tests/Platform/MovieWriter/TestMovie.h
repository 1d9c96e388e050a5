#pragma once

#include "Platform/Media/AudioBuffer.h"
#include "Platform/Media/VideoFrame.h"
#include "Platform/MovieWriter/MovieWriter.h"

#include <QString>

#include <functional>

// Movies for tests, made by our own writer from synthetic frames and tones.
struct TestMovie {
    QSize size{320, 240};
    // The size of the appended frames; the movie's size when empty.
    QSize frameSize;
    int frameRate = 30;
    // The writer's nominal rate; the rate of the frames when 0.
    int writerFrameRate = 0;
    int frameCount = 30;
    bool audio = false;
    // The source time of the first frame (a monotonic clock rarely starts at zero).
    MediaTime firstFrameTime = std::chrono::seconds(100);
    // Audio starts this long before the first frame (the part before it must be dropped).
    MediaTime audioLead{0};
    // Audio buffers that start in this span after the first frame are never appended, as
    // when the sound server stalls.
    MediaTime audioGapStart{-1};
    MediaTime audioGapLength{0};
    // Gray level of frame i.
    std::function<int(int)> gray = [](int) { return 128; };
    // Sample of channel `c` at a time after the first frame, in seconds.
    std::function<float(double, int)> sample = [](double t, int) {
        return 0.25f * static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * t));
    };
};

// A BGRA frame of one gray level.
VideoFrame grayFrame(QSize size, int gray, MediaTime time);

// The 10 ms buffers of `movie`'s audio from `from` to `to`, source times.
AudioBuffer toneBuffer(const TestMovie& movie, MediaTime from, int frames);

// Appends every frame and its audio (waiting while an input is busy) and finishes the
// writer. Returns the error text, empty when the movie was completed.
QString writeMovie(MovieWriter& writer, const TestMovie& movie);

// Makes a writer for `movie` at `path` and writes it.
QString writeMovie(const QString& path, const TestMovie& movie);
