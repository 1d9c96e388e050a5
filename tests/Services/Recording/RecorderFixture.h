#pragma once

#include "Models/RecordingConfiguration.h"
#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Services/Recording/ManualSecondTicker.h"
#include "Services/Recording/RecordingService.h"

#include <QStringList>

#include <exception>
#include <memory>

// A recorder over the fake capture backend (two displays side by side, one window) and a
// ticker that ticks when told.
struct RecorderFixture {
    static constexpr uint32_t firstDisplay = 1;
    static constexpr uint32_t secondDisplay = 2;

    std::shared_ptr<FakeCaptureBackend> backend;
    ManualSecondTicker* ticker = nullptr;
    std::unique_ptr<RecordingService> service;
    int delivered = 0;
    MediaTime firstFrameTime = mediaClockNow();

    explicit RecorderFixture(FakeCaptureStream::Options options = manualStreams());

    static FakeCaptureStream::Options manualStreams();
    static FakeCaptureStream::Options generatedStreams();
    static ShareableWindow window();
    static RecordingConfiguration configuration(RecordingSource source,
                                                QSizeF resolution = {64, 48}, int frameRate = 30,
                                                bool systemAudio = false);

    // Starts and waits for the completion; returns its error.
    std::exception_ptr start(const RecordingConfiguration& config);
    // Hands `count` synthetic frames 33 ms apart to the live stream, each once the writer can
    // take it, continuing the numbering of earlier calls.
    void deliverFrames(int count);
    FakeCaptureStream* stream() const { return backend->liveStream(); }
    std::shared_ptr<FakeCaptureStream::Record> lastRecord() const;
};

#include <string>

// A test name from a case's description: "a window needs no display" becomes
// "aWindowNeedsNoDisplay".
std::string caseName(const char* what);

// The recording files in the temporary folder.
QStringList recordingFiles();
