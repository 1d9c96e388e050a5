#include "Views/Settings/SettingsView.h"

#include "Models/AppSettings.h"
#include "Platform/Symbols.h"
#include "Views/Settings/CaptureSettingsTab.h"
#include "Views/Settings/EditorSettingsTab.h"
#include "Views/Settings/GeneralSettingsTab.h"
#include "Views/Settings/RecordingSettingsTab.h"
#include "Views/Settings/StorageSettingsTab.h"

#include <QTabWidget>
#include <QVBoxLayout>

SettingsView::SettingsView()
    : SettingsView(AppSettings::shared()) {}

SettingsView::SettingsView(AppSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Lumeran Settings"));
    setFixedSize(500, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tabs);
    m_tabs->setDocumentMode(true);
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
}
