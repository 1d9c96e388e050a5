/*
 * Drives the settings window over a file-backed store and checks both what the widgets show and
 * what gets saved. A Window fixture can first seed the store, then builds AppSettings from it and
 * the view from that. A change passes from a widget to AppSettings and on to CountingDefaults,
 * which logs the keys written and counts the synchronize calls. Tests that count the saves of one
 * action reset that log just before it, because anything logged earlier would add to the count. A
 * complete save means 21 different keys and one synchronize, and some tests reopen the file to see
 * that the value arrived there.
 */
#include "Views/Settings/SettingsView.h"

#include "Models/AppSettings.h"
#include "Platform/KeyMonitor/FakeKeyMonitor.h"
#include "Platform/Symbols.h"
#include "Platform/UserDefaults.h"
#include "Services/HotkeyManager.h"
#include "Services/Storage/AppPaths.h"
#include "Views/Settings/EditorSettingsTab.h"
#include "Views/Settings/ElidedLabel.h"
#include "Views/Settings/HotkeySettingsTab.h"
#include "Views/Settings/KeyChip.h"
#include "Views/Settings/StorageSettingsTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The real file-backed store, counting what reaches it.
class CountingDefaults : public UserDefaults {
public:
    // Uses the same path that some tests open again with a second UserDefaults to see what reached
    // the file.
    CountingDefaults()
        : UserDefaults(AppPaths::settingsFile()) {}

    // Calls to synchronize since the last reset, whether or not they succeeded.
    int synchronizations = 0;
    // Keys in the order they were written, duplicates kept, so a key saved twice shows up in the
    // size.
    QStringList written;

    // Like the other setters here, it logs the key and then forwards, so the store behaves as
    // usual and holds the value.
    void setBool(const QString& key, bool value) override {
        written << key;
        UserDefaults::setBool(key, value);
    }
    void setInteger(const QString& key, qint64 value) override {
        written << key;
        UserDefaults::setInteger(key, value);
    }
    void setDouble(const QString& key, double value) override {
        written << key;
        UserDefaults::setDouble(key, value);
    }
    void setString(const QString& key, const QString& value) override {
        written << key;
        UserDefaults::setString(key, value);
    }
    // Counts before forwarding, so a synchronize that fails is counted too.
    bool synchronize(QString* error) override {
        ++synchronizations;
        return UserDefaults::synchronize(error);
    }
    // Clears the log only; the stored values stay as they are.
    void reset() {
        synchronizations = 0;
        written.clear();
    }
};

// A settings window over a fresh settings file.
struct Window {
    // Member order matters, because destruction runs in reverse: the view goes before the settings
    // and hotkeys it was built from, and those go before the key monitor and the store.
    CountingDefaults defaults;
    FakeKeyMonitor keys;
    HotkeyManager hotkeys{keys};
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<SettingsView> view;

    // `stored` puts values into the store before AppSettings is constructed, so the settings start
    // out with them.
    explicit Window(const std::function<void(UserDefaults&)>& stored = {}) {
        if (stored) {
            stored(defaults);
            defaults.synchronize(nullptr);
            // Seeding writes keys and synchronizes as well. Dropping that from the log lets a test
            // expect zero saves from the window itself.
            defaults.reset();
        }
        settings = std::make_unique<AppSettings>(defaults);
        view = std::make_unique<SettingsView>(*settings, hotkeys);
        view->show();
    }

