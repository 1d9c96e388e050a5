/*
 * Lays out the tray panel and keeps its list of recent captures current. Clicking an entry does no
 * work here; it only hands the entry's action to the HotkeyManager. A LiveFetch owned by the panel
 * reports changed results, and each report rebuilds the recent rows from scratch. While the panel
 * is visible, a timer repaints those rows every second.
 */
#include "Views/MenuBarView.h"

#include "Platform/Store/LiveFetch.h"
#include "Services/HotkeyManager.h"
#include "Services/Storage/CDCapture.h"
#include "Views/MenuBarButton.h"
#include "Views/MenuBarStyle.h"
#include "Views/RecentCaptureRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    // A plain horizontal line is drawn in the WindowText colour, so overriding that role is enough
    // to tint it.
    palette.setColor(QPalette::WindowText, MenuBarStyle::quaternary(parent->palette()));
    line->setPalette(palette);
    return line;
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// QMargins takes left, top, right, bottom, so horizontal(8) adds space above only and
// horizontal(0, 8) below only.
QMargins horizontal(int top = 0, int bottom = 0) {
    return {MenuBarStyle::horizontalPadding, top, MenuBarStyle::horizontalPadding, bottom};
}

} // namespace

// The list order is the order on the panel. The shortcut texts are merely drawn as hints; nothing
// in this class binds those keys.
QList<MenuBarView::Entry> MenuBarView::captureEntries() {
    return {
        {QStringLiteral("Region Screenshot"), QStringLiteral("crop"),
         QStringLiteral("Ctrl+Shift+5"), CaptureAction::regionScreenshot},
        {QStringLiteral("Full Screen"), QStringLiteral("desktopcomputer"),
         QStringLiteral("Ctrl+Shift+6"), CaptureAction::fullScreenScreenshot},
        {QStringLiteral("Window Screenshot"), QStringLiteral("macwindow"),
         QStringLiteral("Ctrl+Shift+7"), CaptureAction::windowScreenshot},
        {QStringLiteral("Start Recording"), QStringLiteral("record.circle"),
         QStringLiteral("Ctrl+Shift+8"), CaptureAction::startStopRecording},
    };
}

MenuBarView::Entry MenuBarView::libraryEntry() {
    return {QStringLiteral("Open Library"), QStringLiteral("photo.on.rectangle.angled"),
            QStringLiteral("Ctrl+Shift+O"), CaptureAction::openLibrary};
}

MenuBarView::MenuBarView(HotkeyManager& hotkeys, ObjectContext* context, std::function<void()> quit,
                         QWidget* parent)
    : QWidget(parent)
    , m_hotkeys(hotkeys)
    , m_recentCaptures(new LiveFetch(context,
                                     {QString::fromLatin1(CDCapture::Entity),
                                      std::nullopt,
                                      {{QStringLiteral("createdAt"), false}}},
                                     this)) {
    setFixedWidth(MenuBarStyle::panelWidth);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the panel's size to the layout's size hint, so it grows and shrinks as recent rows come
    // and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLabel* title = label(QStringLiteral("Lumeran"), MenuBarStyle::headlineFont(font()),
                          palette().color(QPalette::WindowText), this);
    title->setContentsMargins(horizontal(8));
    layout->addWidget(title);
    layout->addWidget(divider(this));

    for (const Entry& entry : captureEntries())
        addEntry(layout, entry);
    layout->addWidget(divider(this));

    QLabel* section = label(QStringLiteral("Recent Captures"), MenuBarStyle::captionFont(font()),
                            MenuBarStyle::secondary(palette()), this);
    section->setContentsMargins(horizontal());
    layout->addWidget(section);

    m_emptyLabel =
        label(QStringLiteral("No recent captures"), MenuBarStyle::smallCaptionFont(font()),
              MenuBarStyle::tertiary(palette()), this);
    m_emptyLabel->setContentsMargins(horizontal(4, 4));
    layout->addWidget(m_emptyLabel);
    m_recentLayout = new QVBoxLayout;
    m_recentLayout->setSpacing(4);
    m_recentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_recentLayout);
    layout->addWidget(divider(this));

    addEntry(layout, libraryEntry());

    auto* quitButton = new QPushButton(QStringLiteral("Quit Lumeran"), this);
    quitButton->setAutoDefault(false);
    // The callback is moved into the lambda, so the parameter must not be used after this point.
    // An empty one makes the button do nothing.
    connect(quitButton, &QPushButton::clicked, this, [quit = std::move(quit)] {
        if (quit)
            quit();
    });
    m_quitButton = quitButton;
    auto* quitRow = new QHBoxLayout;
    quitRow->setContentsMargins(horizontal(0, 8));
    quitRow->addWidget(quitButton);
    quitRow->addStretch();
    layout->addLayout(quitRow);

    connect(m_recentCaptures, &LiveFetch::resultsChanged, this, [this] { rebuildRecentRows(); });
    // Results fetched before the connection was made raise no signal here, so the first fill is
    // done directly. It needs m_emptyLabel and m_recentLayout, both created above.
    rebuildRecentRows();

    m_dateTimer.setInterval(1000);
    // Only asks the existing rows to repaint; it neither fetches nor rebuilds. The timer is not
    // started here but in showEvent().
    connect(&m_dateTimer, &QTimer::timeout, this, [this] {
        for (RecentCaptureRow* row : m_rows)
            row->update();
    });
}

MenuBarView::~MenuBarView() = default;

MenuBarButton* MenuBarView::addEntry(QVBoxLayout* layout, const Entry& entry) {
    // Copied out because the entry belongs to a temporary list that is gone before a click can
    // happen. The hotkey manager is held by reference and has to outlive the button.
    const CaptureAction action = entry.action;
    auto* button = new MenuBarButton(
        entry.title, entry.icon, entry.shortcut,
        [this, action] { m_hotkeys.setLastAction(action); }, this);
    layout->addWidget(button);
    m_buttons.append(button);
    return button;
}

void MenuBarView::rebuildRecentRows() {
    // Deleting a row also takes it out of the layout. The list must be cleared right after, or the
    // timer would call update() on deleted rows.
    qDeleteAll(m_rows);
    m_rows.clear();
    const QList<CDCapture*> captures = m_recentCaptures->resultsAs<CDCapture>();
    // first() must not be asked for more items than there are, hence the qMin: with one capture
    // stored, one row is built even if the limit is higher. The cast gives both arguments the same
    // type.
    for (CDCapture* capture :
         captures.first(qMin(captures.size(), qsizetype(recentCaptureCount)))) {
        auto* row = new RecentCaptureRow(capture, this);
        m_recentLayout->addWidget(row);
        m_rows.append(row);
    }
    m_emptyLabel->setVisible(captures.isEmpty());
}

void MenuBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // An edge, so the panel stands apart from a desktop of the same shade.
    painter.setPen(MenuBarStyle::tertiary(palette()));
    // A one pixel outline covers one more column and row than its rectangle, so the rectangle is
    // shrunk by one: at a width of 280 the right edge lands on pixel 279, the last one inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuBarView::showEvent(QShowEvent* event) {
    // Started and stopped with visibility, so a hidden panel causes no wakeups each second.
    m_dateTimer.start();
    QWidget::showEvent(event);
}

void MenuBarView::hideEvent(QHideEvent* event) {
    m_dateTimer.stop();
    QWidget::hideEvent(event);
}
