/*
 * Exercises DesktopKeyMonitor and HotkeyManager on a live X display, with presses injected by
 * xdotool and a second X client that takes the focus or holds grabs. Results are read from the
 * lines printed for recognised shortcuts, which StdoutRecorder diverts into a file while the test
 * waits in the event loop. pressThenSettle closes a batch with a shortcut known to be recorded, so
 * a press that was ignored can be told from one that is still on its way.
 */
#include "Platform/KeyMonitor/DesktopKeyMonitor.h"
#include "Services/HotkeyManager.h"
#include "XClient.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

constexpr xcb_keycode_t key5 = 14, key6 = 15, key9 = 18, keyA = 38;
constexpr quint16 ctrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
constexpr quint16 numLock = XCB_MOD_MASK_2;
// Reserved for settling: its line is cut from the result, so a case that pressed it as its last
// shortcut could not be checked clearly.
const QString sentinel = QStringLiteral("ctrl+shift+8");
const QString sentinelLine = QStringLiteral("Lumeran: Triggered Start/Stop Recording\n");

// Sends stdout to a file that can be read while the test runs.
class StdoutRecorder {
public:
    StdoutRecorder() {
        m_file.open();
        // Text buffered earlier must leave before the descriptor is switched, or it would land in
        // the file.
        std::fflush(stdout);
        // Keeps the real stdout open under another descriptor so that the destructor can put it
        // back.
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutRecorder() {
        // Flushed while descriptor 1 still points at the file, so that text() below finds the last
        // output.
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        // Test failures were written here too: pass everything on.
        std::fputs(text().toUtf8().constData(), stdout);
    }
    // Opens the file a second time because m_file shares its offset with stdout after dup2;
    // seeking there would move the place where the next output is written. It does not flush, so
    // it returns only what has already been flushed.
    QString text() {
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// A text field that remembers the key presses that reached it.
class RecordingField : public QLineEdit {
public:
    int shortcutPresses = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // On X11 the native scan code is the key code, which stays 14 whatever symbol Shift
        // produces. Other modifiers are masked out of the comparison.
        if (event->nativeScanCode() == key5 &&
            (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
                (Qt::ControlModifier | Qt::ShiftModifier))
            ++shortcutPresses;
        QLineEdit::keyPressEvent(event);
    }
};

class HotkeyX11Test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(other.connected()); }

    // Presses the keys, then a shortcut that is always recorded, and returns what was printed
    // once that last one has arrived: everything before it has been handled by then.
    QString pressThenSettle(const QStringList& presses) {
        // Remembers where this batch starts, so that output from before it is left out.
        const qsizetype before = recorder.text().size();
        for (const QString& keys : presses)
            EXPECT_TRUE(XClient::xdotool({"key", keys})) << keys.toStdString();
        EXPECT_TRUE(XClient::xdotool({"key", sentinel}));
        // Waiting runs the event loop, which the monitor and the queued recording need in order to
        // make progress.
        EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.text().endsWith(sentinelLine); }, 5000));
        QString printed = recorder.text().mid(before);
        // With only Ctrl+Shift+5 recognised before it, the region line remains; with nothing
        // recognised, an empty string does.
        printed.chop(sentinelLine.size());
        return printed;
    }

    // xdotool types into whichever window has the focus, so a test must see true here before it
    // presses keys meant for the widget.
    static bool showWithFocus(QWidget& widget) {
        widget.resize(300, 40);
        widget.show();
        widget.activateWindow();
        return QTest::qWaitForWindowActive(&widget);
    }

    XClient other;
    StdoutRecorder recorder;
    DesktopKeyMonitor monitor;
    // Destroyed first, as the last member, while the monitor it uses still exists. The recorder
    // goes after both, so anything they print on the way out is still recorded.
    HotkeyManager manager{monitor};
};

struct GlobalCase {
    const char* name;
    QStringList presses;
    const char* printed;
};
void PrintTo(const GlobalCase& c, std::ostream* os) {
    *os << c.name;
}

class GlobalPressTest : public HotkeyX11Test, public testing::WithParamInterface<GlobalCase> {};

TEST_P(GlobalPressTest, RecognisedWhileAnotherClientHasTheFocus) {
    // This process shows no window here, so a press can only be recognised through the global
    // monitor.
    other.showFocusedWindow();
    manager.startMonitoring();
    EXPECT_EQ(pressThenSettle(GetParam().presses), QString::fromUtf8(GetParam().printed));
    manager.stopMonitoring();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalPressTest,
    testing::Values(
        GlobalCase{"CtrlShift5", {"ctrl+shift+5"}, "Lumeran: Triggered Region Screenshot\n"},
        GlobalCase{"CtrlShift6", {"ctrl+shift+6"}, "Lumeran: Triggered Full Screen Screenshot\n"},
        GlobalCase{"CtrlShift7", {"ctrl+shift+7"}, "Lumeran: Triggered Window Screenshot\n"},
        GlobalCase{"CtrlShiftO", {"ctrl+shift+o"}, "Lumeran: Triggered Open Library\n"},
        GlobalCase{"CtrlShift9", {"ctrl+shift+9"}, ""},
        GlobalCase{"CtrlShiftP", {"ctrl+shift+p"}, ""},
        GlobalCase{"CtrlAltShift5", {"ctrl+alt+shift+5"}, ""},
        GlobalCase{"SuperCtrlShift5", {"super+ctrl+shift+5"}, ""},
        GlobalCase{"Ctrl5", {"ctrl+5"}, ""}, GlobalCase{"Shift5", {"shift+5"}, ""},
        GlobalCase{"CtrlShiftKeypad5", {"ctrl+shift+KP_5"}, ""},
        // Each lock goes back before the settling press: the display is shared with later tests.
        GlobalCase{"NumLockOn",
                   {"Num_Lock", "ctrl+shift+5", "Num_Lock"},
                   "Lumeran: Triggered Region Screenshot\n"},
        GlobalCase{"CapsLockOn", {"Caps_Lock", "ctrl+shift+5", "Caps_Lock"}, ""}),
    [](const testing::TestParamInfo<GlobalCase>& info) { return std::string(info.param.name); });

