/*
 * Lists the capture actions and maps them to fixed texts and back. Since fromRawValue() searches
 * all() by way of rawValue(), a new action has to be added to both before its text can be read
 * back.
 */
#include "Services/CaptureAction.h"

namespace CaptureActions {

QList<CaptureAction> all() {
    return {CaptureAction::regionScreenshot, CaptureAction::fullScreenScreenshot,
            CaptureAction::windowScreenshot, CaptureAction::startStopRecording,
            CaptureAction::openLibrary};
}

QString rawValue(CaptureAction action) {
    switch (action) {
    case CaptureAction::regionScreenshot:
        return QStringLiteral("Region Screenshot");
    case CaptureAction::fullScreenScreenshot:
        return QStringLiteral("Full Screen Screenshot");
    case CaptureAction::windowScreenshot:
        return QStringLiteral("Window Screenshot");
    case CaptureAction::startStopRecording:
        return QStringLiteral("Start/Stop Recording");
    case CaptureAction::openLibrary:
        return QStringLiteral("Open Library");
    }
    // Reached for a value that has no case above.
    return QString();
}

std::optional<CaptureAction> fromRawValue(const QString& raw) {
    for (const CaptureAction action : all()) {
        // The match is exact, so "open library" in lower case finds nothing.
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

} // namespace CaptureActions
