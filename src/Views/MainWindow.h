#pragma once

#include "Models/CaptureItem.h"
#include "Models/RecordingConfiguration.h"
#include "Services/Capture/FrozenScreen.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class CaptureService;
class LibraryViewModel;
class OverlayWindowController;
class PersistenceController;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class RecordingService;
class RecordingSetupView;
class StorageService;

// The main window: the library's sidebar, its captures as a grid or a list, and the inspector
// side by side under a toolbar that takes region screenshots, opens the recording setup,
// switches the display mode and searches. It owns the window's LibraryViewModel.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // What the window works with; all must outlive it.
    struct Services {
        PersistenceController& persistence;
        CaptureService& capture;
        StorageService& storage;
        RecordingService& recorder;
    };
    // The process's own instances.
    static Services sharedServices();

    explicit MainWindow(QWidget* parent = nullptr);
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    LibraryViewModel& libraryViewModel() { return *m_libraryViewModel; }
    // The centre column's title.
    QString centreTitle() const;
    // The saved capture of the last screenshot that worked.
    const std::optional<CaptureItem>& lastCaptureItem() const { return m_lastCaptureItem; }
    // The overlay from a click on "Screenshot" until it hands over or is cancelled.
    OverlayWindowController* overlayController() const;
    // The recording setup while it is shown.
    RecordingSetupView* recordingSetup() const;

    QAbstractButton* sidebarButton() const { return m_sidebarButton; }
    QAbstractButton* screenshotButton() const { return m_screenshotButton; }
    QAbstractButton* recordButton() const { return m_recordButton; }
    QLineEdit* searchField() const { return m_searchField; }
    QAction* newWindowAction() const { return m_newWindowAction; }
    QAction* settingsAction() const { return m_settingsAction; }
    QAction* quitAction() const { return m_quitAction; }
    QSplitter* columns() const { return m_columns; }

signals:
    void newWindowRequested();
    void settingsRequested();

private:
    void buildToolbar();
    void buildMenuBar();
    void buildColumns();
    void toggleSidebar();
    void searchTextChanged(const QString& text);
    void takeRegionScreenshot();
    void overlayFinished(std::optional<QRectF> rect, const FrozenScreens& frozen);
    void captureAndSave(const QRectF& rect, const FrozenScreens& frozen);
    void showRecordingSetup();
    void startRecording(const RecordingConfiguration& config);

    Services m_services;
    std::unique_ptr<LibraryViewModel> m_libraryViewModel;
    std::optional<CaptureItem> m_lastCaptureItem;
    QPointer<OverlayWindowController> m_overlayController;
    QPointer<RecordingSetupView> m_recordingSetup;

    QAbstractButton* m_sidebarButton = nullptr;
    QAbstractButton* m_screenshotButton = nullptr;
    QAbstractButton* m_recordButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAction* m_newWindowAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_quitAction = nullptr;
    QSplitter* m_columns = nullptr;
    QWidget* m_sidebarColumn = nullptr;
    QLabel* m_centreTitle = nullptr;
};
