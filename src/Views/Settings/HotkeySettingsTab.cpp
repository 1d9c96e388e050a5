/*
 * Lists the shortcuts as read-only rows, a name with a key chip, above a footer. The bindings are
 * read once during construction and the manager is not kept, so later changes to them would not
 * appear here.
 */
#include "Views/Settings/HotkeySettingsTab.h"

#include "Services/HotkeyManager.h"
#include "Views/Settings/KeyChip.h"

#include <QGroupBox>
#include <QLabel>

HotkeySettingsTab::HotkeySettingsTab(AppSettings& settings, HotkeyManager& hotkeys, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* shortcuts = addSection(QStringLiteral("Keyboard Shortcuts"));
    for (const HotkeyManager::Binding& binding : hotkeys.bindings())
        addRow(shortcuts, CaptureActions::rawValue(binding.action),
               {new KeyChip(binding.displayName)});
    addFooter(shortcuts,
              QStringLiteral("Custom hotkey rebinding will be available in a future update."));
}
