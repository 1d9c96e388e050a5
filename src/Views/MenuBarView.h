#pragma once

#include "Services/CaptureAction.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class HotkeyManager;
class LiveFetch;
class MenuBarButton;
class QAbstractButton;
class ObjectContext;
class QLabel;
class QVBoxLayout;
class RecentCaptureRow;

// The tray panel: the five capture actions with their shortcut hints, the five newest capture
// records (following the store while shown) and the way to quit. An action entry only records
// itself as the hotkey manager's last action.
class MenuBarView : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        QString title;
        QString icon;
        QString shortcut;
        CaptureAction action;
    };
    // The four capture entries above the recent captures, in order.
    static QList<Entry> captureEntries();
    // The entry below them.
    static Entry libraryEntry();
    static constexpr int recentCaptureCount = 5;

    // `quit` ends the application through its normal termination path.
    MenuBarView(HotkeyManager& hotkeys, ObjectContext* context, std::function<void()> quit,
                QWidget* parent = nullptr);
    ~MenuBarView() override;

    QList<MenuBarButton*> buttons() const { return m_buttons; }
    QList<RecentCaptureRow*> recentRows() const { return m_rows; }
    // The "No recent captures" text; shown only while the store has no capture.
    QLabel* emptyLabel() const { return m_emptyLabel; }
    QAbstractButton* quitButton() const { return m_quitButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    MenuBarButton* addEntry(QVBoxLayout* layout, const Entry& entry);
    void rebuildRecentRows();

    HotkeyManager& m_hotkeys;
    LiveFetch* m_recentCaptures;
    QList<MenuBarButton*> m_buttons;
    QVBoxLayout* m_recentLayout;
    QList<RecentCaptureRow*> m_rows;
    QLabel* m_emptyLabel;
    QAbstractButton* m_quitButton;
    // Keeps the relative dates current while the panel is shown.
    QTimer m_dateTimer;
};