TEST_F(HotkeyX11Test, OtherKeysStillReachTheFocusedClient) {
    other.showFocusedWindow();
    manager.startMonitoring();
    EXPECT_EQ(pressThenSettle({"a", "ctrl+shift+9", "ctrl+shift+5"}),
              "Lumeran: Triggered Region Screenshot\n");
    // Only the grabbed shortcuts are taken away from the client that has the focus.
    const QList<xcb_keycode_t> reached = other.takeKeyPresses();
    EXPECT_TRUE(reached.contains(keyA));
    EXPECT_TRUE(reached.contains(key9));
    EXPECT_FALSE(reached.contains(key5));
    manager.stopMonitoring();
}

TEST_F(HotkeyX11Test, OwnTextFieldGetsThePressAndItIsRecordedOnce) {
    RecordingField field;
    ASSERT_TRUE(showWithFocus(field));
    manager.startMonitoring();

    EXPECT_EQ(pressThenSettle({"x", "ctrl+shift+5", "y"}),
              "Lumeran: Triggered Region Screenshot\n");
    // Leaves time for key events still on their way, so a second delivery of the shortcut would
    // show in the count.
    QTest::qWait(50);
    // The letters on both sides show that typing goes on around the shortcut, which itself inserts
    // no text.
    EXPECT_EQ(field.text(), "xy");
    EXPECT_EQ(field.shortcutPresses, 1);
    manager.stopMonitoring();
}

struct ConflictCase {
    const char* name;
    quint16 heldModifiers;
};
void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class ConflictTest : public HotkeyX11Test, public testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictTest, ShortcutHeldByAnotherClientStaysOff) {
    // Grabbed before monitoring starts, because X gives a key and modifier combination to the
    // first client that asks.
    ASSERT_TRUE(other.grabKey(key5, GetParam().heldModifiers));
    other.showFocusedWindow();
    CaptureStderr();
    manager.startMonitoring();
    const std::string warnings = GetCapturedStderr();
    EXPECT_EQ(warnings, "Lumeran: the shortcut Ctrl+Shift+5 is already taken by another "
                        "application; it stays off.\n");

    // The shortcuts we hold still work; the taken one is left to its holder.
    EXPECT_EQ(pressThenSettle({"ctrl+shift+5", "ctrl+shift+6"}),
              "Lumeran: Triggered Full Screen Screenshot\n");
    manager.stopMonitoring();
}

// X grabs match an exact set of modifiers, so another client may hold only the Num Lock variant.
// That must turn off the whole shortcut, including the plain press, rather than leave it working
// in one lock state.
INSTANTIATE_TEST_SUITE_P(Holders, ConflictTest,
                         testing::Values(ConflictCase{"Plain", ctrlShift},
                                         ConflictCase{"WithNumLockOnly", ctrlShift | numLock}),
                         [](const testing::TestParamInfo<ConflictCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HotkeyX11Test, AfterStopNothingIsRecordedAndTheKeysAreFree) {
    RecordingField field;
    ASSERT_TRUE(showWithFocus(field));
    manager.startMonitoring();
    manager.stopMonitoring();

    // Our own field: the press arrives as an ordinary key and nothing records it.
    ASSERT_TRUE(XClient::xdotool({"key", "ctrl+shift+5", "z"}));
    // z is sent after the shortcut, so once it is in the field the shortcut press has been
    // delivered as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.text() == "z"; }, 5000));
    EXPECT_EQ(field.shortcutPresses, 1);

    // Another client's window: the press goes to it, not to us.
    other.showFocusedWindow();
    ASSERT_TRUE(XClient::xdotool({"key", "ctrl+shift+5", "ctrl+shift+6"}));
    QList<xcb_keycode_t> reached;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each call empties the client's queue, so the results are added up until key 6, the
            // last one sent, appears.
            reached += other.takeKeyPresses();
            return reached.contains(key6);
        },
        5000));
    EXPECT_TRUE(reached.contains(key5));
    QTest::qWait(50);
    EXPECT_EQ(recorder.text(), "");
    EXPECT_EQ(manager.lastAction(), std::nullopt);
    // X refuses a grab that another client holds, so success shows that the plain and the Num Lock
    // variants were both released.
    EXPECT_TRUE(other.grabKey(key5, ctrlShift));
    EXPECT_TRUE(other.grabKey(key6, ctrlShift | numLock));
}

} // namespace
