/*
 * Holds the webcam overlay choices and formats the recorder's elapsed time. The time is not
 * cached: the service's change signal is passed on, and formattedTime reads the service again on
 * each call. The enum lists and raw values come from Qt's meta-object data, so they follow the
 * declarations in the header.
 */
#include "ViewModels/RecordingViewModel.h"

#include "Services/Recording/RecordingService.h"

#include <QMetaEnum>

#include <cmath>
#include <cstdint>

namespace {

// Needs an enum registered with Q_ENUM. The values come in declaration order.
template <typename Enum>
QList<Enum> allCases() {
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    QList<Enum> cases;
    for (int i = 0; i < meta.keyCount(); ++i)
        cases.append(static_cast<Enum>(meta.value(i)));
    return cases;
}

// A value with no enumerator has no key, and the result is then a null string. Renaming an
// enumerator changes its raw value.
template <typename Enum>
QString nameOf(Enum value) {
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

// The match is exact and case-sensitive: "topLeft" is found, "TopLeft" gives none.
template <typename Enum>
std::optional<Enum> fromName(const QString& raw) {
    for (Enum value : allCases<Enum>()) {
        if (nameOf(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

RecordingViewModel::RecordingViewModel(RecordingService& recordingService, QObject* parent)
    : QObject(parent)
    , m_recordingService(recordingService) {
    // Having `this` as receiver ends the connection when the view model is destroyed.
    connect(&m_recordingService, &RecordingService::elapsedTimeChanged, this,
            &RecordingViewModel::formattedTimeChanged);
}

void RecordingViewModel::setShowWebcam(bool show) {
    if (m_showWebcam == show)
        return;
    m_showWebcam = show;
    emit showWebcamChanged(show);
}

void RecordingViewModel::setWebcamPosition(WebcamPosition position) {
    if (m_webcamPosition == position)
        return;
    m_webcamPosition = position;
    emit webcamPositionChanged(position);
}

void RecordingViewModel::setWebcamShape(WebcamShape shape) {
    if (m_webcamShape == shape)
        return;
    m_webcamShape = shape;
    emit webcamShapeChanged(shape);
}

QString RecordingViewModel::formattedTime() const {
    return formatTime(m_recordingService.elapsedTime());
}

QString RecordingViewModel::formatTime(double seconds) {
    // Beyond this the whole seconds no longer fit the integer; such a time is not real.
    constexpr double longest = 9.2e18;
    // Must come before the cast below, because converting NaN or an out-of-range double to an
    // integer is undefined behaviour.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= longest)
        return QStringLiteral("00:00");
    // Fractions are dropped, not rounded: 59.9 shows as "00:59". For 3725.9, s is 3725, minutes is
    // 125 / 60 = 2 and rest is 5, which reads "1:02:05".
    const auto s = static_cast<std::int64_t>(std::trunc(seconds));
    const std::int64_t minutes = (s % 3600) / 60;
    const std::int64_t rest = s % 60;
    // 3599 gives "59:59" and 3600 gives "1:00:00"; hours are neither padded nor wrapped at 24. The
    // casts match %lld on platforms where std::int64_t is not long long.
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes),
                                 static_cast<long long>(rest));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                             static_cast<long long>(minutes), static_cast<long long>(rest));
}

QList<RecordingViewModel::WebcamPosition> RecordingViewModel::allWebcamPositions() {
    return allCases<WebcamPosition>();
}

QString RecordingViewModel::rawValue(WebcamPosition position) {
    return nameOf(position);
}

std::optional<RecordingViewModel::WebcamPosition>
RecordingViewModel::webcamPositionFromRawValue(const QString& raw) {
    return fromName<WebcamPosition>(raw);
}

QList<RecordingViewModel::WebcamShape> RecordingViewModel::allWebcamShapes() {
    return allCases<WebcamShape>();
}

QString RecordingViewModel::rawValue(WebcamShape shape) {
    return nameOf(shape);
}

std::optional<RecordingViewModel::WebcamShape>
RecordingViewModel::webcamShapeFromRawValue(const QString& raw) {
    return fromName<WebcamShape>(raw);
}
