/*
 * Keeps the application's preferences as observable properties and moves them between memory and a
 * key-value store backed by a settings file. One table gives each preference its key, load rule
 * and default; construction, loading and saving all walk it and reach the fields by property name.
 * Construction applies the defaults and then loads what the store holds. The setters change only
 * the field and signal a real difference; new values are handed to the store when save() runs.
 */
#include "Models/AppSettings.h"

#include "Platform/Console.h"
#include "Services/Storage/AppPaths.h"

#include <QMetaProperty>

#include <cmath>

namespace {

// How a stored value is read back. Flag and integer reads take the store's own reading (false
// or 0 when absent); a text read takes any text; a typed read takes a value only when it
// converts exactly to the setting's type, and the default otherwise.
enum class LoadRule { Flag, Integer, Text, Typed };

// One row of the table. The key must spell a declared property: for any other name setProperty()
// would merely add a dynamic property, and no field would change.
struct Setting {
    const char* key; // also the property name
    // Flag and Integer do not consult the default while loading, so they suit only settings whose
    // default is false or 0. showDockIcon, which defaults to true, needs Typed.
    LoadRule rule;
    // Its type counts as much as its value, since typedRead() and save() switch on it. Whole
    // numbers must be qint64: a plain int has another type id, so a typed read would give the
    // default each time and save() would write text.
    QVariant defaultValue;
};

// In the order they are loaded and saved.
const Setting settingsTable[] = {
    {"launchAtLogin", LoadRule::Flag, QVariant(false)},
    {"showDockIcon", LoadRule::Typed, QVariant(true)},
    {"captureSound", LoadRule::Typed, QVariant(true)},
    {"showCursorInCapture", LoadRule::Typed, QVariant(true)},
    {"autoOpenEditor", LoadRule::Typed, QVariant(true)},
    {"defaultTimerDelay", LoadRule::Integer, QVariant::fromValue<qint64>(0)},
    {"defaultResolution", LoadRule::Text, QVariant(QStringLiteral("original"))},
    {"defaultFrameRate", LoadRule::Typed, QVariant::fromValue<qint64>(30)},
    {"defaultSystemAudio", LoadRule::Typed, QVariant(true)},
    {"defaultMicAudio", LoadRule::Flag, QVariant(false)},
    {"defaultWebcamPosition", LoadRule::Text, QVariant(QStringLiteral("bottomRight"))},
    {"defaultStrokeColor", LoadRule::Text, QVariant(QStringLiteral("red"))},
    {"defaultStrokeWidth", LoadRule::Typed, QVariant(3.0)},
    {"defaultFontName", LoadRule::Text, QVariant(QStringLiteral("Helvetica Neue"))},
    {"defaultFontSize", LoadRule::Typed, QVariant(16.0)},
    {"snapToGrid", LoadRule::Typed, QVariant(true)},
    {"gridSize", LoadRule::Typed, QVariant(10.0)},
    {"captureDirectory", LoadRule::Text, QVariant(QString())},
    {"fileNamingTemplate", LoadRule::Text,
     QVariant(QStringLiteral("{date}_{time}_{type}_{counter}"))},
    {"filePrefix", LoadRule::Text, QVariant(QString())},
    {"autoCleanupDays", LoadRule::Integer, QVariant::fromValue<qint64>(0)},
};

// Takes a boolean, or a number that is exactly 0 or 1. Anything else, such as 2, 0.5, the text
// "true" or an invalid variant, gives none, and typedRead() then uses the default.
std::optional<bool> exactFlag(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        if (value.toDouble() == 0)
            return false;
        if (value.toDouble() == 1)
            return true;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> exactInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double real = value.toDouble();
        // The range is written negated so that NaN, for which both comparisons are false, is
        // refused too. The cast below is defined only within this range. 60.0 passes and gives 60;
        // 29.97 fails the trunc test.
        if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0) ||
            std::trunc(real) != real)
            return std::nullopt;
        return static_cast<qint64>(real);
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> exactReal(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong: {
        const qint64 integer = value.toLongLong();
        // The integer makes the trip to double and back and must return unchanged: 2^53 + 1 rounds
        // to 2^53 and is refused. The largest qint64 rounds up to 2^63, which is why the bound is
        // tested before casting back.
        const double real = static_cast<double>(integer);
        // Only integers that a double holds exactly; 2^63 itself is outside qint64.
        if (real >= 9223372036854775808.0 || static_cast<qint64>(real) != integer)
            return std::nullopt;
        return real;
    }
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

QVariant typedRead(const QVariant& stored, const QVariant& defaultValue) {
    switch (defaultValue.typeId()) {
    case QMetaType::Bool:
        // The condition asks whether there is a value, not what it is, so a stored false is
        // returned and does not fall through to a default of true.
        if (const auto flag = exactFlag(stored))
            return *flag;
        break;
    case QMetaType::LongLong:
        if (const auto integer = exactInteger(stored))
            return QVariant::fromValue<qint64>(*integer);
        break;
    case QMetaType::Double:
        if (const auto real = exactReal(stored))
            return *real;
        break;
    default:
        break;
    }
    return defaultValue;
}

// The field is set before the signal goes out, so a slot that reads the property sees the new
// value. An equal value returns early, which also ends the loop when an observer writes the same
// value back.
template <typename T>
void assign(T& field, const T& value, AppSettings* settings, void (AppSettings::*changed)()) {
    if (field == value)
        return;
    field = value;
    emit(settings->*changed)();
}

} // namespace

