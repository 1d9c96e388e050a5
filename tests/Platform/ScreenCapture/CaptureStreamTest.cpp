/*
 * Runs X11 capture streams against a live X server and checks their pace, their pixels and the
 * reasons they give for ending. A test opens the backend, builds a stream from a content filter
 * and a configuration, attaches a Collector and starts the stream, then lets Qt's event loop run
 * while frames come in. The Collector records pictures, times and stop reasons under one mutex,
 * and frameCount() and reasons() take the same mutex, so a waiting test can poll them during
 * capture. Window tests show a PatternWindow first, so that the expected pixels are known.
 */
#include "Platform/ScreenCapture/CaptureStream.h"

#include "Platform/ScreenCapture/PatternWindow.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

// Keeps what a stream delivers.
class Collector : public CaptureStreamOutput {
public:
    // The deep copy gives each kept picture its own memory, whatever happens to the frame's buffer
    // later. Since only the first three pictures are kept, the list of times is what counts the
    // frames.
    void didOutputVideo(VideoFrame frame) override {
        std::lock_guard lock(mutex);
        // Keep a few images only; the times of all.
        if (images.size() < 3)
            images.push_back(frame.image.copy());
        times.push_back(frame.presentationTime);
    }
    void didOutputAudio(AudioBuffer) override {}
    void didStop(const QString& reason) override {
        std::lock_guard lock(mutex);
        stopReasons.append(reason);
    }

    std::size_t frameCount() {
        std::lock_guard lock(mutex);
        return times.size();
    }
    QStringList reasons() {
        std::lock_guard lock(mutex);
        return stopReasons;
    }

    std::mutex mutex;
    std::vector<QImage> images;
    std::vector<MediaTime> times;
    QStringList stopReasons;
};

// Starts the stream and runs the event loop for up to 5 seconds until the completion is called. An
// empty result means the stream started; if no completion came, the placeholder text is returned
// and fails the caller's comparison with a message that explains itself.
QString start(CaptureStream& stream) {
    QString result = QStringLiteral("no completion");
    bool done = false;
    stream.startCapture([&](const QString& error) {
        result = error;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        return result;
    return result;
}

// Where `image` shows `pattern` unchanged, pixel for pixel.
bool showsPattern(const QImage& image, const QImage& pattern) {
    // Sizes are compared first because the loop reads both images at the same coordinates.
    if (image.size() != pattern.size())
        return false;
    // Samples a grid rather than each pixel: 64 columns by 35 rows for a 320 x 240 image. The mask
    // drops the top byte, so alpha or an unused byte plays no part.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 5)
            if ((image.pixel(x, y) & 0xffffff) != (pattern.pixel(x, y) & 0xffffff))
                return false;
    return true;
}

// Serves both as the window's place on the screen and as the captured region, so the two can't
// drift apart.
const QRect patternArea(300, 200, 320, 240);

} // namespace

struct RateCase {
    const char* name;
    int frameRate;
    QSize size;
};

// googletest finds this overload by argument lookup and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class X11StreamRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(X11StreamRate, FramesComeNoCloserThanTheMinimumIntervalAtTheConfiguredSize) {
    const RateCase c = GetParam();
    auto backend = X11CaptureBackend::open();
    ASSERT_TRUE(backend);
    StreamConfiguration config;
    config.size = c.size;
    // The division truncates to whole microseconds: 33333 for 30 frames per second, 16666 for 60.
    config.minimumFrameInterval = MediaTime(std::chrono::seconds(1)) / c.frameRate;
    auto stream =
        backend->makeStream(ContentFilter::ofDisplay(backend->displays().first()), config);
    Collector collector;
    stream->addOutput(&collector, StreamOutputType::screen);
    ASSERT_EQ(start(*stream), QString());
    QTest::qWait(1000);
    stream->stopCapture();
    // Counted right after the stop and again 100 ms later; a frame delivered in between would
    // raise the second number.
    const std::size_t count = collector.frameCount();
    QTest::qWait(100);
    EXPECT_EQ(collector.frameCount(), count) << "a frame arrived after the stop";

    // The bounds leave room for a slow machine and for frames at both ends of the second: at 30
    // frames per second, 15 to 32 frames pass.
    ASSERT_GE(count, std::size_t(c.frameRate / 2)) << c.name;
    EXPECT_LE(count, std::size_t(c.frameRate + 2)) << c.name;
    for (std::size_t i = 1; i < count; ++i)
        EXPECT_GE(collector.times[i] - collector.times[i - 1], config.minimumFrameInterval)
            << c.name << " frame " << i;
    ASSERT_FALSE(collector.images.empty());
    EXPECT_EQ(collector.images.front().size(), c.size) << c.name;
}

