/*
 * Builds the recording setup sheet around a RecordingSetupModel it owns: a fixed header and footer
 * with a scrolling column of option groups between them. Each control takes its first value from
 * the model and from then on writes user changes back to it. The source pickers also follow the
 * model the other way, as sourcesChanged() makes refreshSources() rebuild them. The lists are
 * loaded once, just after the sheet is first shown. Start asks the model for a configuration,
 * closes the sheet and passes the configuration to the callback, while Cancel and Close merely
 * reject.
 */
#include "Views/Recording/RecordingSetupView.h"

#include "Platform/Symbols.h"
#include "Services/Capture/CaptureService.h"
#include "Views/Components/SegmentedPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QSize sheetSize(450, 600);
constexpr int groupSpacing = 20;
// Wide enough for "Resolution" and "Frame Rate", so their pop-ups line up.
constexpr int popUpLabelWidth = 80;
// The handlers use a control's index directly as an index into this array and the next, so entries
// and values must keep the same order and number.
constexpr int frameRates[] = {30, 60};
constexpr int delays[] = {0, 3, 5, 10};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A label and its control on one line; hiding the row hides both.
QWidget* labelledRow(const QString& label, QWidget* control, QWidget* parent, int labelWidth = 0) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    // Ties the label to the control, so that assistive tools can name the control by it.
    text->setBuddy(control);
    // With the default of 0 the label simply takes its natural width.
    text->setMinimumWidth(labelWidth);
    layout->addWidget(text);
    layout->addWidget(control, 1);
    return row;
}

QGroupBox* group(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    // Constructing the layout with the box as parent installs it, which is why callers can add to
    // box->layout() right away.
    new QVBoxLayout(box);
    return box;
}

QCheckBox* toggle(const QString& text, bool on, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    // Set before the caller connects to toggled, so the starting value is not written back to the
    // model.
    box->setChecked(on);
    return box;
}

// Finds the entry to show for a model value: 3 in the delays gives 1. A value not in the array,
// such as 7, shows entry 0 while the model keeps its 7, as the callers connect their handlers only
// afterwards.
template <size_t N>
int indexOf(const int (&values)[N], int value) {
    const auto* it = std::find(std::begin(values), std::end(values), value);
    return it == std::end(values) ? 0 : int(it - std::begin(values));
}

RecordingSetupModel::ContentFetch contentOf(CaptureService& captureService) {
    // Holds the service by reference, so the service must outlive the sheet. Exceptions pass
    // through on purpose: loadSources() catches them.
    return [&captureService] {
        return RecordingSetupModel::ShareableContent{captureService.getAvailableDisplays(),
                                                     captureService.getOnScreenWindows()};
    };
}

// The primary display; 0 when the platform cannot say, which the recorder takes as its first.
RecordingSetupModel::MainDisplayID mainDisplayOf(CaptureService& captureService) {
    return [&captureService]() -> uint32_t {
        // configuration() calls this without catching anything, so a failure of the platform has
        // to end here, or it would escape from the click on Start.
        try {
            const QList<ShareableDisplay> displays = captureService.getAvailableDisplays();
            for (const ShareableDisplay& display : displays) {
                if (display.isPrimary)
                    return display.displayID;
            }
            // Where no display is marked as primary, the first one listed stands in.
            return displays.isEmpty() ? 0 : displays.first().displayID;
        } catch (const std::exception&) {
            return 0;
        }
    };
}

} // namespace

RecordingSetupView::RecordingSetupView(OnStart onStart,
                                       RecordingSetupModel::ContentFetch fetchContent,
                                       RecordingSetupModel::MainDisplayID mainDisplayID,
                                       QWidget* parent)
    : QDialog(parent)
    , m_model(std::move(fetchContent), std::move(mainDisplayID))
    , m_onStart(std::move(onStart)) {
    setWindowTitle(QStringLiteral("Recording Setup"));
    setFixedSize(sheetSize);
    // Blocks input to the parent window while the sheet is open, but not to unrelated windows.
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The build functions create the widgets that refreshSources() uses without a check, so they
    // all have to run before the connection and the first refresh below.
    layout->addWidget(buildHeader());
    layout->addWidget(divider(this));
    // The stretch gives the groups all the height that header and footer leave over.
    layout->addWidget(buildGroups(), 1);
    layout->addWidget(divider(this));
    layout->addWidget(buildFooter());

    connect(&m_model, &RecordingSetupModel::sourcesChanged, this,
            &RecordingSetupView::refreshSources);
    // Nothing is loaded yet, but the rows that do not belong to the starting source must be hidden
    // before the sheet appears.
    refreshSources();
}