// The store is created first because the settings object is constructed on it. Both are made at
// the first call and never deleted, so they stay usable while other statics are destroyed at exit.
// settingsTable is filled during static initialisation, so initialisers of other source files must
// not call this.
AppSettings& AppSettings::shared() {
    static UserDefaults* defaults = new UserDefaults(AppPaths::settingsFile());
    static AppSettings* settings = new AppSettings(*defaults);
    return *settings;
}

AppSettings::AppSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults) {
    // A load error is reported but does not stop construction, which goes on with whatever the
    // store returns.
    if (!defaults.loadError().isEmpty())
        Console::warn(QStringLiteral("Lumeran: cannot read the settings file %1 (%2); using the "
                                     "defaults, and the file is kept aside at the next save")
                          .arg(defaults.filePath(), defaults.loadError()));
    // No one observes yet, so these assignments notify nobody.
    for (const Setting& setting : settingsTable)
        setProperty(setting.key, setting.defaultValue);
    // Must follow the loop above, which would otherwise overwrite the loaded values with the
    // defaults.
    loadFromDefaults();
}

// This setter and those below store what they are given, with no check of range or spelling: a
// grid size of 0 or an unknown colour name is kept as it stands.
void AppSettings::setLaunchAtLogin(bool value) {
    assign(m_launchAtLogin, value, this, &AppSettings::launchAtLoginChanged);
}

void AppSettings::setShowDockIcon(bool value) {
    assign(m_showDockIcon, value, this, &AppSettings::showDockIconChanged);
}

void AppSettings::setCaptureSound(bool value) {
    assign(m_captureSound, value, this, &AppSettings::captureSoundChanged);
}

void AppSettings::setShowCursorInCapture(bool value) {
    assign(m_showCursorInCapture, value, this, &AppSettings::showCursorInCaptureChanged);
}

void AppSettings::setAutoOpenEditor(bool value) {
    assign(m_autoOpenEditor, value, this, &AppSettings::autoOpenEditorChanged);
}

void AppSettings::setDefaultTimerDelay(qint64 value) {
    assign(m_defaultTimerDelay, value, this, &AppSettings::defaultTimerDelayChanged);
}

void AppSettings::setDefaultResolution(const QString& value) {
    assign(m_defaultResolution, value, this, &AppSettings::defaultResolutionChanged);
}

void AppSettings::setDefaultFrameRate(qint64 value) {
    assign(m_defaultFrameRate, value, this, &AppSettings::defaultFrameRateChanged);
}

void AppSettings::setDefaultSystemAudio(bool value) {
    assign(m_defaultSystemAudio, value, this, &AppSettings::defaultSystemAudioChanged);
}

