#pragma once

#include "Views/Settings/SettingsForm.h"

class ElidedLabel;
class QLabel;

// Where captures are saved, how their files are named, and the cleanup of old ones.
class StorageSettingsTab : public SettingsForm {
    Q_OBJECT

public:
    static constexpr qint64 cleanupOptions[] = {0, 7, 14, 30, 60, 90}; // days

    explicit StorageSettingsTab(AppSettings& settings, QWidget* parent = nullptr);

    // `path` with the home folder ($HOME) shown as "~", when the path is that folder or lies
    // inside it; any other path, or any path while HOME is unset, empty or "/", as it is.
    static QString abbreviatePath(const QString& path);
    static QString cleanupLabel(qint64 days); // "Never", "After 7 days"

    // Asks for a folder; a confirmed choice is stored and saved, a cancel changes nothing.
    void chooseSaveDirectory();

    ElidedLabel* locationText() const { return m_location; }
    QLabel* cleanupNote() const { return m_cleanupNote; }

private:
    void showLocation();
    void showCleanupNote();

    ElidedLabel* m_location;
    QLabel* m_cleanupNote;
};
