/*
 * Assembles the settings window: a fixed-size widget holding one tab widget with six pages. All
 * the pages share one AppSettings object, so a change made on one page reaches any control bound
 * to the same property. The hotkey page also reads the HotkeyManager. Both objects are passed in
 * by reference, and the default constructor supplies the shared instances.
 */
#include "Views/Settings/SettingsView.h"

#include "Models/AppSettings.h"
#include "Platform/Symbols.h"
#include "Services/HotkeyManager.h"
#include "Views/Settings/CaptureSettingsTab.h"
#include "Views/Settings/EditorSettingsTab.h"
#include "Views/Settings/GeneralSettingsTab.h"
#include "Views/Settings/HotkeySettingsTab.h"
#include "Views/Settings/RecordingSettingsTab.h"
#include "Views/Settings/StorageSettingsTab.h"

#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tabs with less padding, so all six fit the fixed width without scroll arrows.
class CompactTabStyle : public QProxyStyle {
public:
    // Only the horizontal tab padding is replaced; other metrics still come from the underlying
    // style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

SettingsView::SettingsView()
    : SettingsView(AppSettings::shared(), HotkeyManager::shared()) {}

SettingsView::SettingsView(AppSettings& settings, HotkeyManager& hotkeys, QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Lumeran Settings"));
    setFixedSize(500, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
    auto* compact = new CompactTabStyle;
    // setStyle does not take ownership, so the tab widget is made the parent and deletes the style
    // with itself.
    compact->setParent(m_tabs);
    // Set on the tab bar alone, which leaves the pages with their usual style.
    m_tabs->tabBar()->setStyle(compact);
    // addTab takes each page as a child of the tab widget, so the pages need no parent here. The
    // order of the calls is the order of the tabs.
    m_tabs->addTab(new GeneralSettingsTab(settings), Symbols::icon(QStringLiteral("gear")),
                   QStringLiteral("General"));
    m_tabs->addTab(new CaptureSettingsTab(settings), Symbols::icon(QStringLiteral("camera")),
                   QStringLiteral("Capture"));
    m_tabs->addTab(new RecordingSettingsTab(settings), Symbols::icon(QStringLiteral("video")),
                   QStringLiteral("Recording"));
    m_tabs->addTab(new EditorSettingsTab(settings), Symbols::icon(QStringLiteral("pencil")),
                   QStringLiteral("Editor"));
    m_tabs->addTab(new StorageSettingsTab(settings), Symbols::icon(QStringLiteral("folder")),
                   QStringLiteral("Storage"));
    m_tabs->addTab(new HotkeySettingsTab(settings, hotkeys),
                   Symbols::icon(QStringLiteral("keyboard")), QStringLiteral("Hotkeys"));
}