void AppSettings::setDefaultMicAudio(bool value) {
    assign(m_defaultMicAudio, value, this, &AppSettings::defaultMicAudioChanged);
}

void AppSettings::setDefaultWebcamPosition(const QString& value) {
    assign(m_defaultWebcamPosition, value, this, &AppSettings::defaultWebcamPositionChanged);
}

void AppSettings::setDefaultStrokeColor(const QString& value) {
    assign(m_defaultStrokeColor, value, this, &AppSettings::defaultStrokeColorChanged);
}

// Doubles are compared exactly, so a step from 3 to 3.0000001 counts as a change and is signalled.
void AppSettings::setDefaultStrokeWidth(double value) {
    assign(m_defaultStrokeWidth, value, this, &AppSettings::defaultStrokeWidthChanged);
}

void AppSettings::setDefaultFontName(const QString& value) {
    assign(m_defaultFontName, value, this, &AppSettings::defaultFontNameChanged);
}

void AppSettings::setDefaultFontSize(double value) {
    assign(m_defaultFontSize, value, this, &AppSettings::defaultFontSizeChanged);
}

void AppSettings::setSnapToGrid(bool value) {
    assign(m_snapToGrid, value, this, &AppSettings::snapToGridChanged);
}

void AppSettings::setGridSize(double value) {
    assign(m_gridSize, value, this, &AppSettings::gridSizeChanged);
}

void AppSettings::setCaptureDirectory(const QString& value) {
    assign(m_captureDirectory, value, this, &AppSettings::captureDirectoryChanged);
}

void AppSettings::setFileNamingTemplate(const QString& value) {
    assign(m_fileNamingTemplate, value, this, &AppSettings::fileNamingTemplateChanged);
}

void AppSettings::setFilePrefix(const QString& value) {
    assign(m_filePrefix, value, this, &AppSettings::filePrefixChanged);
}

void AppSettings::setAutoCleanupDays(qint64 value) {
    assign(m_autoCleanupDays, value, this, &AppSettings::autoCleanupDaysChanged);
}

// Reads each row by its rule and assigns the result by property name. Since every setting is
// assigned, a later call replaces changes that have not been saved.
void AppSettings::loadFromDefaults() {
    for (const Setting& setting : settingsTable) {
        const QString key = QString::fromLatin1(setting.key);
        QVariant value;
        switch (setting.rule) {
        case LoadRule::Flag:
            value = m_defaults.boolForKey(key);
            break;
        case LoadRule::Integer:
            value = QVariant::fromValue<qint64>(m_defaults.integerForKey(key));
            break;
        case LoadRule::Text:
            // The default stands in only when the store returns no text; an empty text that it
            // does return is kept.
            value = m_defaults.stringForKey(key).value_or(setting.defaultValue.toString());
            break;
        case LoadRule::Typed:
            value = typedRead(m_defaults.object(key), setting.defaultValue);
            break;
        }
        setProperty(setting.key, value);
    }
}

// Writes every setting, including those still at their default, so a setting saved once no longer
// follows a changed default in the table.
void AppSettings::save() {
    for (const Setting& setting : settingsTable) {
        const QString key = QString::fromLatin1(setting.key);
        const QVariant value = property(setting.key);
        // Chosen by the default's type, not by the load rule: launchAtLogin (Flag) and
        // showDockIcon (Typed) are both written with setBool().
        switch (setting.defaultValue.typeId()) {
        case QMetaType::Bool:
            m_defaults.setBool(key, value.toBool());
            break;
        case QMetaType::LongLong:
            m_defaults.setInteger(key, value.toLongLong());
            break;
        case QMetaType::Double:
            m_defaults.setDouble(key, value.toDouble());
            break;
        default:
            m_defaults.setString(key, value.toString());
            break;
        }
    }
    QString error;
    // Called once after all values are set, not once per setting. A failure is only logged: the
    // fields keep their values, and the caller gets no result to test.
    if (!m_defaults.synchronize(&error))
        Console::warn(QStringLiteral("Lumeran: cannot save the settings to %1: %2")
                          .arg(m_defaults.filePath(), error));
}