// The last argument turns the case name into part of the test's name, so these names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rates, X11StreamRate,
                         ::testing::Values(RateCase{"thirtyScaledDown", 30, {640, 360}},
                                           RateCase{"sixtyAtFullSize", 60, {1920, 1080}},
                                           RateCase{"tenOddSize", 10, {333, 201}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(X11CaptureStream, ARegionSourceShowsExactlyThatArea) {
    const QImage pattern = PatternWindow::stripes(patternArea.size());
    PatternWindow window(patternArea, pattern);
    ASSERT_TRUE(window.showAndWaitForPixels());
    auto backend = X11CaptureBackend::open();
    ASSERT_TRUE(backend);
    StreamConfiguration config;
    // Output size and source size are equal, so nothing is scaled and pixels can be compared
    // directly. The cursor is off because it would cover part of the pattern.
    config.size = patternArea.size();
    config.showsCursor = false;
    config.sourceRect = QRectF(patternArea);
    auto stream =
        backend->makeStream(ContentFilter::ofDisplay(backend->displays().first()), config);
    Collector collector;
    stream->addOutput(&collector, StreamOutputType::screen);
    ASSERT_EQ(start(*stream), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return collector.frameCount() >= 3; }, 5000));
    stream->stopCapture();
    for (const QImage& image : collector.images)
        EXPECT_TRUE(showsPattern(image, pattern));
}

TEST(X11CaptureStream, AWindowSourceFollowsTheWindowAndEndsWhenItCloses) {
    const QImage pattern = PatternWindow::stripes(patternArea.size());
    // Held by pointer so that the window can be destroyed in the middle of the capture.
    auto window = std::make_unique<PatternWindow>(patternArea, pattern);
    ASSERT_TRUE(window->showAndWaitForPixels());
    auto backend = X11CaptureBackend::open();
    ASSERT_TRUE(backend);
    const QList<ShareableWindow> windows = backend->windows();
    // The title must match the one PatternWindow's constructor sets.
    const auto it = std::find_if(windows.begin(), windows.end(), [](const ShareableWindow& w) {
        return w.title == QStringLiteral("Pattern window");
    });
    ASSERT_NE(it, windows.end());
    StreamConfiguration config;
    config.size = patternArea.size();
    config.showsCursor = false;
    config.minimumFrameInterval = std::chrono::milliseconds(20);
    auto stream = backend->makeStream(ContentFilter::ofWindow(*it), config);
    Collector collector;
    stream->addOutput(&collector, StreamOutputType::screen);
    ASSERT_EQ(start(*stream), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return collector.frameCount() >= 3; }, 5000));
    for (const QImage& image : collector.images)
        EXPECT_TRUE(showsPattern(image, pattern));

    // Destroying the window must make the stream end by itself: the reason has to arrive before
    // stopCapture() is called. Comparing the whole list also catches a second reason delivered by
    // then.
    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !collector.reasons().isEmpty(); }, 5000));
    EXPECT_EQ(collector.reasons(), QStringList{QStringLiteral("The window was closed")});
    stream->stopCapture();
}

TEST(X11CaptureStream, WithoutAudioRefusesAnAudioOutputAndAStartOfAGoneWindow) {
    auto backend = X11CaptureBackend::open();
    ASSERT_TRUE(backend);
    StreamConfiguration config;
    config.size = {64, 64};
    auto stream = backend->makeStream(
        ContentFilter::ofWindow({0x7ffffff, QStringLiteral("gone"), QRect(0, 0, 64, 64), true}),
        config);
    Collector collector;
    // The configuration doesn't ask for audio, so the audio output is refused with an exception.
    // The stream must stay usable afterwards, as the screen output is added to it next.
    EXPECT_THROW(stream->addOutput(&collector, StreamOutputType::audio), ScreenCaptureError);
    stream->addOutput(&collector, StreamOutputType::screen);
    // The missing window is reported through the completion, not thrown, and no frame may come
    // before it.
    EXPECT_EQ(start(*stream), QStringLiteral("The window was closed"));
    EXPECT_EQ(collector.frameCount(), 0u);
}
