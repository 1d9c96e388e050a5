/*
 * Builds a settings page of two groups, storage and cleanup, and keeps its two derived texts in
 * step with the settings object. Fields and the picker are tied to settings by property name,
 * while the location label and the cleanup note are filled once at construction and again by a
 * watcher when their property changes. Edits to the three properties listed last are saved on
 * change; the folder chooser stores and saves its own result.
 */
#include "Views/Settings/StorageSettingsTab.h"

#include "Models/AppSettings.h"
#include "Views/Settings/ElidedLabel.h"
#include "Views/Settings/PropertyWatcher.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

StorageSettingsTab::StorageSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* files = addSection(QStringLiteral("File Storage"));
    m_location = new ElidedLabel;
    auto* choose = new QPushButton(QStringLiteral("Choose..."));
    connect(choose, &QPushButton::clicked, this, &StorageSettingsTab::chooseSaveDirectory);
    addRow(files, QStringLiteral("Save Location"), {m_location, choose});
    showLocation();
    new PropertyWatcher(
        &settings, "captureDirectory", [this] { showLocation(); }, this);

    addField(files, QStringLiteral("File Prefix"), "filePrefix", QStringLiteral("Optional prefix"));
    addField(files, QStringLiteral("Naming Template"), "fileNamingTemplate",
             QStringLiteral("Template"));
    addNote(files, QStringLiteral("Available tokens: {date}, {time}, {type}, {counter}"));

    QGroupBox* cleanup = addSection(QStringLiteral("Cleanup"));
    addPicker(cleanup, QStringLiteral("Auto-Cleanup"), "autoCleanupDays",
              choicesOf(cleanupOptions, &cleanupLabel));
    m_cleanupNote = addNote(cleanup, QString());
    showCleanupNote();
    new PropertyWatcher(
        &settings, "autoCleanupDays", [this] { showCleanupNote(); }, this);

    // The save location is saved by the folder chooser itself.
    saveOnChange({"filePrefix", "fileNamingTemplate", "autoCleanupDays"});
}

QString StorageSettingsTab::abbreviatePath(const QString& path) {
    QString home = qEnvironmentVariable("HOME");
    // HOME may end in slashes: "/home/u/" becomes "/home/u", so the comparisons below can match. A
    // HOME of "/" shrinks to nothing and returns early; otherwise absolute paths would all gain a
    // "~".
    while (home.endsWith(QLatin1Char('/')))
        home.chop(1);
    if (home.isEmpty())
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The added slash keeps sibling folders out: with home "/home/u", "/home/user2/a" stays as it
    // is. The tail keeps its own slash, so "/home/u/Pics" gives "~/Pics".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString StorageSettingsTab::cleanupLabel(qint64 days) {
    if (days == 0)
        return QStringLiteral("Never");
    return QStringLiteral("After %1 days").arg(days);
}

void StorageSettingsTab::chooseSaveDirectory() {
    const QString current = settings().captureDirectory();
    QFileDialog dialog(this, QStringLiteral("Choose a folder for saving captures"),
                       current.isEmpty() ? QDir::homePath() : current);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The label is not touched here; the watcher set up in the constructor refreshes it.
    settings().setCaptureDirectory(dialog.selectedFiles().constFirst());
    settings().save();
}

void StorageSettingsTab::showLocation() {
    const QString directory = settings().captureDirectory();
    m_location->setText(directory.isEmpty() ? QStringLiteral("Default (Pictures/Lumeran)")
                                            : abbreviatePath(directory));
}

void StorageSettingsTab::showCleanupNote() {
    const qint64 days = settings().autoCleanupDays();
    m_cleanupNote->setText(QStringLiteral("Captures older than %1 days will be automatically "
                                          "removed.")
                               .arg(days));
    // For 0, labelled "Never", the text set above would speak of 0 days, so the note is hidden;
    // from 1 day on it shows.
    m_cleanupNote->setVisible(days >= 1);
}
