/*
 * Holds the user's preferences as plain fields in memory and exposes each as a Qt property, so
 * that C++ callers and property bindings work on one set of values. Data runs from the user
 * defaults through loadFromDefaults() into the fields, out through the getters, in through the
 * setters, and back to the store through save(). The getters read the field alone, so what another
 * writer puts in the store after loading is not seen here and is overwritten by the next save().
 * The fields have no lock, so one thread should do all reading and writing.
 */
#pragma once

#include "Platform/UserDefaults.h"

#include <QObject>
#include <QString>

// The user's preferences, loaded once from the user defaults when the object is made and
// written back, all of them, by save(). Each setter notifies only when the value differs; a
// NaN never equals itself, so assigning one always notifies. Values are held as loaded: a frame
// rate the settings window does not offer, or a negative grid size, stays as it is.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showDockIcon READ showDockIcon WRITE setShowDockIcon NOTIFY showDockIconChanged)
    Q_PROPERTY(bool captureSound READ captureSound WRITE setCaptureSound NOTIFY captureSoundChanged)
    Q_PROPERTY(bool showCursorInCapture READ showCursorInCapture WRITE setShowCursorInCapture NOTIFY
                   showCursorInCaptureChanged)
    Q_PROPERTY(bool autoOpenEditor READ autoOpenEditor WRITE setAutoOpenEditor NOTIFY
                   autoOpenEditorChanged)
    Q_PROPERTY(qint64 defaultTimerDelay READ defaultTimerDelay WRITE setDefaultTimerDelay NOTIFY
                   defaultTimerDelayChanged)
    Q_PROPERTY(QString defaultResolution READ defaultResolution WRITE setDefaultResolution NOTIFY
                   defaultResolutionChanged)
    Q_PROPERTY(qint64 defaultFrameRate READ defaultFrameRate WRITE setDefaultFrameRate NOTIFY
                   defaultFrameRateChanged)
    Q_PROPERTY(bool defaultSystemAudio READ defaultSystemAudio WRITE setDefaultSystemAudio NOTIFY
                   defaultSystemAudioChanged)
    Q_PROPERTY(bool defaultMicAudio READ defaultMicAudio WRITE setDefaultMicAudio NOTIFY
                   defaultMicAudioChanged)
    Q_PROPERTY(QString defaultWebcamPosition READ defaultWebcamPosition WRITE
                   setDefaultWebcamPosition NOTIFY defaultWebcamPositionChanged)
    Q_PROPERTY(QString defaultStrokeColor READ defaultStrokeColor WRITE setDefaultStrokeColor NOTIFY
                   defaultStrokeColorChanged)
    Q_PROPERTY(double defaultStrokeWidth READ defaultStrokeWidth WRITE setDefaultStrokeWidth NOTIFY
                   defaultStrokeWidthChanged)
    Q_PROPERTY(QString defaultFontName READ defaultFontName WRITE setDefaultFontName NOTIFY
                   defaultFontNameChanged)
    Q_PROPERTY(double defaultFontSize READ defaultFontSize WRITE setDefaultFontSize NOTIFY
                   defaultFontSizeChanged)
    Q_PROPERTY(bool snapToGrid READ snapToGrid WRITE setSnapToGrid NOTIFY snapToGridChanged)
    Q_PROPERTY(double gridSize READ gridSize WRITE setGridSize NOTIFY gridSizeChanged)
    Q_PROPERTY(QString captureDirectory READ captureDirectory WRITE setCaptureDirectory NOTIFY
                   captureDirectoryChanged)
    Q_PROPERTY(QString fileNamingTemplate READ fileNamingTemplate WRITE setFileNamingTemplate NOTIFY
                   fileNamingTemplateChanged)
    Q_PROPERTY(QString filePrefix READ filePrefix WRITE setFilePrefix NOTIFY filePrefixChanged)
    Q_PROPERTY(qint64 autoCleanupDays READ autoCleanupDays WRITE setAutoCleanupDays NOTIFY
                   autoCleanupDaysChanged)