// Wraps the service into the two functions the other constructor takes. They keep a reference to
// it, not a copy.
RecordingSetupView::RecordingSetupView(OnStart onStart, CaptureService& captureService,
                                       QWidget* parent)
    : RecordingSetupView(std::move(onStart), contentOf(captureService),
                         mainDisplayOf(captureService), parent) {}

QWidget* RecordingSetupView::buildHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    auto* title = new QLabel(QStringLiteral("Recording Setup"), header);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addStretch(1);

    auto* close = new QToolButton(header);
    close->setAutoRaise(true);
    close->setIcon(Symbols::pixmap(QStringLiteral("xmark.circle.fill"), QSize(20, 20),
                                   palette().color(QPalette::PlaceholderText)));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(QStringLiteral("Close"));
    // The button has only an icon, so without this a screen reader would have no name for it.
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    m_closeButton = close;
    return header;
}

// Each group follows the same order: create the control, set it from the model, then connect it.
// Connecting earlier would send the starting values through the handlers.
QWidget* RecordingSetupView::buildGroups() {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the viewport. With the horizontal bar switched off,
    // anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(groupSpacing);

    layout->addWidget(buildSourceGroup());

    QGroupBox* audio = group(QStringLiteral("Audio"), column);
    m_systemAudio = toggle(QStringLiteral("System Audio"), m_model.captureSystemAudio(), audio);
    m_microphone = toggle(QStringLiteral("Microphone"), m_model.captureMicAudio(), audio);
    audio->layout()->addWidget(m_systemAudio);
    audio->layout()->addWidget(m_microphone);
    connect(m_systemAudio, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setCaptureSystemAudio(on); });
    connect(m_microphone, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setCaptureMicAudio(on); });
    layout->addWidget(audio);

    QGroupBox* webcam = group(QStringLiteral("Webcam"), column);
    m_webcam = toggle(QStringLiteral("Show Webcam Overlay"), m_model.showWebcam(), webcam);
    webcam->layout()->addWidget(m_webcam);
    connect(m_webcam, &QCheckBox::toggled, this, [this](bool on) { m_model.setShowWebcam(on); });
    layout->addWidget(webcam);

    QGroupBox* quality = group(QStringLiteral("Quality"), column);
    m_resolution = new QComboBox(quality);
    // Filled in the order of allResolutionPresets(), so an entry's index leads back to its preset
    // in the handler below.
    for (RecordingSetupModel::ResolutionPreset preset : RecordingSetupModel::allResolutionPresets())
        m_resolution->addItem(RecordingSetupModel::rawValue(preset));
    m_resolution->setCurrentIndex(
        int(RecordingSetupModel::allResolutionPresets().indexOf(m_model.resolution())));
    m_frameRate = new QComboBox(quality);
    for (int rate : frameRates)
        m_frameRate->addItem(QStringLiteral("%1 fps").arg(rate), rate);
    m_frameRate->setCurrentIndex(indexOf(frameRates, m_model.frameRate()));
    quality->layout()->addWidget(
        labelledRow(QStringLiteral("Resolution"), m_resolution, quality, popUpLabelWidth));
    quality->layout()->addWidget(
        labelledRow(QStringLiteral("Frame Rate"), m_frameRate, quality, popUpLabelWidth));
    connect(m_resolution, &QComboBox::currentIndexChanged, this, [this](int index) {
        // value() answers an index outside the list, such as the -1 of an emptied combo box, with
        // the first enumerator, "Original".
        m_model.setResolution(RecordingSetupModel::allResolutionPresets().value(index));
    });
    // The index is not checked here, so this combo box must keep one entry per rate and not be
    // cleared: entry 1 stands for 60.
    connect(m_frameRate, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.setFrameRate(frameRates[index]); });
    layout->addWidget(quality);

    QGroupBox* cursor = group(QStringLiteral("Cursor"), column);
    m_showCursor = toggle(QStringLiteral("Show Cursor"), m_model.showCursor(), cursor);
    m_highlightClicks =
        toggle(QStringLiteral("Highlight Clicks"), m_model.highlightCursor(), cursor);
    // The handler below runs only on a change, so the starting state has to be set by hand.
    m_highlightClicks->setEnabled(m_model.showCursor());
    cursor->layout()->addWidget(m_showCursor);
    cursor->layout()->addWidget(m_highlightClicks);
    connect(m_showCursor, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setShowCursor(on);
        // Disabled, not cleared: the choice comes back with the cursor.
        m_highlightClicks->setEnabled(on);
    });
    connect(m_highlightClicks, &QCheckBox::toggled, this,
            [this](bool on) { m_model.setHighlightCursor(on); });
    layout->addWidget(cursor);

    QGroupBox* countdown = group(QStringLiteral("Countdown"), column);
    // These labels run parallel to the delays array, and a change to one needs the same change to
    // the other: index 2 is "5 seconds" here and 5 there.
    m_delay = new SegmentedPicker({{QStringLiteral("None"), {}, {}},
                                   {QStringLiteral("3 seconds"), {}, {}},
                                   {QStringLiteral("5 seconds"), {}, {}},
                                   {QStringLiteral("10 seconds"), {}, {}}},
                                  countdown);
    m_delay->setCurrentIndex(indexOf(delays, m_model.countdownSeconds()));
    countdown->layout()->addWidget(labelledRow(QStringLiteral("Delay"), m_delay, countdown));
    connect(m_delay, &SegmentedPicker::currentIndexChanged, this,
            [this](int index) { m_model.setCountdownSeconds(delays[index]); });
    layout->addWidget(countdown);

    // Takes up spare height at the bottom, so the groups are not pulled apart.
    layout->addStretch(1);
    // Comes last because a scroll area needs the widget's layout to be in place when it is handed
    // over.
    scroll->setWidget(column);
    return scroll;
}

