#pragma once

#include "Models/CaptureItem.h"
#include "Models/RecordingConfiguration.h"
#include "Services/Capture/FrozenScreen.h"
#include "Views/Components/DisplayMode.h"
#include "Views/Library/SidebarItem.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class CaptureService;
class InspectorPanel;
class LibraryGrid;
class LibraryList;
class LibrarySidebar;
class LibraryViewModel;
class OverlayWindowController;
class PersistenceController;
class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class RecordingService;
class QStackedWidget;
class RecordingSetupView;
class SegmentedPicker;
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
    // The sidebar's selection, which decides the library's filter.
    std::optional<SidebarItem> selectedSidebarItem() const { return m_selectedSidebarItem; }
    DisplayMode displayMode() const { return m_displayMode; }
    // The centre column's title: the sidebar selection's label, else "All Captures".
    QString centreTitle() const;
    // The saved capture of the last screenshot that worked.
    const std::optional<CaptureItem>& lastCaptureItem() const { return m_lastCaptureItem; }
    // The overlay from a click on "Screenshot" until it hands over or is cancelled.
    OverlayWindowController* overlayController() const;
    // The recording setup while it is shown.
    RecordingSetupView* recordingSetup() const;

    LibrarySidebar* sidebar() const { return m_sidebar; }
    LibraryGrid* grid() const { return m_grid; }
    LibraryList* list() const { return m_list; }
    // The grid or the list, whichever the display mode shows.
    QWidget* centreView() const;
    InspectorPanel* inspector() const { return m_inspector; }

    QAbstractButton* sidebarButton() const { return m_sidebarButton; }
    QAbstractButton* screenshotButton() const { return m_screenshotButton; }
    QAbstractButton* recordButton() const { return m_recordButton; }
    SegmentedPicker* displayModePicker() const { return m_displayModePicker; }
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
    void sidebarSelectionChanged(const std::optional<SidebarItem>& item);
    void updateFilter(const std::optional<SidebarItem>& item);
    void setDisplayMode(DisplayMode mode);
    void searchTextChanged(const QString& text);
    void takeRegionScreenshot();
    void overlayFinished(std::optional<QRectF> rect, const FrozenScreens& frozen);
    void captureAndSave(const QRectF& rect, const FrozenScreens& frozen);
    void showRecordingSetup();
    void startRecording(const RecordingConfiguration& config);

    Services m_services;
    std::unique_ptr<LibraryViewModel> m_libraryViewModel;
    std::optional<SidebarItem> m_selectedSidebarItem = SidebarItem::allCaptures();
    DisplayMode m_displayMode = DisplayMode::grid;
    std::optional<CaptureItem> m_lastCaptureItem;
    QPointer<OverlayWindowController> m_overlayController;
    QPointer<RecordingSetupView> m_recordingSetup;

    QAbstractButton* m_sidebarButton = nullptr;
    QAbstractButton* m_screenshotButton = nullptr;
    QAbstractButton* m_recordButton = nullptr;
    SegmentedPicker* m_displayModePicker = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAction* m_newWindowAction = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_quitAction = nullptr;
    QSplitter* m_columns = nullptr;
    LibrarySidebar* m_sidebar = nullptr;
    QLabel* m_centreTitle = nullptr;
    QStackedWidget* m_centreStack = nullptr;
    LibraryGrid* m_grid = nullptr;
    LibraryList* m_list = nullptr;
    InspectorPanel* m_inspector = nullptr;
};
