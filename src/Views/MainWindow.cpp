/*
 * Assembles the main window and turns its controls into changes of the library view model or calls
 * to the services. Sidebar choices and search text set fields on the view model and then fetch,
 * while the display mode only switches the stacked widget in the centre. A screenshot passes from
 * takeRegionScreenshot() through the overlay's completion to overlayFinished(), and from there on
 * a later event loop turn to captureAndSave(), which stores the image, records it and fetches
 * again. A recording starts from the setup sheet's callback.
 */
#include "Views/MainWindow.h"

#include "Platform/Console.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Symbols.h"
#include "Services/Capture/CaptureService.h"
#include "Services/ErrorDescription.h"
#include "Services/Recording/RecordingService.h"
#include "Services/Storage/PersistenceController.h"
#include "Services/Storage/StorageService.h"
#include "ViewModels/LibraryViewModel.h"
#include "Views/Capture/OverlayWindowController.h"
#include "Views/Components/InspectorPanel.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Library/LibraryGrid.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibrarySidebar.h"
#include "Views/Recording/RecordingSetupView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize minimumWindowSize(900, 600);
constexpr int searchFieldWidth = 160;
constexpr int displayModePickerWidth = 80;

// A labelled, bordered toolbar button with its symbol before the text.
QPushButton* borderedButton(const QString& text, const QIcon& icon, const QString& help,
                            QWidget* parent) {
    auto* button = new QPushButton(icon, text, parent);
    button->setToolTip(help);
    // A click leaves the keyboard focus where it was, for instance in the search field, while Tab
    // still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The struct holds references, so copying it around still reaches the same four shared instances.
MainWindow::Services MainWindow::sharedServices() {
    return {PersistenceController::shared(), CaptureService::shared(), StorageService::shared(),
            RecordingService::shared()};
}

MainWindow::MainWindow(QWidget* parent)
    : MainWindow(sharedServices(), parent) {}

// The view model has to exist before buildColumns(), which hands it to the grid and the list by
// reference. The toolbar is built while the column pointers are still null, so its handlers must
// not run until buildColumns() has returned.
MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_libraryViewModel(std::make_unique<LibraryViewModel>(services.persistence)) {
    setWindowTitle(QStringLiteral("Lumeran"));
    setMinimumSize(minimumWindowSize);
    resize(1200, 760);
    buildMenuBar();
    buildToolbar();
    buildColumns();
}

// An overlay or a setup sheet still open goes with the window, as its child; their
// completions hold the window only through guarded pointers.
MainWindow::~MainWindow() = default;

void MainWindow::buildMenuBar() {
    // No desktop-wide application menu offers these here.
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    m_newWindowAction = file->addAction(QStringLiteral("New Window"));
    m_newWindowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(m_newWindowAction, &QAction::triggered, this, &MainWindow::newWindowRequested);
    file->addSeparator();
    m_settingsAction = file->addAction(QStringLiteral("Settings…"));
    m_settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_settingsAction->setMenuRole(QAction::PreferencesRole);
    connect(m_settingsAction, &QAction::triggered, this, &MainWindow::settingsRequested);
    file->addSeparator();
    m_quitAction = file->addAction(QStringLiteral("Quit Lumeran"));
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quitAction->setMenuRole(QAction::QuitRole);
    // Queued, so quitting starts from the event loop once the menu has finished delivering the
    // action, not in the middle of it.
    connect(m_quitAction, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::buildToolbar() {
    auto* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // QMainWindow lists this action in its context menu; hiding it leaves the user no entry there
    // that would make the toolbar disappear.
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setIconSize(QSize(18, 18));

    auto* sidebarToggle = new QToolButton(toolbar);
    sidebarToggle->setIcon(Symbols::icon(QStringLiteral("sidebar.left")));
    sidebarToggle->setToolTip(QStringLiteral("Toggle Sidebar"));
    sidebarToggle->setAccessibleName(QStringLiteral("Toggle Sidebar"));
    sidebarToggle->setAutoRaise(true);
    m_sidebarButton = sidebarToggle;
    connect(m_sidebarButton, &QAbstractButton::clicked, this, &MainWindow::toggleSidebar);
    toolbar->addWidget(m_sidebarButton);

    // This spacer and the trailing one both expand and share the free width, which keeps the
    // Screenshot and Record buttons between them, away from the toolbar's ends.
    auto* leading = new QWidget(toolbar);
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(leading);

    m_screenshotButton =
        borderedButton(QStringLiteral("Screenshot"), Symbols::icon(QStringLiteral("camera.fill")),
                       QStringLiteral("Take Screenshot"), toolbar);
    connect(m_screenshotButton, &QAbstractButton::clicked, this, &MainWindow::takeRegionScreenshot);
    toolbar->addWidget(m_screenshotButton);

    m_recordButton = borderedButton(
        QStringLiteral("Record"),
        Symbols::pixmap(QStringLiteral("video.fill"), QSize(18, 18), QColor(0xe0, 0x38, 0x2f)),
        QStringLiteral("Record Screen"), toolbar);
    // Starts from a copy of the button's own palette, so only the text colour changes and the
    // other roles stay as they were.
    QPalette red = m_recordButton->palette();
    red.setColor(QPalette::ButtonText, QColor(0xc6, 0x2a, 0x22));
    m_recordButton->setPalette(red);
    connect(m_recordButton, &QAbstractButton::clicked, this, &MainWindow::showRecordingSetup);
    toolbar->addWidget(m_recordButton);

    auto* trailing = new QWidget(toolbar);
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(trailing);

    QList<SegmentedPicker::Segment> modes;
    // The segments follow the order of allCases(), so a picker index is also an index into that
    // list. The initial index and the change handler below both depend on this.
    for (DisplayMode mode : DisplayModes::allCases())
        modes.append({{}, Symbols::icon(DisplayModes::icon(mode)), {}});
    m_displayModePicker = new SegmentedPicker(modes, toolbar);
    m_displayModePicker->setToolTip(QStringLiteral("Toggle View Mode"));
    m_displayModePicker->setAccessibleName(QStringLiteral("Display Mode"));
    m_displayModePicker->setFixedWidth(displayModePickerWidth);
    // Set before the connection is made, so the initial index does not reach setDisplayMode()
    // while m_centreStack is still null.
    m_displayModePicker->setCurrentIndex(int(DisplayModes::allCases().indexOf(m_displayMode)));
    // For an index outside the list, such as -1, value() returns a default-constructed mode where
    // at() would assert.
    connect(m_displayModePicker, &SegmentedPicker::currentIndexChanged, this,
            [this](int index) { setDisplayMode(DisplayModes::allCases().value(index)); });
    toolbar->addWidget(m_displayModePicker);

    m_searchField = new QLineEdit(toolbar);
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setAccessibleName(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFixedWidth(searchFieldWidth);
    connect(m_searchField, &QLineEdit::textChanged, this, &MainWindow::searchTextChanged);
    toolbar->addWidget(m_searchField);
}

void MainWindow::buildColumns() {
    m_columns = new QSplitter(Qt::Horizontal, this);
    // Dragging a splitter handle stops at a column's minimum width instead of folding the column
    // away.
    m_columns->setChildrenCollapsible(false);

    m_sidebar = new LibrarySidebar(m_services.persistence, m_columns);
    // Comes before the connection, because sidebarSelectionChanged() writes to m_centreTitle,
    // which is created further down.
    m_sidebar->setSelection(m_selectedSidebarItem);
    m_sidebar->setMinimumWidth(180);
    connect(m_sidebar, &LibrarySidebar::selectionChanged, this,
            &MainWindow::sidebarSelectionChanged);
    m_columns->addWidget(m_sidebar);

    auto* centre = new QWidget(m_columns);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_centreTitle = new QLabel(centreTitle(), centre);
    m_centreTitle->setContentsMargins(16, 10, 16, 4);
    QFont font = m_centreTitle->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    m_centreTitle->setFont(font);
    layout->addWidget(m_centreTitle);
    // Opening a capture is not offered yet: a double click does nothing.
    const auto openCapture = [](CDCapture*) {};
    m_centreStack = new QStackedWidget(centre);
    m_grid = new LibraryGrid(*m_libraryViewModel, openCapture, m_centreStack);
    m_list = new LibraryList(*m_libraryViewModel, openCapture, m_centreStack);
    // A stacked widget shows the first page added to it, so adding the grid first matches the
    // initial value of m_displayMode. Swapping these two calls would show the list while the
    // picker marks the grid.
    m_centreStack->addWidget(m_grid);
    m_centreStack->addWidget(m_list);
    layout->addWidget(m_centreStack, 1);
    m_columns->addWidget(centre);

    // The inspector has no editor here, so it always shows the library details.
    m_inspector = new InspectorPanel(nullptr, m_columns);
    m_inspector->setMinimumWidth(220);
    m_columns->addWidget(m_inspector);

    // Only the centre column has a stretch factor, so extra window width goes to the captures and
    // the side columns keep theirs. The sizes below are starting widths; the splitter adjusts them
    // to the space it really gets.
    m_columns->setStretchFactor(0, 0);
    m_columns->setStretchFactor(1, 1);
    m_columns->setStretchFactor(2, 0);
    m_columns->setSizes({220, 700, 260});
    setCentralWidget(m_columns);
}

// Defined here because turning the QPointer into a plain pointer needs the complete class, which
// the header only declares. The result is null once the overlay is finished or destroyed.
OverlayWindowController* MainWindow::overlayController() const {
    return m_overlayController;
}

RecordingSetupView* MainWindow::recordingSetup() const {
    return m_recordingSetup;
}

QWidget* MainWindow::centreView() const {
    return m_centreStack->currentWidget();
}

QString MainWindow::centreTitle() const {
    return m_selectedSidebarItem ? m_selectedSidebarItem->label() : QStringLiteral("All Captures");
}

void MainWindow::toggleSidebar() {
    m_sidebar->setVisible(!m_sidebar->isVisible());
}

void MainWindow::sidebarSelectionChanged(const std::optional<SidebarItem>& item) {
    // The sidebar signals only a different item, so choosing the same one again fetches nothing.
    m_selectedSidebarItem = item;
    // centreTitle() reads the member assigned just above, so the assignment has to come first.
    m_centreTitle->setText(centreTitle());
    updateFilter(item);
}

void MainWindow::updateFilter(const std::optional<SidebarItem>& item) {
    using Filter = LibraryViewModel::FilterType;
    // Both IDs are cleared before the new choice is applied, or an earlier folder would go on
    // narrowing the library. Going from a folder to a tag, for example, empties the folder ID,
    // sets the tag ID and leaves the filter at all.
    m_libraryViewModel->setSelectedFolderID({});
    m_libraryViewModel->setSelectedTagID({});
    Filter filter = Filter::all;
    // Without a selection the library gets the same state as for recent and all captures: no
    // folder, no tag and Filter::all.
    if (item) {
        switch (item->kind()) {
        case SidebarItem::Kind::recent:
        case SidebarItem::Kind::allCaptures:
            break;
        case SidebarItem::Kind::favorites:
            filter = Filter::favorites;
            break;
        case SidebarItem::Kind::screenshots:
            filter = Filter::screenshots;
            break;
        case SidebarItem::Kind::recordings:
            filter = Filter::recordings;
            break;
        case SidebarItem::Kind::folder:
            m_libraryViewModel->setSelectedFolderID(item->uuid());
            break;
        case SidebarItem::Kind::tag:
            m_libraryViewModel->setSelectedTagID(item->uuid());
            break;
        }
    }
    m_libraryViewModel->setFilterType(filter);
    // Comes last so that the fetch sees the folder, the tag and the filter of the new selection
    // together.
    m_libraryViewModel->fetchCaptures();
}

void MainWindow::setDisplayMode(DisplayMode mode) {
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    // The cast gives both branches of the conditional a common type, QWidget*. Both views stay in
    // the stack, so switching destroys neither and fetches nothing.
    m_centreStack->setCurrentWidget(mode == DisplayMode::list ? static_cast<QWidget*>(m_list)
                                                              : m_grid);
}

void MainWindow::searchTextChanged(const QString& text) {
    // Every keystroke narrows or widens the library at once.
    m_libraryViewModel->setSearchQuery(text);
    m_libraryViewModel->fetchCaptures();
}

void MainWindow::takeRegionScreenshot() {
    Console::line(QStringLiteral("Screenshot button tapped!"));
    // At most one overlay is kept: a second click destroys the first, and deleting null does
    // nothing. If the old completion still arrives, it finds its guarded pointer null and returns.
    delete m_overlayController.data();
    auto* controller = new OverlayWindowController(m_services.capture);
    controller->setParent(this);
    // Stored before show(), so overlayFinished() finds the controller even if the completion were
    // to arrive during that call.
    m_overlayController = controller;
    QPointer<MainWindow> self(this);
    QPointer<OverlayWindowController> guarded(controller);
    controller->show([self, guarded](std::optional<QRectF> rect) {
        // The window and the controller are checked separately, since a new click can delete the
        // controller while the window lives on, and the frozen screens are read from the
        // controller.
        if (!self || !guarded)
            return;
        self->overlayFinished(rect, guarded->frozenScreens());
    });
}

void MainWindow::overlayFinished(std::optional<QRectF> rect, const FrozenScreens& frozen) {
    // The controller is done: it goes once its own completion has returned.
    if (m_overlayController)
        m_overlayController->deleteLater();
    // deleteLater() leaves the object alive for the moment, so the pointer is cleared by hand.
    // From here on overlayController() returns null and a new click does not delete this
    // controller a second time.
    m_overlayController = nullptr;
    if (!rect)
        return;
    // On its own turn of the event loop, dropped if the window closes first.
    QTimer::singleShot(0, this, [this, rect = *rect, frozen] { captureAndSave(rect, frozen); });
}

// Handles two kinds of failure differently. If cropping or storing the image fails, nothing is
// recorded and the previous m_lastCaptureItem stays. If only the database record fails, the stored
// image still counts as the last capture and the library is fetched anyway.
void MainWindow::captureAndSave(const QRectF& rect, const FrozenScreens& frozen) {
    CaptureItem item;
    try {
        // Cropped from the frames the overlay showed, so the overlay itself is never captured.
        const QImage image = m_services.capture.captureRegion(rect, std::nullopt,
                                                              frozen.isEmpty() ? nullptr : &frozen);
        item = m_services.storage.save(image, CaptureType::screenshot);
    } catch (...) {
        Console::line(QStringLiteral("Screenshot failed: ") +
                      plainErrorDescription(std::current_exception()));
        return;
    }
    // Assigned before the record is written, so a StoreError below does not undo it.
    m_lastCaptureItem = item;
    try {
        m_services.persistence.addCapture(item);
    } catch (const StoreError&) {
        // The record stays pending in the view context, so the library shows it anyway; one
        // more try says why it could not be written.
        m_services.persistence.saveReportingFailure();
    }
    m_libraryViewModel->fetchCaptures();
}

void MainWindow::showRecordingSetup() {
    Console::line(QStringLiteral("Record button tapped!"));
    // Allows one setup sheet at a time. The pointer becomes null when the sheet is destroyed, so a
    // click after that builds a new one.
    if (m_recordingSetup) {
        m_recordingSetup->raise();
        return;
    }
    QPointer<MainWindow> self(this);
    auto* sheet = new RecordingSetupView(
        [self](const RecordingConfiguration& config) {
            if (self)
                self->startRecording(config);
        },
        m_services.capture, this);
    // Closing must delete the sheet, because that is what clears m_recordingSetup. A sheet that
    // was merely hidden would leave the pointer set, and later clicks would only raise it without
    // showing it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_recordingSetup = sheet;
    // open() returns at once instead of waiting for the user, so the configuration callback can
    // run long after this method has ended.
    sheet->open();
}

void MainWindow::startRecording(const RecordingConfiguration& config) {
    // The completion captures nothing, so it can report an error without touching the window. A
    // null exception pointer means there is nothing to log.
    m_services.recorder.startRecording(config, this, [](std::exception_ptr error) {
        if (error)
            Console::line(QStringLiteral("Recording failed to start: ") +
                          plainErrorDescription(error));
    });
}