// Creates the rows for all three sources at once. refreshSources() fills the pickers and decides
// which row is visible, so nothing is hidden here.
QWidget* RecordingSetupView::buildSourceGroup() {
    QGroupBox* source = group(QStringLiteral("Source"), this);
    QList<SegmentedPicker::Segment> segments;
    for (RecordingSetupModel::SourceType type : RecordingSetupModel::allSourceTypes())
        segments.append({RecordingSetupModel::rawValue(type), {}, {}});
    m_sourcePicker = new SegmentedPicker(segments, source);
    source->layout()->addWidget(labelledRow(QStringLiteral("Capture"), m_sourcePicker, source));
    connect(m_sourcePicker, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        // The segments come from the same list, so the index fits. The change of source then comes
        // back through sourcesChanged() and switches the visible row.
        m_model.setSourceType(RecordingSetupModel::allSourceTypes().value(index));
    });

    m_displayPicker = new QComboBox(source);
    m_displayRow = labelledRow(QStringLiteral("Display"), m_displayPicker, source);
    source->layout()->addWidget(m_displayRow);
    // activated fires only for a choice by the user. With currentIndexChanged, the clearing and
    // refilling in refreshSources() would write to the model, and choosing an entry, which itself
    // triggers a refresh, would feed back into this handler.
    connect(m_displayPicker, &QComboBox::activated, this, [this](int index) {
        const QList<ShareableDisplay> displays = m_model.availableDisplays();
        if (index >= 0 && index < displays.size())
            m_model.setSelectedDisplay(displays[index]);
    });

    m_windowPicker = new QComboBox(source);
    m_windowRow = labelledRow(QStringLiteral("Window"), m_windowPicker, source);
    source->layout()->addWidget(m_windowRow);
    connect(m_windowPicker, &QComboBox::activated, this, [this](int index) {
        // Entry 0 stands for no window.
        const QList<ShareableWindow> windows = m_model.availableWindows();
        // The placeholder shifts the windows by one: entry 3 is windows[2], and entry 0 clears the
        // selection.
        m_model.setSelectedWindow(index >= 1 && index <= windows.size()
                                      ? std::optional<ShareableWindow>(windows[index - 1])
                                      : std::nullopt);
    });

    m_regionNote =
        new QLabel(QStringLiteral("You'll select the region after clicking Start."), source);
    QFont caption = m_regionNote->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_regionNote->setFont(caption);
    m_regionNote->setForegroundRole(QPalette::PlaceholderText);
    source->layout()->addWidget(m_regionNote);
    return source;
}

