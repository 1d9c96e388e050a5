/*
 * Keeps the choices made for one recording and turns them into a RecordingConfiguration on
 * request. The platform is reached only through the two functions given to the constructor, so the
 * model itself knows no capture service. loadSources() fills the lists, the setters change the
 * choices, and those that affect the pickers emit sourcesChanged() for the view to redraw from.
 * configuration() reads the state as it stands and also works before or without a successful load,
 * falling back to the main display and a fixed size.
 */
#include "Views/Recording/RecordingSetupModel.h"

#include "Models/Annotations/RawValueLookup.h"

namespace {

// This order is also the order of allSourceTypes(), from which the view both builds its segments
// and translates a chosen index back.
constexpr RecordingSetupModel::SourceType sourceTypes[] = {
    RecordingSetupModel::SourceType::fullScreen, RecordingSetupModel::SourceType::window,
    RecordingSetupModel::SourceType::region};
constexpr RecordingSetupModel::ResolutionPreset resolutionPresets[] = {
    RecordingSetupModel::ResolutionPreset::original, RecordingSetupModel::ResolutionPreset::hd1080,
    RecordingSetupModel::ResolutionPreset::hd720};

// Without a display (nothing loaded yet, or the load failed) "Original" means 1080p.
constexpr QSize fallbackSize(1920, 1080);

} // namespace

QString RecordingSetupModel::rawValue(SourceType type) {
    switch (type) {
    case SourceType::fullScreen:
        return QStringLiteral("Full Screen");
    case SourceType::window:
        return QStringLiteral("Window");
    case SourceType::region:
        return QStringLiteral("Region");
    }
    // Reached only by a value outside the enumeration; there is no default label, so compilers can
    // warn about a case left out.
    return {};
}

std::optional<RecordingSetupModel::SourceType>
RecordingSetupModel::sourceTypeFromRawValue(const QString& raw) {
    return caseWithRawValue(sourceTypes, raw, &RecordingSetupModel::rawValue);
}

QList<RecordingSetupModel::SourceType> RecordingSetupModel::allSourceTypes() {
    return {std::begin(sourceTypes), std::end(sourceTypes)};
}

QString RecordingSetupModel::rawValue(ResolutionPreset preset) {
    switch (preset) {
    case ResolutionPreset::original:
        return QStringLiteral("Original");
    case ResolutionPreset::hd1080:
        return QStringLiteral("1080p");
    case ResolutionPreset::hd720:
        return QStringLiteral("720p");
    }
    return {};
}

std::optional<RecordingSetupModel::ResolutionPreset>
RecordingSetupModel::resolutionPresetFromRawValue(const QString& raw) {
    return caseWithRawValue(resolutionPresets, raw, &RecordingSetupModel::rawValue);
}

QList<RecordingSetupModel::ResolutionPreset> RecordingSetupModel::allResolutionPresets() {
    return {std::begin(resolutionPresets), std::end(resolutionPresets)};
}

std::optional<QSize> RecordingSetupModel::size(ResolutionPreset preset) {
    switch (preset) {
    case ResolutionPreset::original:
        return std::nullopt;
    case ResolutionPreset::hd1080:
        return QSize(1920, 1080);
    case ResolutionPreset::hd720:
        return QSize(1280, 720);
    }
    return std::nullopt;
}

RecordingSetupModel::RecordingSetupModel(ContentFetch fetchContent, MainDisplayID mainDisplayID,
                                         QObject* parent)
    : QObject(parent)
    , m_fetchContent(std::move(fetchContent))
    , m_mainDisplayID(std::move(mainDisplayID)) {}

void RecordingSetupModel::loadSources() {
    ShareableContent content;
    try {
        // Fetched into a local before any member is touched, so an exception leaves the lists and
        // the selection as they were and no signal goes out.
        content = m_fetchContent();
    } catch (const std::exception&) {
        // Without the content the sheet still records the main display.
        return;
    }
    m_availableDisplays = content.displays;
    m_availableWindows.clear();
    for (const ShareableWindow& window : std::as_const(content.windows)) {
        // Windows without a title or with no width are left out, since the picker could not name
        // them or there would be nothing to record.
        if (window.isOnScreen && window.frame.width() > 0 && !window.title.isEmpty())
            m_availableWindows.append(window);
    }
    // Each successful load replaces an earlier display choice with the first display. An empty
    // list clears it, which sends configuration() to the main display's identifier.
    m_selectedDisplay = content.displays.isEmpty()
                            ? std::nullopt
                            : std::optional<ShareableDisplay>(content.displays.first());
    emit sourcesChanged();
}

std::optional<RecordingConfiguration> RecordingSetupModel::configuration() const {
    RecordingConfiguration config;
    switch (m_sourceType) {
    case SourceType::window:
        // The one case without a result: there is no window to fall back on, as there is for
        // displays.
        if (!m_selectedWindow)
            return std::nullopt;
        config.source = RecordingSource::window(*m_selectedWindow);
        break;
    case SourceType::fullScreen:
    // m_mainDisplayID is called only when no display is selected, and only at this moment, not
    // when the sheet opens.
    case SourceType::region:
        // No region is chosen: "Region" records the whole display too.
        config.source = RecordingSource::fullScreen(m_selectedDisplay ? m_selectedDisplay->displayID
                                                                      : m_mainDisplayID());
        break;
    }
    const QSize displaySize = m_selectedDisplay ? m_selectedDisplay->frame.size() : fallbackSize;
    // A fixed preset wins over the display. With a 2560x1440 display selected, 720p gives 1280x720
    // and "Original" 2560x1440; with no display "Original" gives 1920x1080. This holds for all
    // three sources.
    config.resolution = QSizeF(size(m_resolution).value_or(displaySize));
    config.frameRate = m_frameRate;
    config.captureSystemAudio = m_captureSystemAudio;
    config.captureMicAudio = m_captureMicAudio;
    config.showCursor = m_showCursor;
    config.highlightCursor = m_highlightCursor;
    return config;
}

QString RecordingSetupModel::displayLabel(int index, const ShareableDisplay& display) {
    return QStringLiteral("Display %1 (%2x%3)")
        .arg(QString::number(index + 1), QString::number(display.frame.width()),
             QString::number(display.frame.height()));
}

QString RecordingSetupModel::windowLabel(const ShareableWindow& window) {
    return window.title.isEmpty() ? QStringLiteral("Untitled") : window.title;
}

bool RecordingSetupModel::showsDisplayPicker() const {
    // With fewer than two displays there is nothing to choose.
    return m_sourceType == SourceType::fullScreen && m_availableDisplays.size() >= 2;
}

void RecordingSetupModel::setSourceType(SourceType type) {
    // Setting the same value again is silent, here and in the setters below, so listeners are not
    // made to rebuild for nothing.
    if (type == m_sourceType)
        return;
    m_sourceType = type;
    emit sourcesChanged();
}

// An empty optional clears the selection and counts as a change only if a display was selected.
void RecordingSetupModel::setSelectedDisplay(const std::optional<ShareableDisplay>& display) {
    if (display == m_selectedDisplay)
        return;
    m_selectedDisplay = display;
    emit sourcesChanged();
}

void RecordingSetupModel::setSelectedWindow(const std::optional<ShareableWindow>& window) {
    if (window == m_selectedWindow)
        return;
    m_selectedWindow = window;
    emit sourcesChanged();
}

void RecordingSetupModel::setShowCursor(bool on) {
    if (on == m_showCursor)
        return;
    m_showCursor = on;
    // Has its own signal because the cursor does not affect which pickers are shown.
    emit showCursorChanged(on);
}
