/*
 * Checks how settings travel between the JSON file, the UserDefaults store over it and the
 * AppSettings object. Building the object loads the values, with a default where a stored one is
 * absent or does not fit; setters then change memory and send signals, and save() writes to the
 * store's file. One table of defaults serves as the list of expected values, of property names and
 * of keys in the saved file. Several tests use the same settings path, and the first expects no
 * file there, so each test needs a clean configuration directory.
 */
#include "Models/AppSettings.h"

#include "Platform/UserDefaults.h"
#include "Services/Storage/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Reads the file straight from disk rather than through UserDefaults, so the checks see what was
// really written. A missing or unparsable file gives an empty object, which the size checks then
// report.
QJsonObject savedFile() {
    QFile file(AppPaths::settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The default of each setting, in its property's own type.
const std::pair<const char*, QVariant> defaultsTable[] = {
    {"launchAtLogin", false},
    {"showDockIcon", true},
    {"captureSound", true},
    {"showCursorInCapture", true},
    {"autoOpenEditor", true},
    {"defaultTimerDelay", QVariant(qint64(0))},
    {"defaultResolution", QStringLiteral("original")},
    {"defaultFrameRate", QVariant(qint64(30))},
    {"defaultSystemAudio", true},
    {"defaultMicAudio", false},
    {"defaultWebcamPosition", QStringLiteral("bottomRight")},
    {"defaultStrokeColor", QStringLiteral("red")},
    {"defaultStrokeWidth", 3.0},
    {"defaultFontName", QStringLiteral("Helvetica Neue")},
    {"defaultFontSize", 16.0},
    {"snapToGrid", true},
    {"gridSize", 10.0},
    {"captureDirectory", QString("")},
    {"fileNamingTemplate", QStringLiteral("{date}_{time}_{type}_{counter}")},
    {"filePrefix", QString("")},
    {"autoCleanupDays", QVariant(qint64(0))},
};

} // namespace

TEST(AppSettings, EmptyStoreGivesDefaultsAndSaveWritesEveryKeyTyped) {
    UserDefaults absent(AppPaths::settingsFile());
    AppSettings fromNoFile(absent);
    EXPECT_FALSE(QFile::exists(AppPaths::settingsFile())) << "loading writes nothing";

    // An empty file is an empty store too, not an unreadable one.
    QDir().mkpath(AppPaths::configDirectory());
    // Opening for writing creates the file with no content, and the temporary QFile closes it at
    // the end of the statement, before the store is built.
    QFile(AppPaths::settingsFile()).open(QIODevice::WriteOnly);
    UserDefaults empty(AppPaths::settingsFile());
    // The capture surrounds only the second load, so the empty output shows that a file of zero
    // length is not reported as unreadable.
    testing::internal::CaptureStderr();
    AppSettings fromEmptyFile(empty);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    for (AppSettings* settings : {&fromNoFile, &fromEmptyFile}) {
        for (const auto& [key, value] : defaultsTable) {
            SCOPED_TRACE(key);
            // The property is looked up by name, and an unknown name yields an invalid QVariant,
            // so a renamed property fails here too.
            EXPECT_EQ(settings->property(key), value);
        }
    }

    AppSettings& settings = fromEmptyFile;
    settings.save();
    // The exact list also proves that saving leaves no temporary file beside the settings.
    EXPECT_EQ(QDir(AppPaths::configDirectory()).entryList(QDir::Files),
              QStringList{QStringLiteral("Lumeran.json")});
    const QJsonObject file = savedFile();
    EXPECT_EQ(file.size(), int(std::size(defaultsTable)));
    // Each saved entry is an object whose key names the value's type. The index comes from the
    // default's own type: defaultFrameRate holds a qint64, so kind is 1 and the entry needs
    // "integer", while 3.0 for defaultStrokeWidth gives kind 2 and "real".
    const QString tagOf[] = {QStringLiteral("bool"), QStringLiteral("integer"),
                             QStringLiteral("real"), QStringLiteral("string")};
    for (const auto& [key, value] : defaultsTable) {
        SCOPED_TRACE(key);
        // A missing key turns into an empty object, so the tag check fails for it as well.
        const QJsonObject entry = file.value(QLatin1String(key)).toObject();
        const int kind = value.typeId() == QMetaType::Bool       ? 0
                         : value.typeId() == QMetaType::LongLong ? 1
                         : value.typeId() == QMetaType::Double   ? 2
                                                                 : 3;
        EXPECT_TRUE(entry.contains(tagOf[kind]));
    }
}

// Each row stores one value (or removes the key) and names what the setting must load.
TEST(AppSettings, LoadRules) {
    struct Case {
        const char* name;
        const char* key;
        std::function<void(UserDefaults&, const QString&)> store;
        QVariant expected;
    };
    // These helpers return a closure that stores v once the row's key is known. The inner lambda
    // captures v by value because the parameter is gone by the time the row runs.
    auto flag = [](bool v) { return [v](UserDefaults& d, const QString& k) { d.setBool(k, v); }; };
    auto integer = [](qint64 v) {
        return [v](UserDefaults& d, const QString& k) { d.setInteger(k, v); };
    };
    auto real = [](double v) {
        return [v](UserDefaults& d, const QString& k) { d.setDouble(k, v); };
    };
    auto text = [](const char* v) {
        return [v](UserDefaults& d, const QString& k) { d.setString(k, QString::fromUtf8(v)); };
    };
    auto absent = [](UserDefaults& d, const QString& k) { d.remove(k); };
    // Conversion differs from setting to setting. Text "5" is accepted for the timer delay, but
    // text "4" leaves the stroke width at its default 3.0; "yes" turns launchAtLogin on, while
    // "no" leaves showDockIcon at its default true. The cleanup days cut 7.9 down to 7, and 1e30,
    // which does not fit a 64-bit integer, falls back to 30. Negative or unknown values such as -5
    // and "4k" load unchanged, so nothing here checks their range.
    const Case cases[] = {
        {"dock icon off", "showDockIcon", flag(false), false},
        {"dock icon absent", "showDockIcon", absent, true},
        {"dock icon text", "showDockIcon", text("no"), true},
        {"dock icon integer 0", "showDockIcon", integer(0), false},
        {"dock icon integer 2", "showDockIcon", integer(2), true},
        {"frame rate 45", "defaultFrameRate", integer(45), QVariant(qint64(45))},
        {"frame rate text", "defaultFrameRate", text("fast"), QVariant(qint64(30))},
        {"frame rate 30.5", "defaultFrameRate", real(30.5), QVariant(qint64(30))},
        {"frame rate 60.0", "defaultFrameRate", real(60.0), QVariant(qint64(60))},
        {"frame rate 1e30", "defaultFrameRate", real(1e30), QVariant(qint64(30))},
        {"empty template", "fileNamingTemplate", text(""), QString("")},
        {"template absent", "fileNamingTemplate", absent,
         QStringLiteral("{date}_{time}_{type}_{counter}")},
        {"template flag", "fileNamingTemplate", flag(true),
         QStringLiteral("{date}_{time}_{type}_{counter}")},
        {"stroke width text", "defaultStrokeWidth", text("4"), 3.0},
        {"font size integer", "defaultFontSize", integer(20), 20.0},
        {"grid size negative", "gridSize", real(-5), -5.0},
        {"cleanup 7", "autoCleanupDays", integer(7), QVariant(qint64(7))},
        {"cleanup 7.9", "autoCleanupDays", real(7.9), QVariant(qint64(7))},
        {"timer text", "defaultTimerDelay", text("5"), QVariant(qint64(5))},
        {"launch at login text", "launchAtLogin", text("yes"), true},
        {"mic absent", "defaultMicAudio", absent, false},
        {"resolution unknown", "defaultResolution", text("4k"), QStringLiteral("4k")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own store without a file path, so no row sees another's value. The
        // value goes in before the settings object is built, because that is when it is loaded.
        UserDefaults defaults;
        c.store(defaults, QString::fromLatin1(c.key));
        AppSettings settings(defaults);
        const QVariant loaded = settings.property(c.key);
        EXPECT_EQ(loaded, c.expected);
    }
}

TEST(AppSettings, SettersNotifyOnlyTheChangedPropertyAndOnlyOnChange) {
    UserDefaults defaults;
    AppSettings settings(defaults);
    const QMetaObject* meta = settings.metaObject();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Starting at the property offset skips the properties inherited from QObject. The spy at
    // index i therefore belongs to the property at offset + i.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        spies.push_back(std::make_unique<QSignalSpy>(&settings, meta->property(i).notifySignal()));
    // Returns the names of the properties that signalled since the last call and clears every spy,
    // so each check covers only the setters just before it.
    auto notified = [&] {
        QStringList names;
        for (int i = 0; i < int(spies.size()); ++i)
            if (spies[i]->count() > 0)
                names << QString::fromLatin1(meta->property(meta->propertyOffset() + i).name());
        for (auto& spy : spies)
            spy->clear();
        return names;
    };

    // Writing the default over itself must stay silent, which requires the setters to compare
    // before they signal.
    for (const auto& [key, value] : defaultsTable) {
        SCOPED_TRACE(key);
        settings.setProperty(key, value);
        EXPECT_EQ(notified(), QStringList());
    }
    settings.setCaptureSound(false);
    EXPECT_EQ(notified(), QStringList{QStringLiteral("captureSound")});
    settings.setGridSize(10.0);
    EXPECT_EQ(notified(), QStringList());
    settings.setGridSize(std::nan(""));
    settings.setGridSize(std::nan(""));
    // Index 16 is gridSize counted in declaration order, so inserting a property before it shifts
    // this number. The count has to be read before notified() clears the spies.
    EXPECT_EQ(spies[16]->count(), 2) << "a NaN never equals the value it replaces";
    EXPECT_EQ(notified(), QStringList{QStringLiteral("gridSize")});
}

TEST(AppSettings, OnlySaveReachesTheStore) {
    {
        // The block destroys the first store and settings before the file is read again, so the
        // second pair can only learn values from disk.
        UserDefaults defaults(AppPaths::settingsFile());
        AppSettings settings(defaults);
        settings.setFilePrefix(QStringLiteral("shot-"));
        settings.save();
        // This change comes after the save, so finding it in the file would mean that a setter or
        // a destructor writes too.
        settings.setFilePrefix(QStringLiteral("unsaved-"));
    }
    UserDefaults defaults(AppPaths::settingsFile());
    AppSettings nextProcess(defaults);
    EXPECT_EQ(nextProcess.filePrefix(), QStringLiteral("shot-"));
}

TEST(AppSettings, SavedValuesLoadBackUnchanged) {
    {
        UserDefaults defaults(AppPaths::settingsFile());
        AppSettings settings(defaults);
        settings.setDefaultFrameRate(45);
        settings.setDefaultStrokeWidth(30.0);
        // JSON has no number for infinity, so this value comes back only if the store writes it in
        // some other form.
        settings.setGridSize(-std::numeric_limits<double>::infinity());
        settings.setCaptureDirectory(QStringLiteral("/home/a/Shots"));
        settings.setDefaultMicAudio(true);
        settings.save();
    }
    UserDefaults defaults(AppPaths::settingsFile());
    AppSettings settings(defaults);
    EXPECT_EQ(settings.defaultFrameRate(), 45);
    EXPECT_EQ(settings.defaultStrokeWidth(), 30.0);
    EXPECT_EQ(settings.gridSize(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(settings.captureDirectory(), QStringLiteral("/home/a/Shots"));
    EXPECT_TRUE(settings.defaultMicAudio());
}

TEST(AppSettings, FailedSavePrintsOneLine) {
    // A regular file stands where the store needs a directory, so nothing can be created below it
    // and the save has to fail.
    const QString blocker = QDir::tempPath() + QStringLiteral("/blocker");
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UserDefaults defaults(blocker + QStringLiteral("/Lumeran.json"));
    AppSettings settings(defaults);
    // Capturing starts after loading, so the single newline counted below comes from save() alone.
    testing::internal::CaptureStderr();
    settings.save();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("cannot save the settings"), std::string::npos) << output;
}

TEST(AppSettings, SharedIsOneInstanceOverTheSettingsFile) {
    AppSettings& first = AppSettings::shared();
    EXPECT_EQ(&first, &AppSettings::shared());
    first.setAutoCleanupDays(14);
    first.save();
    // A second store reads the file itself, which shows that the shared instance saved to the
    // standard path and not just to memory.
    UserDefaults defaults(AppPaths::settingsFile());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("autoCleanupDays")), 14);
}

TEST(AppSettings, UnreadableFileGivesDefaultsAndIsKept) {
    QDir().mkpath(AppPaths::configDirectory());
    // The text stops before its closing braces. It names captureSound as false, so getting true
    // below shows that nothing was salvaged from the broken part.
    const QByteArray broken = "{\"captureSound\": {\"bool\": false";
    {
        QFile file(AppPaths::settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    UserDefaults defaults(AppPaths::settingsFile());
    testing::internal::CaptureStderr();
    AppSettings settings(defaults);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_TRUE(settings.captureSound());

    // By the time the save returns, the damaged bytes sit unchanged under a new name beside a
    // complete settings file, so a user's broken file is not lost by overwriting it.
    settings.save();
    const QStringList aside =
        QDir(AppPaths::configDirectory()).entryList({QStringLiteral("Lumeran.json.unreadable-*")});
    // Must hold before front() is called, which needs a list that is not empty.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(AppPaths::configDirectory() + u'/' + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
    EXPECT_EQ(savedFile().size(), int(std::size(defaultsTable)));
}