public:
    // The instance of the process, over the settings file; made on first use.
    static AppSettings& shared();

    // Loads every setting from `defaults`, which must outlive this object.
    explicit AppSettings(UserDefaults& defaults, QObject* parent = nullptr);

    // Returns the value in memory without asking the store or the system, so it tells what the
    // user chose, not what is in effect.
    bool launchAtLogin() const { return m_launchAtLogin; }
    // As with the other setters, assigning the value already held is silent. This is what ends the
    // round trip when a control and a property are bound both ways: the echo of a change finds an
    // equal value and stops there.
    void setLaunchAtLogin(bool value);
    bool showDockIcon() const { return m_showDockIcon; }
    void setShowDockIcon(bool value);
    bool captureSound() const { return m_captureSound; }
    void setCaptureSound(bool value);
    bool showCursorInCapture() const { return m_showCursorInCapture; }
    void setShowCursorInCapture(bool value);
    bool autoOpenEditor() const { return m_autoOpenEditor; }
    void setAutoOpenEditor(bool value);
    // Signed and handed out unchecked, so a negative number in the store reaches the caller, who
    // has to deal with it.
    qint64 defaultTimerDelay() const { return m_defaultTimerDelay; }
    void setDefaultTimerDelay(qint64 value);
    // Returned by value, so the caller's text stays as it was when a setter later replaces the
    // field. QString shares its data between copies, which keeps this cheap.
    QString defaultResolution() const { return m_defaultResolution; }
    void setDefaultResolution(const QString& value);
    // 64 bits wide, while RecordingConfiguration::frameRate is an int: code that passes the value
    // on narrows it and should check the range first.
    qint64 defaultFrameRate() const { return m_defaultFrameRate; }
    void setDefaultFrameRate(qint64 value);
    bool defaultSystemAudio() const { return m_defaultSystemAudio; }
    void setDefaultSystemAudio(bool value);
    bool defaultMicAudio() const { return m_defaultMicAudio; }
    void setDefaultMicAudio(bool value);
    QString defaultWebcamPosition() const { return m_defaultWebcamPosition; }
    void setDefaultWebcamPosition(const QString& value);
    // Held as text, so the type admits strings that name no colour; code that turns it into one
    // needs an answer for text that does not parse.
    QString defaultStrokeColor() const { return m_defaultStrokeColor; }
    void setDefaultStrokeColor(const QString& value);
    double defaultStrokeWidth() const { return m_defaultStrokeWidth; }
    void setDefaultStrokeWidth(double value);
    QString defaultFontName() const { return m_defaultFontName; }
    void setDefaultFontName(const QString& value);
    double defaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(double value);
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool value);
    // May be zero or negative, as loaded; code that divides by it or steps along a grid must test
    // it first.
    double gridSize() const { return m_gridSize; }
    void setGridSize(double value);
    // Plain text, returned without a look at the disk: the directory may be gone or not writable
    // by the time it is used.
    QString captureDirectory() const { return m_captureDirectory; }
    void setCaptureDirectory(const QString& value);
    QString fileNamingTemplate() const { return m_fileNamingTemplate; }
    void setFileNamingTemplate(const QString& value);
    QString filePrefix() const { return m_filePrefix; }
    void setFilePrefix(const QString& value);
    qint64 autoCleanupDays() const { return m_autoCleanupDays; }
    void setAutoCleanupDays(qint64 value);

    // Writes every setting to the user defaults under its property name and the file to disk
    // at once; a failed write prints one stderr line.
    void save();

signals:
    // These signals carry no value; a receiver calls the matching getter, for example gridSize()
    // after gridSizeChanged(). The field must therefore hold the new value before the signal goes
    // out, or the receiver reads the old one.
    void launchAtLoginChanged();
    void showDockIconChanged();
    void captureSoundChanged();
    void showCursorInCaptureChanged();
    void autoOpenEditorChanged();
    void defaultTimerDelayChanged();
    void defaultResolutionChanged();
    void defaultFrameRateChanged();
    void defaultSystemAudioChanged();
    void defaultMicAudioChanged();
    void defaultWebcamPositionChanged();
    void defaultStrokeColorChanged();
    void defaultStrokeWidthChanged();
    void defaultFontNameChanged();
    void defaultFontSizeChanged();
    void snapToGridChanged();
    void gridSizeChanged();
    void captureDirectoryChanged();
    void fileNamingTemplateChanged();
    void filePrefixChanged();
    void autoCleanupDaysChanged();

private:
    // Reads through m_defaults, so that reference must be bound first. It has to use the same keys
    // as save(), the property names: a key renamed on one side only would leave the stored value
    // unread.
    void loadFromDefaults();

    // Not owned. Being a reference it can be neither null nor pointed at another store later, and
    // save() writes through it, so the store must still be alive at the last save, not just during
    // loading.
    UserDefaults& m_defaults;
    // The braces here and below give false, zero or empty text until loading replaces them;
    // without them the bools and numbers would start indeterminate. They are not the place to
    // choose a preference's initial value. A new setting needs a field here, its property,
    // accessors and signal above, and handling in both loadFromDefaults() and save().
    bool m_launchAtLogin{};
    bool m_showDockIcon{};
    bool m_captureSound{};
    bool m_showCursorInCapture{};
    bool m_autoOpenEditor{};
    qint64 m_defaultTimerDelay{};
    QString m_defaultResolution{};
    qint64 m_defaultFrameRate{};
    bool m_defaultSystemAudio{};
    bool m_defaultMicAudio{};
    QString m_defaultWebcamPosition{};
    QString m_defaultStrokeColor{};
    double m_defaultStrokeWidth{};
    QString m_defaultFontName{};
    double m_defaultFontSize{};
    bool m_snapToGrid{};
    double m_gridSize{};
    QString m_captureDirectory{};
    QString m_fileNamingTemplate{};
    QString m_filePrefix{};
    qint64 m_autoCleanupDays{};
};