    // A label that matches no tab leaves the current tab in place and reports nothing.
    void showTab(const QString& label) {
        for (int i = 0; i < view->tabs()->count(); ++i)
            if (view->tabs()->tabText(i) == label)
                view->tabs()->setCurrentIndex(i);
    }
    // Returns the first match among the view's descendants, or null if there is none. The search
    // includes pages that are not the current tab, so a test can click a toggle without showing
    // its page first.
    template <typename T>
    T* find(const std::function<bool(T*)>& match) const {
        for (T* widget : view->findChildren<T*>())
            if (match(widget))
                return widget;
        return nullptr;
    }
    // A check box is known by its visible text. Combo boxes and sliders have no caption of their
    // own, so the helpers below use their accessible names.
    QCheckBox* toggle(const QString& label) const {
        return find<QCheckBox>([&](QCheckBox* w) { return w->text() == label; });
    }
    QComboBox* picker(const QString& label) const {
        return find<QComboBox>([&](QComboBox* w) { return w->accessibleName() == label; });
    }
    QSlider* slider(const QString& label) const {
        return find<QSlider>([&](QSlider* w) { return w->accessibleName() == label; });
    }
    // The placeholder identifies the field because, unlike its text, it stays the same while a
    // test types.
    QLineEdit* field(const QString& placeholder) const {
        return find<QLineEdit>([&](QLineEdit* w) { return w->placeholderText() == placeholder; });
    }
    // The value text beside a slider.
    QString sliderText(const QString& label) const {
        // The slider must exist, since its parent is read straight away.
        QWidget* row = slider(label)->parentWidget();
        const QList<QLabel*> labels = row->findChildren<QLabel*>();
        // Takes the last label in the row, which relies on the value text being added after any
        // caption.
        return labels.back()->text();
    }
    // Returns void because ASSERT_GE leaves the function with a plain return. A failure ends this
    // helper only, not the test that called it.
    void choose(const QString& pickerLabel, const QString& entry) const {
        QComboBox* box = picker(pickerLabel);
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex() alone does not send activated(), the signal QComboBox reserves for a
        // user's choice, so it is emitted here.
        emit box->activated(index);
    }
    // Both sizes are needed: 20 different keys with one of them written twice would give 21 writes
    // but only 20 distinct keys. The number has to change when a save gains or loses a key.
    bool savedOnceWithEveryKey() const {
        QStringList keys = defaults.written;
        keys.removeDuplicates();
        return defaults.synchronizations == 1 && defaults.written.size() == 21 && keys.size() == 21;
    }
};

