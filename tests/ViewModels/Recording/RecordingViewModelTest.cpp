/*
 * Checks how the recording view model turns elapsed seconds into text, passes on changes and names
 * its webcam choices. The time table calls a static function and needs no objects. The other model
 * tests put a fake capture backend under a real recording service, so that ticks fired by hand
 * travel through the service to the model, where a signal spy counts them. The webcam tests start
 * no recording and look at setters and at the conversion between enum values and their text.
 */
#include "ViewModels/RecordingViewModel.h"

#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Services/Recording/ManualSecondTicker.h"
#include "Services/Recording/RecordingService.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

struct TimeCase {
    double seconds;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its seconds
// rather than as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.seconds << " s";
}

class FormattedTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FormattedTime, ReadsMinutesAndSecondsThenHours) {
    EXPECT_EQ(RecordingViewModel::formatTime(GetParam().seconds),
              QString::fromLatin1(GetParam().text));
}

// Fractions are cut off, not rounded: 59.99 stays 00:59. Hours appear from 3600 on, without
// padding, and may grow past two digits: 360000 + 59 is 100 hours and 59 seconds. Negative and
// non-finite input gives 00:00. So does 1e300, which is finite but too large for an integer, so a
// check for infinity alone would not cover it.
INSTANTIATE_TEST_SUITE_P(
    Times, FormattedTime,
    ::testing::Values(TimeCase{0, "00:00"}, TimeCase{0.99, "00:00"}, TimeCase{59.99, "00:59"},
                      TimeCase{61.9, "01:01"}, TimeCase{3599, "59:59"}, TimeCase{3600, "1:00:00"},
                      TimeCase{3661, "1:01:01"}, TimeCase{36000, "10:00:00"},
                      TimeCase{360000 + 59, "100:00:59"}, TimeCase{-1, "00:00"},
                      TimeCase{-0.5, "00:00"}, TimeCase{std::nan(""), "00:00"},
                      TimeCase{std::numeric_limits<double>::infinity(), "00:00"},
                      TimeCase{-std::numeric_limits<double>::infinity(), "00:00"},
                      TimeCase{1e300, "00:00"}));

TEST(RecordingViewModel, FollowsTheRecordersElapsedTime) {
    auto backend = std::make_shared<FakeCaptureBackend>(
        QList<ShareableDisplay>{{1, QRect(0, 0, 800, 600), QSize(800, 600), true}});
    FakeCaptureStream::Options options;
    options.generates = false;
    backend->setStreamOptions(options);
    auto ticker = std::make_unique<ManualSecondTicker>();
    // The service takes ownership of the ticker below, so the raw pointer has to be fetched before
    // the move. It may be used while the service keeps the ticker alive.
    ManualSecondTicker* tick = ticker.get();
    RecordingService service(backend, std::move(ticker));
    RecordingViewModel model(service);
    // The spy is in place before the recording starts, so a notification sent by the start itself
    // would also be counted and break the total of 61.
    QSignalSpy changes(&model, &RecordingViewModel::formattedTimeChanged);

    RecordingConfiguration config;
    config.source = RecordingSource::fullScreen(1);
    config.resolution = QSizeF(64, 48);
    bool started = false;
    // The callback gets a null exception pointer on success. After a failure the flag stays false
    // and the wait below runs out after five seconds.
    service.startRecording(config, nullptr, [&](std::exception_ptr e) { started = !e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, 5000));
    for (int i = 0; i < 61; ++i)
        tick->tick();
    // 61 ticks are one minute and one second, and every tick changes the text, hence 61
    // notifications.
    EXPECT_EQ(model.formattedTime(), QStringLiteral("01:01"));
    EXPECT_EQ(changes.count(), 61);
    service.stopRecording();
}

TEST(RecordingViewModel, WebcamChoicesNotifyOnlyOnChange) {
    auto backend = std::make_shared<FakeCaptureBackend>(QList<ShareableDisplay>{});
    RecordingService service(backend, std::make_unique<ManualSecondTicker>());
    RecordingViewModel model(service);
    QSignalSpy shows(&model, &RecordingViewModel::showWebcamChanged);
    QSignalSpy positions(&model, &RecordingViewModel::webcamPositionChanged);
    QSignalSpy shapes(&model, &RecordingViewModel::webcamShapeChanged);

    // Writing back the current value must stay silent whatever the defaults are. Counts cannot be
    // negative, so a sum of zero proves that all three are zero.
    model.setShowWebcam(model.showWebcam());
    model.setWebcamPosition(model.webcamPosition());
    model.setWebcamShape(model.webcamShape());
    EXPECT_EQ(shows.count() + positions.count() + shapes.count(), 0);

    // Negating the current value forces a change from either default. The position and shape set
    // next must differ from their defaults, or their counts would be 0 instead of 1.
    model.setShowWebcam(!model.showWebcam());
    model.setWebcamPosition(RecordingViewModel::WebcamPosition::topLeft);
    model.setWebcamShape(RecordingViewModel::WebcamShape::roundedRect);
    EXPECT_EQ(shows.count(), 1);
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(shapes.count(), 1);
    EXPECT_EQ(model.webcamPosition(), RecordingViewModel::WebcamPosition::topLeft);
    EXPECT_EQ(model.webcamShape(), RecordingViewModel::WebcamShape::roundedRect);
}

TEST(RecordingViewModel, WebcamRawValuesAreTheCaseNamesInOrder) {
    using Position = RecordingViewModel::WebcamPosition;
    using Shape = RecordingViewModel::WebcamShape;
    // The lists are compared with their order, so reordering the values fails here even if the set
    // stays the same.
    EXPECT_EQ(RecordingViewModel::allWebcamPositions(),
              (QList<Position>{Position::topLeft, Position::topRight, Position::bottomLeft,
                               Position::bottomRight}));
    EXPECT_EQ(RecordingViewModel::allWebcamShapes(),
              (QList<Shape>{Shape::circle, Shape::roundedRect}));
    for (Position p : RecordingViewModel::allWebcamPositions())
        EXPECT_EQ(RecordingViewModel::webcamPositionFromRawValue(RecordingViewModel::rawValue(p)),
                  p);
    for (Shape s : RecordingViewModel::allWebcamShapes())
        EXPECT_EQ(RecordingViewModel::webcamShapeFromRawValue(RecordingViewModel::rawValue(s)), s);
    EXPECT_EQ(RecordingViewModel::rawValue(Position::bottomRight), QStringLiteral("bottomRight"));
    EXPECT_EQ(RecordingViewModel::rawValue(Shape::roundedRect), QStringLiteral("roundedRect"));
    // The lookup wants the exact text: other capitals, an added space or the name of a shape give
    // no position.
    for (const char* raw : {"TopLeft", "top left", "", "circle", "bottomright"})
        EXPECT_FALSE(RecordingViewModel::webcamPositionFromRawValue(QString::fromLatin1(raw)))
            << raw;
    for (const char* raw : {"Circle", "rounded", "topLeft", ""})
        EXPECT_FALSE(RecordingViewModel::webcamShapeFromRawValue(QString::fromLatin1(raw))) << raw;
}
