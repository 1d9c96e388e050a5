#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// What a hotkey or a menu entry asks for. The raw value is also the name shown to the user.
enum class CaptureAction {
    regionScreenshot,
    fullScreenScreenshot,
    windowScreenshot,
    startStopRecording,
    openLibrary,
};

namespace CaptureActions {

// Every action, in declaration order.
QList<CaptureAction> all();
QString rawValue(CaptureAction action);
// The action whose raw value is exactly `raw`.
std::optional<CaptureAction> fromRawValue(const QString& raw);

} // namespace CaptureActions

inline size_t qHash(CaptureAction action, size_t seed = 0) {
    return qHash(CaptureActions::rawValue(action), seed);
}