QStringList entries(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

TEST(SettingsView, FixedWindowOfTabsWithSymbols) {
    Window window;
    EXPECT_EQ(window.view->size(), QSize(500, 400));
    EXPECT_EQ(window.view->minimumSize(), window.view->maximumSize());
    const std::pair<const char*, const char*> tabs[] = {
        {"General", "gear"},  {"Capture", "camera"}, {"Recording", "video"},
        {"Editor", "pencil"}, {"Storage", "folder"}, {"Hotkeys", "keyboard"}};
    // Asserted before the loop, which uses the same index for the table and for the tab widget.
    ASSERT_EQ(window.view->tabs()->count(), int(std::size(tabs)));
    QTabBar* bar = window.view->tabs()->tabBar();
    for (int i = 0; i < int(std::size(tabs)); ++i) {
        SCOPED_TRACE(tabs[i].first);
        EXPECT_EQ(window.view->tabs()->tabText(i), QLatin1String(tabs[i].first));
        // A tab that runs past the bar's edge would need scrolling to reach, and its rectangle
        // would then lie partly outside the bar.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << "every tab fits the window";
        // The symbol name is looked up on its own, because the icon check below shows only that
        // some icon is set, not which one.
        EXPECT_TRUE(Symbols::exists(QLatin1String(tabs[i].second)));
        EXPECT_FALSE(window.view->tabs()->tabIcon(i).isNull());
    }
}

TEST(SettingsView, OpeningAndClosingWritesNothing) {
    // 7 is not among the timer's choices, so a page that wrote its own selection back on opening
    // would change it.
    Window window([](UserDefaults& d) { d.setInteger(QStringLiteral("defaultTimerDelay"), 7); });
    for (int i = 0; i < window.view->tabs()->count(); ++i) {
        window.view->tabs()->setCurrentIndex(i);
        // Lets queued events run while the page is current, so that a delayed write would be
        // noticed too.
        QApplication::processEvents();
    }
    window.view->close();
    // Destroys the view while the settings and the store are still alive, so a write made during
    // its destruction would also be counted.
    window.view.reset();
    EXPECT_EQ(window.defaults.synchronizations, 0);
    EXPECT_TRUE(window.defaults.written.isEmpty());
    EXPECT_EQ(window.settings->defaultTimerDelay(), 7);
}

// Each toggle writes its new value and saves all settings once; clicking it back saves again.
TEST(SettingsView, EveryToggleSavesOnceWithAllKeys) {
    // Pairs a caption with a property name. That name is also the key in the file, which the last
    // check in the loop relies on.
    const std::pair<const char*, const char*> toggles[] = {
        {"Launch at Login", "launchAtLogin"},
        {"Show Dock Icon", "showDockIcon"},
        {"Play Capture Sound", "captureSound"},
        {"Show Cursor in Capture", "showCursorInCapture"},
        {"Auto-Open Editor After Capture", "autoOpenEditor"},
        {"System Audio", "defaultSystemAudio"},
        {"Microphone Audio", "defaultMicAudio"},
        {"Snap to Grid", "snapToGrid"},
    };
    Window window;
    for (const auto& [label, property] : toggles) {
        SCOPED_TRACE(label);
        QCheckBox* toggle = window.toggle(QString::fromLatin1(label));
        ASSERT_NE(toggle, nullptr);
        // The starting value is read and not assumed, so the test holds whether a toggle begins on
        // or off.
        const bool before = window.settings->property(property).toBool();
        EXPECT_EQ(toggle->isChecked(), before);
        // Drops the save made by the previous toggle, since all of them share one window.
        window.defaults.reset();
        toggle->click();
        EXPECT_EQ(window.settings->property(property).toBool(), !before);
        EXPECT_TRUE(window.savedOnceWithEveryKey());
        // A second store reads the file afresh, so this checks what reached the disk and not just
        // the value held in memory.
        EXPECT_EQ(UserDefaults(AppPaths::settingsFile()).object(QString::fromLatin1(property)),
                  QVariant(!before));
    }
}

TEST(SettingsView, PickersOfferTheirEntriesAndShowDefaults) {
    Window window;
    struct Case {
        const char* label;
        QStringList entries;
        const char* shown;
    };
    // The entries are compared in order, so moving one in a picker fails here as well as adding or
    // removing one. `shown` is the entry selected when nothing was seeded.
    const Case cases[] = {
        {"Default Timer Delay", {"None", "3 seconds", "5 seconds", "10 seconds"}, "None"},
        {"Default Resolution", {"Original", "1080P", "720P"}, "Original"},
        {"Frame Rate", {"15 fps", "24 fps", "30 fps", "60 fps"}, "30 fps"},
        {"Webcam Overlay Position",
         {"Top Left", "Top Right", "Bottom Left", "Bottom Right"},
         "Bottom Right"},
        {"Default Stroke Color", {"Red", "Blue", "Green", "Yellow", "White", "Black"}, "Red"},
        {"Default Font",
         {"Helvetica Neue", "SF Pro", "Menlo", "Monaco", "Arial", "Georgia"},
         "Helvetica Neue"},
        {"Auto-Cleanup",
         {"Never", "After 7 days", "After 14 days", "After 30 days", "After 60 days",
          "After 90 days"},
         "Never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QComboBox* box = window.picker(QString::fromLatin1(c.label));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(entries(box), c.entries);
        EXPECT_EQ(box->currentText(), QLatin1String(c.shown));
    }
    EXPECT_TRUE(window.toggle(QStringLiteral("System Audio"))->isChecked());
    EXPECT_FALSE(window.toggle(QStringLiteral("Microphone Audio"))->isChecked());
    EXPECT_TRUE(window.toggle(QStringLiteral("Snap to Grid"))->isChecked());
    // Sliders have no entries to list, so their starting values are read from the text beside
    // them.
    EXPECT_EQ(window.sliderText(QStringLiteral("Default Stroke Width")), QStringLiteral("3.0"));
    EXPECT_EQ(window.sliderText(QStringLiteral("Default Font Size")), QStringLiteral("16 pt"));
    EXPECT_EQ(window.sliderText(QStringLiteral("Grid Size")), QStringLiteral("10 px"));
    QLineEdit* prefix = window.field(QStringLiteral("Optional prefix"));
    ASSERT_NE(prefix, nullptr);
    EXPECT_TRUE(prefix->text().isEmpty());
    QLineEdit* naming = window.field(QStringLiteral("Template"));
    EXPECT_EQ(naming->text(), QStringLiteral("{date}_{time}_{type}_{counter}"));
    EXPECT_EQ(naming->cursorPosition(), 0) << "a long template shows its start";
    auto* storage = window.view->findChild<StorageSettingsTab*>();
    // With no folder chosen, the label shows a description of the default place instead of a path.
    EXPECT_EQ(storage->locationText()->text(), QStringLiteral("Default (Pictures/Lumeran)"));
    // isHidden reads the note's own flag. isVisible would be false in any case, because Storage is
    // not the current tab.
    EXPECT_TRUE(storage->cleanupNote()->isHidden());
}

// Choosing an entry stores its value and saves once; choosing the same entry again saves nothing.
TEST(SettingsView, PickersStoreTheirEntries) {
    struct Case {
        const char* picker;
        const char* entry;
        const char* property;
        QVariant stored;
    };
    // What is stored differs from what is shown: "720P" is kept as "720p", "Top Left" as
    // "topLeft", and "5 seconds" as the integer 5. The integers are given as qint64 so that the
    // variant has the type the property returns.
    const Case cases[] = {
        {"Default Timer Delay", "5 seconds", "defaultTimerDelay", QVariant(qint64(5))},
        {"Default Resolution", "720P", "defaultResolution", QStringLiteral("720p")},
        {"Frame Rate", "60 fps", "defaultFrameRate", QVariant(qint64(60))},
        {"Webcam Overlay Position", "Top Left", "defaultWebcamPosition", QStringLiteral("topLeft")},
        {"Default Stroke Color", "Yellow", "defaultStrokeColor", QStringLiteral("yellow")},
        {"Default Font", "Menlo", "defaultFontName", QStringLiteral("Menlo")},
        {"Auto-Cleanup", "After 90 days", "autoCleanupDays", QVariant(qint64(90))},
    };
    Window window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        window.defaults.reset();
        window.choose(QString::fromLatin1(c.picker), QString::fromLatin1(c.entry));
        EXPECT_EQ(window.settings->property(c.property), c.stored);
        EXPECT_TRUE(window.savedOnceWithEveryKey());
        // The second choice sends activated() again with the same entry. It must not cause a save,
        // so the count has to stay at zero.
        window.defaults.reset();
        window.choose(QString::fromLatin1(c.picker), QString::fromLatin1(c.entry));
        EXPECT_EQ(window.defaults.synchronizations, 0);
    }
}

// Stored values that no entry matches select nothing and stay until the user picks one.
TEST(SettingsView, ValuesOutsideTheChoicesSurviveAVisit) {
    // None of these fit their controls: the pickers have no entry for 7, 45 or purple, 3.3 lies
    // between the stroke steps 3.0 and 3.5, and -5 is below the grid slider's minimum of 5.
    Window window([](UserDefaults& d) {
        d.setInteger(QStringLiteral("defaultTimerDelay"), 7);
        d.setInteger(QStringLiteral("defaultFrameRate"), 45);
        d.setString(QStringLiteral("defaultStrokeColor"), QStringLiteral("purple"));
        d.setDouble(QStringLiteral("defaultStrokeWidth"), 3.3);
        d.setDouble(QStringLiteral("gridSize"), -5);
    });
    for (int i = 0; i < window.view->tabs()->count(); ++i)
        window.view->tabs()->setCurrentIndex(i);
    // An index of -1 is how QComboBox reports that nothing is selected.
    EXPECT_EQ(window.picker(QStringLiteral("Default Timer Delay"))->currentIndex(), -1);
    EXPECT_EQ(window.picker(QStringLiteral("Frame Rate"))->currentIndex(), -1);
    EXPECT_EQ(window.picker(QStringLiteral("Default Stroke Color"))->currentIndex(), -1);
    // The text shows the stored number. A slider can only stand on one of its steps, so text taken
    // from its position could not read 3.3 or -5.
    EXPECT_EQ(window.sliderText(QStringLiteral("Default Stroke Width")), QStringLiteral("3.3"));
    EXPECT_EQ(window.sliderText(QStringLiteral("Grid Size")), QStringLiteral("-5 px"));
    EXPECT_EQ(window.settings->defaultTimerDelay(), 7);
    EXPECT_EQ(window.settings->defaultFrameRate(), 45);
    // Compared exactly, because a visit must not round the value to a step.
    EXPECT_EQ(window.settings->defaultStrokeWidth(), 3.3);
    EXPECT_EQ(window.settings->gridSize(), -5.0);
    EXPECT_EQ(window.defaults.synchronizations, 0);

    // A real choice replaces the odd value and triggers one full save.
    window.choose(QStringLiteral("Default Timer Delay"), QStringLiteral("None"));
    EXPECT_EQ(window.settings->defaultTimerDelay(), 0);
    EXPECT_TRUE(window.savedOnceWithEveryKey());
}

// Every position of a slider stores a value on its step, and its text follows.
TEST(SettingsView, SlidersStoreOnlyTheirSteps) {
    struct Case {
        const char* label;
        const char* property;
        double minimum, maximum, step;
        // Builds the expected text without calling SettingsText, so a mistake there cannot hide by
        // appearing on both sides.
        QString (*text)(double);
        const char* sample; // the text one step above the default
    };
    // One step above the defaults gives 3.0 + 0.5 = 3.5, 16 + 1 = 17 and 10 + 5 = 15, the samples
    // in the last column.
    const Case cases[] = {
        {"Default Stroke Width", "defaultStrokeWidth", 1, 20, 0.5,
         [](double v) { return QString::asprintf("%.1f", v); }, "3.5"},
        {"Default Font Size", "defaultFontSize", 8, 72, 1,
         [](double v) { return QString::number(qint64(v)) + " pt"; }, "17 pt"},
        {"Grid Size", "gridSize", 5, 50, 5,
         [](double v) { return QString::number(qint64(v)) + " px"; }, "15 px"},
    };
    Window window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QSlider* slider = window.slider(QString::fromLatin1(c.label));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->width(), 200);
        window.defaults.reset();
        // triggerAction moves the slider by its own single step, so this also checks that one such
        // step equals one step of the value.
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(window.sliderText(QString::fromLatin1(c.label)), QLatin1String(c.sample));
        EXPECT_EQ(window.defaults.synchronizations, 1);

        QList<double> stored;
        // Slider positions are integers, so each must stand for one step of the value. The stroke
        // width needs (20 - 1) / 0.5 = 38 steps, or 39 positions, and the grid size (50 - 5) / 5 =
        // 9 steps, or 10 positions.
        for (int position = slider->minimum(); position <= slider->maximum(); ++position) {
            slider->setValue(position);
            stored << window.settings->property(c.property).toDouble();
            // Compares the text with the value just read from the settings, so the label and the
            // stored number cannot drift apart.
            EXPECT_EQ(window.sliderText(QString::fromLatin1(c.label)), c.text(stored.back()));
        }
        EXPECT_EQ(stored.front(), c.minimum);
        EXPECT_EQ(stored.back(), c.maximum);
        // Exact comparison works here because whole numbers and halves have exact binary forms. A
        // step such as 0.1 would not allow it.
        for (int i = 1; i < stored.size(); ++i)
            EXPECT_EQ(stored[i] - stored[i - 1], c.step);
    }
}

