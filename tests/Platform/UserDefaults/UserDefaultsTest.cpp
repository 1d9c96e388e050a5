/*
 * Checks a settings store that keeps typed values in memory and writes them to a JSON file when
 * synchronize is called. Most tests set values through one instance, synchronize, and read the
 * file with a second instance, so that nothing left in memory can hide a loss. Others write the
 * file by hand first, to see how foreign entries and unreadable content are treated. The tests
 * that use the standard settings path share one location.
 */
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lumeran/Lumeran.json");
}

// Creates the folder first, since opening a QFile does not. The file is closed when the function
// returns, so the bytes are there for the next reader.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as empty, so comparisons with expected content fail instead of crashing.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every value comes back from the file with its own type and its exact value.
TEST(UserDefaults, ValuesSurviveTheFileWithTheirTypes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Pairs a setter call with the variant expected after reloading; its type counts as much as
    // its value. The key appears twice, in the table and inside the lambda, and the two must
    // match.
    struct Case {
        const char* key;
        std::function<void(UserDefaults&)> store;
        QVariant expected;
    };
    // The largest 64-bit integer, 9223372036854775807, has no exact double, so it would not
    // survive being passed through one. The real 30.0 must not come back as an integer, nor the
    // text "30" as a number.
    const Case cases[] = {
        {"flagOn", [](UserDefaults& d) { d.setBool("flagOn", true); }, true},
        {"flagOff", [](UserDefaults& d) { d.setBool("flagOff", false); }, false},
        {"integer", [](UserDefaults& d) { d.setInteger("integer", 45); }, QVariant(qint64(45))},
        {"maxInteger",
         [](UserDefaults& d) { d.setInteger("maxInteger", std::numeric_limits<qint64>::max()); },
         QVariant(std::numeric_limits<qint64>::max())},
        {"minInteger",
         [](UserDefaults& d) { d.setInteger("minInteger", std::numeric_limits<qint64>::min()); },
         QVariant(std::numeric_limits<qint64>::min())},
        {"wholeReal", [](UserDefaults& d) { d.setDouble("wholeReal", 30.0); }, QVariant(30.0)},
        {"tenth", [](UserDefaults& d) { d.setDouble("tenth", 0.1); }, QVariant(0.1)},
        {"infinity", [inf](UserDefaults& d) { d.setDouble("infinity", inf); }, QVariant(inf)},
        {"negInfinity", [inf](UserDefaults& d) { d.setDouble("negInfinity", -inf); },
         QVariant(-inf)},
        {"text", [](UserDefaults& d) { d.setString("text", QStringLiteral("Grüße \"x\"\n")); },
         QVariant(QStringLiteral("Grüße \"x\"\n"))},
        {"emptyText", [](UserDefaults& d) { d.setString("emptyText", QString()); },
         QVariant(QString(""))},
        {"numberText", [](UserDefaults& d) { d.setString("numberText", QStringLiteral("30")); },
         QVariant(QStringLiteral("30"))},
    };
    {
        UserDefaults defaults(settingsPath());
        for (const Case& c : cases)
            c.store(defaults);
        // Kept out of the table because NaN is not equal to itself, so the comparison there could
        // never succeed.
        defaults.setDouble("nan", nan);
        QString error;
        ASSERT_TRUE(defaults.synchronize(&error)) << error.toStdString();
    }
    // A new instance, which can know the values only from the file.
    UserDefaults reloaded(settingsPath());
    EXPECT_TRUE(reloaded.loadError().isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant value = reloaded.object(QString::fromLatin1(c.key));
        // Checked apart from the value, because QVariant compares numbers across types: an integer
        // 30 would equal a real 30.0.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        EXPECT_EQ(value, c.expected);
    }
    const QVariant notANumber = reloaded.object(QStringLiteral("nan"));
    EXPECT_EQ(notANumber.typeId(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(notANumber.toDouble()));
}

// What each typed reading makes of a value stored under another type, or of no value.
TEST(UserDefaults, ReadingsOfEachStoredType) {
    // Built without a path and never synchronized here, so this test concerns values in memory
    // only.
    UserDefaults defaults;
    defaults.setBool(QStringLiteral("true"), true);
    defaults.setInteger(QStringLiteral("seven"), 7);
    defaults.setInteger(QStringLiteral("zero"), 0);
    defaults.setDouble(QStringLiteral("real"), 30.9);
    defaults.setDouble(QStringLiteral("huge"), 1e300);
    defaults.setString(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults.setString(QStringLiteral("fortyFive"), QStringLiteral("45"));
    defaults.setString(QStringLiteral("word"), QStringLiteral("fast"));
    struct Case {
        const char* key;
        bool flag;
        qint64 integer;
        // nullopt means there is no text reading, which differs from an empty text.
        std::optional<QString> text;
    };
    // As an integer, 30.9 loses its fraction and becomes 30, while 1e300 lies far outside the
    // 64-bit range and gives 0. The text "45" reads as 45, "YES" is true but 0 as a number, and
    // "fast" is neither. A stored boolean reads as the integer 1 yet has no text.
    const Case cases[] = {
        {"absent", false, 0, std::nullopt},         {"true", true, 1, std::nullopt},
        {"seven", true, 7, QStringLiteral("7")},    {"zero", false, 0, QStringLiteral("0")},
        {"real", true, 30, QStringLiteral("30.9")}, {"huge", true, 0, QStringLiteral("1e+300")},
        {"yes", true, 0, QStringLiteral("YES")},    {"fortyFive", true, 45, QStringLiteral("45")},
        {"word", false, 0, QStringLiteral("fast")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(defaults.boolForKey(key), c.flag);
        EXPECT_EQ(defaults.integerForKey(key), c.integer);
        EXPECT_EQ(defaults.stringForKey(key), c.text);
    }
    EXPECT_FALSE(defaults.object(QStringLiteral("absent")).isValid());
}

TEST(UserDefaults, SettersChangeMemoryOnlyUntilSynchronized) {
    UserDefaults defaults(settingsPath());
    defaults.setInteger(QStringLiteral("a"), 1);
    // Depends on starting without a settings file; one left at this path would fail the check.
    EXPECT_FALSE(QFile::exists(settingsPath()));
    ASSERT_TRUE(defaults.synchronize());
    defaults.setInteger(QStringLiteral("a"), 2);
    // The temporary instance reads the file, which still holds 1, while the first instance already
    // holds 2.
    EXPECT_EQ(UserDefaults(settingsPath()).integerForKey(QStringLiteral("a")), 1);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(settingsPath()).integerForKey(QStringLiteral("a")), 2);
}

// Entries this version cannot read, and values of a shape it does not expect, read as absent
// but go back to the file as they were.
TEST(UserDefaults, KeepsEntriesItCannotRead) {
    // Three entries cannot be read, each for its own reason: "date" is not a known type, 1.5 is
    // not an integer, and a bare 3 names no type at all. The last entry is well formed and shows
    // that its neighbours do not spoil it.
    writeFile(settingsPath(), R"({"future": {"date": "2026-01-01"}, "odd": {"integer": 1.5},
                                  "plain": 3, "kept": {"bool": true}})");
    UserDefaults defaults(settingsPath());
    EXPECT_TRUE(defaults.loadError().isEmpty());
    for (const char* key : {"future", "odd", "plain"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(defaults.object(QString::fromLatin1(key)).isValid());
        // The key still counts as present although its value cannot be read; code that uses
        // contains must not expect a valid object.
        EXPECT_TRUE(defaults.contains(QString::fromLatin1(key)));
    }
    EXPECT_EQ(defaults.object(QStringLiteral("kept")), QVariant(true));
    // Gives the store something new to write, so the old entries must pass through a real rewrite.
    defaults.setString(QStringLiteral("new"), QStringLiteral("x"));
    ASSERT_TRUE(defaults.synchronize());
    const QByteArray written = readFile(settingsPath());
    // Looks at the raw text, because these entries would read as absent through UserDefaults
    // whether kept or lost.
    EXPECT_TRUE(written.contains("\"date\": \"2026-01-01\"")) << written.constData();
    EXPECT_TRUE(written.contains("\"integer\": 1.5")) << written.constData();
    EXPECT_TRUE(written.contains("\"plain\": 3")) << written.constData();
}

// A file that cannot be read is never written over: the first write moves it aside.
TEST(UserDefaults, UnreadableFileIsKeptAside) {
    const QByteArray broken = "{\"captureSound\": {\"bool\": fal";
    // The first content breaks off in the middle of a value. The second is valid JSON but an
    // array, not the object of keys the store needs.
    for (const QByteArray& content : {broken, QByteArray("[1, 2]")}) {
        SCOPED_TRACE(content.constData());
        // Clears what the round before left behind, or the count of set-aside files below would be
        // 2 in the second round.
        QDir(QFileInfo(settingsPath()).absolutePath()).removeRecursively();
        writeFile(settingsPath(), content);
        UserDefaults defaults(settingsPath());
        EXPECT_FALSE(defaults.loadError().isEmpty());
        // The key can be seen in the broken text, yet nothing is salvaged from a file that fails
        // to parse.
        EXPECT_FALSE(defaults.contains(QStringLiteral("captureSound")));
        EXPECT_EQ(readFile(settingsPath()), content) << "loading must not touch the file";

        defaults.setBool(QStringLiteral("captureSound"), false);
        ASSERT_TRUE(defaults.synchronize());
        const QDir folder(QFileInfo(settingsPath()).absolutePath());
        const QStringList aside = folder.entryList({QStringLiteral("Lumeran.json.unreadable-*")});
        // Asserted, not merely expected, because front() below needs a non-empty list.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(folder.filePath(aside.front())), content);
        // The new file takes the usual path and holds the value set after the failed load.
        EXPECT_EQ(UserDefaults(settingsPath()).object(QStringLiteral("captureSound")),
                  QVariant(false));
    }
}

TEST(UserDefaults, FailedWriteIsReportedAndLeavesNoFile) {
    // A regular file where the settings folder should be.
    const QString blocker = QDir::tempPath() + QStringLiteral("/not-a-folder");
    writeFile(blocker, "x");
    // The path runs through a regular file, so neither the folder nor the settings file can be
    // created.
    const QString path = blocker + QStringLiteral("/Lumeran.json");
    UserDefaults defaults(path);
    defaults.setBool(QStringLiteral("a"), true);
    QString error;
    EXPECT_FALSE(defaults.synchronize(&error));
    EXPECT_FALSE(error.isEmpty());
    // The failed write must not replace or damage what stood in the way.
    EXPECT_EQ(readFile(blocker), QByteArray("x"));
}