QWidget* RecordingSetupView::buildFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), footer);
    // Both footer buttons give up auto-default, so that a plain Enter elsewhere in the sheet does
    // not press one of them. Starting takes Ctrl+Return.
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setToolTip(QStringLiteral("Ctrl+Esc"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_cancelButton);
    layout->addStretch(1);

    m_startButton = new QPushButton(QStringLiteral("Start Recording"), footer);
    m_startButton->setAutoDefault(false);
    m_startButton->setIcon(
        Symbols::pixmap(QStringLiteral("record.circle"), QSize(16, 16), QColor(Qt::white)));
    m_startButton->setToolTip(QStringLiteral("Ctrl+Return"));
    m_startButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #e0382f; color: white; border: none;"
                       " border-radius: 6px; padding: 6px 14px; font-weight: 600; }"
                       "QPushButton:pressed { background-color: #b82b24; }"));
    connect(m_startButton, &QPushButton::clicked, this, &RecordingSetupView::startRecording);
    layout->addWidget(m_startButton);

    // Ctrl stands for the Command key of the shortcuts.
    auto* cancelShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    // The shortcuts click the buttons rather than call the slots, so keyboard and mouse take the
    // same path and a disabled button would ignore both.
    connect(cancelShortcut, &QShortcut::activated, m_cancelButton, &QPushButton::click);
    auto* startShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(startShortcut, &QShortcut::activated, m_startButton, &QPushButton::click);
    // Qt::Key_Enter is the key on the numeric keypad, Qt::Key_Return the main one, and each needs
    // its own shortcut.
    auto* startEnterShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(startEnterShortcut, &QShortcut::activated, m_startButton, &QPushButton::click);
    return footer;
}

void RecordingSetupView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A sheet that is hidden and shown again gets another show event. Loading again would reset
    // the chosen display to the first one.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // After the sheet is on screen, so it shows at once and stays usable meanwhile.
    QTimer::singleShot(0, this, [this] { m_model.loadSources(); });
}

// Rebuilds both pickers from the model and never writes to it, so it can run after any change. The
// selections survive the clearing because they live in the model.
void RecordingSetupView::refreshSources() {
    const QList<ShareableDisplay> displays = m_model.availableDisplays();
    m_displayPicker->clear();
    for (qsizetype i = 0; i < displays.size(); ++i)
        m_displayPicker->addItem(RecordingSetupModel::displayLabel(int(i), displays[i]));
    const std::optional<ShareableDisplay> display = m_model.selectedDisplay();
    // Adding to an empty combo box makes its first entry current, so "nothing selected" has to be
    // set explicitly with -1. indexOf() gives the same -1 for a display that is no longer listed.
    m_displayPicker->setCurrentIndex(display ? int(displays.indexOf(*display)) : -1);

    const QList<ShareableWindow> windows = m_model.availableWindows();
    m_windowPicker->clear();
    m_windowPicker->addItem(QStringLiteral("Select a window"));
    for (const ShareableWindow& window : windows)
        m_windowPicker->addItem(RecordingSetupModel::windowLabel(window));
    const std::optional<ShareableWindow> window = m_model.selectedWindow();
    // The + 1 skips the placeholder: the second window has index 1 and entry 2. A window missing
    // from the list gives -1 + 1 = 0 and so shows the placeholder.
    m_windowPicker->setCurrentIndex(window ? int(windows.indexOf(*window)) + 1 : 0);

    // Each of the three conditions asks for a different source type, so at most one of these is
    // visible.
    m_displayRow->setVisible(m_model.showsDisplayPicker());
    m_windowRow->setVisible(m_model.showsWindowPicker());
    m_regionNote->setVisible(m_model.showsRegionNote());
}

void RecordingSetupView::startRecording() {
    // Taken as a copy before the sheet closes, so the handover does not depend on the model
    // afterwards.
    const std::optional<RecordingConfiguration> config = m_model.configuration();
    // The window source without a window: the sheet simply stays open for the user to pick one.
    if (!config)
        return;
    // Closed first, then handed over.
    accept();
    // Calling an empty std::function would throw, so a sheet without a callback just closes.
    if (m_onStart)
        m_onStart(*config);
}