TEST(SettingsView, SnapToGridShowsAndHidesTheGridSize) {
    // 25 differs from the default of 10, so finding it again at the end shows that hiding the row
    // does not reset the size.
    Window window([](UserDefaults& d) { d.setDouble(QStringLiteral("gridSize"), 25); });
    // isVisible also depends on the parents, so the row can count as visible only while its tab is
    // the current one.
    window.showTab(QStringLiteral("Editor"));
    auto* editor = window.view->findChild<EditorSettingsTab*>();
    EXPECT_TRUE(editor->gridSizeRow()->isVisible());
    window.toggle(QStringLiteral("Snap to Grid"))->click();
    EXPECT_EQ(window.defaults.synchronizations, 1);
    EXPECT_FALSE(editor->gridSizeRow()->isVisible());
    window.toggle(QStringLiteral("Snap to Grid"))->click();
    EXPECT_TRUE(editor->gridSizeRow()->isVisible());
    EXPECT_EQ(window.sliderText(QStringLiteral("Grid Size")), QStringLiteral("25 px"));
    EXPECT_EQ(window.settings->gridSize(), 25.0);
}

TEST(SettingsView, CleanupNoteFollowsTheCleanupAge) {
    // A null text means that the note must be hidden, which covers zero and negative ages. 45 is
    // not an entry in the picker but still gets a note, so the text follows the number and not the
    // selected entry.
    const std::pair<qint64, const char*> cases[] = {
        {30, "Captures older than 30 days will be automatically removed."},
        {1, "Captures older than 1 days will be automatically removed."},
        {45, "Captures older than 45 days will be automatically removed."},
        {0, nullptr},
        {-3, nullptr},
    };
    Window window;
    // The page has to be current, because the checks below use isVisible.
    window.showTab(QStringLiteral("Storage"));
    auto* storage = window.view->findChild<StorageSettingsTab*>();
    for (const auto& [days, note] : cases) {
        SCOPED_TRACE(days);
        // Sets the age on the settings object and not through the picker, so the note has to react
        // to the setting's own change.
        window.settings->setAutoCleanupDays(days);
        EXPECT_EQ(storage->cleanupNote()->isVisible(), note != nullptr);
        if (note) {
            EXPECT_EQ(storage->cleanupNote()->text(), QLatin1String(note));
        }
    }
    window.choose(QStringLiteral("Auto-Cleanup"), QStringLiteral("After 30 days"));
    EXPECT_TRUE(storage->cleanupNote()->isVisible());
    // Choosing 30 days above has already saved once; without this reset the count below would
    // include it.
    window.defaults.reset();
    window.choose(QStringLiteral("Auto-Cleanup"), QStringLiteral("Never"));
    EXPECT_EQ(window.settings->autoCleanupDays(), 0);
    EXPECT_EQ(window.defaults.synchronizations, 1);
    EXPECT_FALSE(storage->cleanupNote()->isVisible());
}

