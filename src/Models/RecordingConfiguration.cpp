/*
 * Builds recording sources and reads them back from a variant that holds exactly one of three
 * payloads. Accessors that do not fit the payload return an empty value instead of failing, so
 * callers should ask kind() first.
 */
#include "Models/RecordingConfiguration.h"

RecordingSource RecordingSource::fullScreen(uint32_t displayID) {
    return RecordingSource(FullScreen{displayID});
}

RecordingSource RecordingSource::window(const ShareableWindow& window) {
    return RecordingSource(window);
}

RecordingSource RecordingSource::region(const QRectF& rect, uint32_t displayID) {
    return RecordingSource(Region{rect, displayID});
}

RecordingSource::Kind RecordingSource::kind() const {
    // Relies on Kind listing its values in the order of the variant's alternatives: a Region has
    // index 2, which is Kind::region. Reorder both together.
    return static_cast<Kind>(m_payload.index());
}

uint32_t RecordingSource::displayID() const {
    if (const auto* full = std::get_if<FullScreen>(&m_payload))
        return full->displayID;
    if (const auto* region = std::get_if<Region>(&m_payload))
        return region->displayID;
    // Not proof of a window: fullScreen(0) reports 0 as well.
    return 0;
}

ShareableWindow RecordingSource::shareableWindow() const {
    if (const auto* window = std::get_if<ShareableWindow>(&m_payload))
        return *window;
    return {};
}

QRectF RecordingSource::rect() const {
    if (const auto* region = std::get_if<Region>(&m_payload))
        return region->rect;
    return {};
}

QString recordingStateName(RecordingState state) {
    switch (state) {
    case RecordingState::idle:
        return QStringLiteral("idle");
    case RecordingState::recording:
        return QStringLiteral("recording");
    case RecordingState::paused:
        return QStringLiteral("paused");
    }
    return {};
}
