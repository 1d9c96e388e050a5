#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class RecordingService;

// The webcam-overlay choices of a recording, and the recorder's elapsed time as text for a
// recording view. Used on the main thread.
class RecordingViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showWebcam READ showWebcam WRITE setShowWebcam NOTIFY showWebcamChanged)
    Q_PROPERTY(WebcamPosition webcamPosition READ webcamPosition WRITE setWebcamPosition NOTIFY
                   webcamPositionChanged)
    Q_PROPERTY(
        WebcamShape webcamShape READ webcamShape WRITE setWebcamShape NOTIFY webcamShapeChanged)
    Q_PROPERTY(QString formattedTime READ formattedTime NOTIFY formattedTimeChanged)

public:
    enum class WebcamPosition { topLeft, topRight, bottomLeft, bottomRight };
    Q_ENUM(WebcamPosition)
    enum class WebcamShape { circle, roundedRect };
    Q_ENUM(WebcamShape)

    explicit RecordingViewModel(RecordingService& recordingService, QObject* parent = nullptr);

    RecordingService& recordingService() const { return m_recordingService; }

    bool showWebcam() const { return m_showWebcam; }
    void setShowWebcam(bool show);
    WebcamPosition webcamPosition() const { return m_webcamPosition; }
    void setWebcamPosition(WebcamPosition position);
    WebcamShape webcamShape() const { return m_webcamShape; }
    void setWebcamShape(WebcamShape shape);

    // The recorder's elapsed time: "MM:SS" below an hour, "H:MM:SS" from an hour on.
    QString formattedTime() const;
    // `seconds` as formattedTime shows it; negative or not finite reads "00:00".
    static QString formatTime(double seconds);

    // Raw values are the case names; anything else gives none.
    static QList<WebcamPosition> allWebcamPositions();
    static QString rawValue(WebcamPosition position);
    static std::optional<WebcamPosition> webcamPositionFromRawValue(const QString& raw);
    static QList<WebcamShape> allWebcamShapes();
    static QString rawValue(WebcamShape shape);
    static std::optional<WebcamShape> webcamShapeFromRawValue(const QString& raw);

signals:
    void showWebcamChanged(bool show);
    void webcamPositionChanged(WebcamPosition position);
    void webcamShapeChanged(WebcamShape shape);
    void formattedTimeChanged();

private:
    RecordingService& m_recordingService;
    bool m_showWebcam = false;
    WebcamPosition m_webcamPosition = WebcamPosition::bottomRight;
    WebcamShape m_webcamShape = WebcamShape::circle;
};