TEST(SettingsView, TypingSavesOncePerKeystroke) {
    Window window;
    window.showTab(QStringLiteral("Storage"));
    QLineEdit* prefix = window.field(QStringLiteral("Optional prefix"));
    // keyClicks sends one key after another, so three letters make three changes of text and three
    // saves.
    QTest::keyClicks(prefix, QStringLiteral("abc"));
    EXPECT_EQ(window.defaults.synchronizations, 3);
    EXPECT_EQ(window.settings->filePrefix(), QStringLiteral("abc"));

    window.defaults.reset();
    QLineEdit* naming = window.field(QStringLiteral("Template"));
    // Selecting everything first lets a single Backspace clear the template in one change, which
    // is why one save is expected.
    naming->selectAll();
    QTest::keyClick(naming, Qt::Key_Backspace);
    EXPECT_EQ(window.settings->fileNamingTemplate(), QString(""));
    EXPECT_EQ(window.defaults.synchronizations, 1);
    // Reads the file through a new store, so the cleared template must have been written out and
    // not merely held in memory.
    EXPECT_EQ(UserDefaults(AppPaths::settingsFile()).stringForKey("fileNamingTemplate"),
              QString(""));
}

// The folder chooser is the real dialog; the test answers it as a user would.
TEST(SettingsView, ChoosingASaveFolder) {
    // One folder lies inside the home folder and one outside, because the location text shortens
    // only the first.
    const QString home = QDir::homePath();
    const QString inside = home + QStringLiteral("/Shots");
    const QString outside = QDir::tempPath() + QStringLiteral("/Elsewhere");
    // Both folders must exist before the dialog is asked to select them.
    ASSERT_TRUE(QDir().mkpath(inside));
    ASSERT_TRUE(QDir().mkpath(outside));
    Window window;
    window.showTab(QStringLiteral("Storage"));
    auto* storage = window.view->findChild<StorageSettingsTab*>();

    // Has to be called before chooseSaveDirectory(), which does not return until the dialog is
    // closed. The zero timer waits in the queue and fires once the dialog's event loop runs. The
    // action is copied into the timer's function because `answer` has returned by then.
    auto answer = [](const std::function<void(QFileDialog*)>& action) {
        QTimer::singleShot(0, [action] {
            // The cast gives null when the active modal widget is missing or is something other
            // than a file dialog, and the assertion then stops before using it.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Select"));
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a folder for saving captures"));
            action(dialog);
        });
    };

    // Cancelling must leave the directory unset and save nothing.
    answer([](QFileDialog* dialog) { dialog->reject(); });
    storage->chooseSaveDirectory();
    EXPECT_EQ(window.defaults.synchronizations, 0);
    EXPECT_TRUE(window.settings->captureDirectory().isEmpty());

    // Pairs the chosen folder with the text expected for it: the path under home starts with "~",
    // the other is shown in full.
    const std::pair<QString, QString> folders[] = {{inside, QStringLiteral("~/Shots")},
                                                   {outside, outside}};
    for (const auto& [folder, shown] : folders) {
        SCOPED_TRACE(folder.toStdString());
        window.defaults.reset();
        answer([folder](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            // QFileDialog overrides accept() as protected, so it is called through QDialog, where
            // it is public. The call is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        });
        storage->chooseSaveDirectory();
        // The setting keeps the full path; only the label uses the short form.
        EXPECT_EQ(window.settings->captureDirectory(), folder);
        EXPECT_TRUE(window.savedOnceWithEveryKey());
        EXPECT_EQ(storage->locationText()->text(), shown);
    }
}

// The location gives up its middle only when its row is too narrow for the whole path.
TEST(SettingsView, SaveLocationKeepsBothEndsWhenTooNarrow) {
    Window window([](UserDefaults& d) {
        d.setString(QStringLiteral("captureDirectory"),
                    QStringLiteral("/Volumes/Data/a/very/long/path/of/folders/to/Shots"));
    });
    window.showTab(QStringLiteral("Storage"));
    ElidedLabel* location = window.view->findChild<StorageSettingsTab*>()->locationText();
    // The list is built before the loop starts, so location->text() still gives the seeded path
    // although the first pass replaces the label's text.
    for (const QString& text : {QStringLiteral("Default (Pictures/Lumeran)"), location->text()}) {
        SCOPED_TRACE(text.toStdString());
        location->setText(text);
        // At its size hint the label has room for the full text, so nothing may be cut.
        location->resize(location->sizeHint());
        EXPECT_EQ(location->shownText(), text);
        // Half the width forces a cut. Fewer characters with the same first and last one mean that
        // the middle was given up and not an end.
        location->resize(location->sizeHint().width() / 2, location->height());
        const QString shown = location->shownText();
        EXPECT_LT(shown.size(), text.size());
        EXPECT_EQ(shown.front(), text.front());
        EXPECT_EQ(shown.back(), text.back());
    }
}

TEST(SettingsView, HotkeysTabListsTheFixedShortcuts) {
    Window window;
    window.showTab(QStringLiteral("Hotkeys"));
    auto* tab = window.view->findChild<HotkeySettingsTab*>();
    ASSERT_NE(tab, nullptr);
    // The chips must come in the order of the table below, since both are read with the same
    // index.
    const QList<KeyChip*> chips = tab->findChildren<KeyChip*>();
    const std::pair<const char*, const char*> rows[] = {
        {"Region Screenshot", "Ctrl+Shift+5"}, {"Full Screen Screenshot", "Ctrl+Shift+6"},
        {"Window Screenshot", "Ctrl+Shift+7"}, {"Start/Stop Recording", "Ctrl+Shift+8"},
        {"Open Library", "Ctrl+Shift+O"},
    };
    ASSERT_EQ(chips.size(), int(std::size(rows)));
    for (int i = 0; i < chips.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(chips[i]->text(), QLatin1String(rows[i].second));
        // The action's name is the first label in the chip's row, so it has to be added before any
        // other label there.
        const QLabel* action = chips[i]->parentWidget()->findChildren<QLabel*>().front();
        EXPECT_EQ(action->text(), QLatin1String(rows[i].first));
    }
    // Collects the text of every label in the tab, not only those at the bottom; the check below
    // just needs one of them to match.
    const QStringList footers = [&] {
        QStringList texts;
        for (QLabel* label : tab->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(footers.contains(
        QStringLiteral("Custom hotkey rebinding will be available in a future update.")));
    EXPECT_TRUE(tab->findChildren<QAbstractButton*>().isEmpty()) << "nothing changes a binding";
    EXPECT_EQ(window.defaults.synchronizations, 0);
}
