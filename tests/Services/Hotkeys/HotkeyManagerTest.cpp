/*
 * Drives HotkeyManager through a fake monitor, from a raw X key press to the recorded action. A
 * press is translated, handed to the global or the local handler, and recorded later from the
 * event loop, so tests call runPostedWork before they look at lastAction or the output. Stdout is
 * captured before pressing because a recognised press prints a line. The tests also count
 * installed and removed handlers to check starting, stopping and destruction.
 */
#include "Services/HotkeyManager.h"

#include "Platform/KeyMonitor/FakeKeyMonitor.h"
#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <memory>
#include <optional>
#include <ostream>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// X key codes at the positions the shortcuts use.
constexpr quint32 key5 = 14, key6 = 15, key7 = 16, key8 = 17, key9 = 18, keyO = 32, keyP = 33,
                  keypad5 = 84;
// Raw bits of the X event state. XKB reports the active layout group in bits 13 and 14, so 0x2000
// means the second layout.
constexpr quint32 ctrl = XCB_MOD_MASK_CONTROL, shift = XCB_MOD_MASK_SHIFT, lock = XCB_MOD_MASK_LOCK,
                  alt = XCB_MOD_MASK_1, numLock = XCB_MOD_MASK_2, super = XCB_MOD_MASK_4,
                  altGr = XCB_MOD_MASK_5, button1 = XCB_BUTTON_MASK_1, secondGroup = 0x2000;

// Goes through XKeyTranslator, so the tables below can give the state as X reports it, with locks,
// buttons and layout group included.
KeyEvent press(quint32 keyCode, quint32 state) {
    return XKeyTranslator().translate(keyCode, state);
}

// By the end of the second round, work that was posted while the first was running has run too.
void runPostedWork() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class HotkeyManagerTest : public testing::Test {
protected:
    // Declared before the manager so that it is destroyed after it: the manager still removes its
    // handlers from the monitor while it is being destroyed.
    FakeKeyMonitor monitor;
    // Held by pointer so that a test can destroy the manager while a press is still pending.
    std::unique_ptr<HotkeyManager> manager = std::make_unique<HotkeyManager>(monitor);
};

struct MatchCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    quint32 keyCode;
    quint32 state;
    // Empty when the press must be neither recorded nor printed.
    std::optional<CaptureAction> expected;
};
// GoogleTest finds this by argument lookup; without it a failing case would be shown as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class HotkeyMatchTest : public HotkeyManagerTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(HotkeyMatchTest, RecordsOnlyExactCtrlShiftOnTheBoundKeys) {
    const MatchCase& c = GetParam();
    manager->startMonitoring();
    CaptureStdout();
    monitor.pressGlobal(press(c.keyCode, c.state));
    runPostedWork();
    // Ends the capture before the checks, so that their failure messages reach the real stdout.
    const std::string out = GetCapturedStdout();

    EXPECT_EQ(manager->lastAction(), c.expected);
    if (c.expected)
        EXPECT_EQ(out, "Lumeran: Triggered " + CaptureActions::rawValue(*c.expected).toStdString() +
                           "\n");
    else
        EXPECT_EQ(out, "");
}

// Num Lock, a held mouse button and the second layout are ignored, while Caps Lock, Alt, Super and
// AltGr spoil the match. With Shift 0x01 and Ctrl 0x04, state 0x05 matches and so does 0x15 with
// Num Lock, but 0x07 with Caps Lock does not. Keys are told apart by key code: keypad 5 is 84, not
// 14, and stays unbound even when Num Lock makes it type a 5.
INSTANTIATE_TEST_SUITE_P(
    Presses, HotkeyMatchTest,
    testing::Values(
        MatchCase{"CtrlShift5", key5, ctrl | shift, CaptureAction::regionScreenshot},
        MatchCase{"CtrlShift6", key6, ctrl | shift, CaptureAction::fullScreenScreenshot},
        MatchCase{"CtrlShift7", key7, ctrl | shift, CaptureAction::windowScreenshot},
        MatchCase{"CtrlShift8", key8, ctrl | shift, CaptureAction::startStopRecording},
        MatchCase{"CtrlShiftO", keyO, ctrl | shift, CaptureAction::openLibrary},
        MatchCase{"WithNumLock", key5, ctrl | shift | numLock, CaptureAction::regionScreenshot},
        MatchCase{"WithSecondGroup", key5, ctrl | shift | secondGroup,
                  CaptureAction::regionScreenshot},
        MatchCase{"WithButtonHeld", key5, ctrl | shift | button1, CaptureAction::regionScreenshot},
        MatchCase{"WithCapsLock", key5, ctrl | shift | lock, std::nullopt},
        MatchCase{"WithAlt", key5, ctrl | shift | alt, std::nullopt},
        MatchCase{"WithSuper", key5, ctrl | shift | super, std::nullopt},
        MatchCase{"WithAltGr", key5, ctrl | shift | altGr, std::nullopt},
        MatchCase{"CtrlOnly", key5, ctrl, std::nullopt},
        MatchCase{"ShiftOnly", key5, shift, std::nullopt},
        MatchCase{"NoModifiers", key5, 0, std::nullopt},
        MatchCase{"CtrlShift9", key9, ctrl | shift, std::nullopt},
        MatchCase{"CtrlShiftP", keyP, ctrl | shift, std::nullopt},
        MatchCase{"CtrlShiftKeypad5", keypad5, ctrl | shift, std::nullopt},
        MatchCase{"CtrlShiftKeypad5NumLock", keypad5, ctrl | shift | numLock, std::nullopt}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(HotkeyManagerTest, BothMonitorsRecognise) {
    manager->startMonitoring();
    CaptureStdout();
    monitor.pressGlobal(press(key6, ctrl | shift));
    runPostedWork();
    EXPECT_EQ(manager->lastAction(), CaptureAction::fullScreenScreenshot);
    // The local monitor hands every event on, a recognised shortcut included.
    EXPECT_TRUE(monitor.pressLocal(press(keyO, ctrl | shift)));
    // An unbound key is handed on too and must not replace the openLibrary action queued just
    // before it.
    EXPECT_TRUE(monitor.pressLocal(press(keyP, 0)));
    runPostedWork();
    EXPECT_EQ(manager->lastAction(), CaptureAction::openLibrary);
    EXPECT_EQ(GetCapturedStdout(),
              "Lumeran: Triggered Full Screen Screenshot\nLumeran: Triggered Open Library\n");
}

TEST_F(HotkeyManagerTest, RecordsAfterTheHandlerHasReturned) {
    manager->startMonitoring();
    CaptureStdout();
    EXPECT_TRUE(monitor.pressLocal(press(key5, ctrl | shift)));
    // The handler has returned, but the action is only queued; it must not be recorded until the
    // event loop runs.
    EXPECT_EQ(manager->lastAction(), std::nullopt);
    runPostedWork();
    // The text is not compared here, but the capture has to be ended: GoogleTest allows only one
    // stdout capture at a time.
    GetCapturedStdout();
    EXPECT_EQ(manager->lastAction(), CaptureAction::regionScreenshot);
}

TEST_F(HotkeyManagerTest, RepeatedPressPrintsEachTimeButNotifiesOnce) {
    QSignalSpy changes(manager.get(), &HotkeyManager::lastActionChanged);
    manager->startMonitoring();
    CaptureStdout();
    monitor.pressGlobal(press(key5, ctrl | shift));
    monitor.pressGlobal(press(key5, ctrl | shift));
    runPostedWork();
    EXPECT_EQ(GetCapturedStdout(),
              "Lumeran: Triggered Region Screenshot\nLumeran: Triggered Region Screenshot\n");
    // Only the first press changes the value, from empty to regionScreenshot; the second sets what
    // is already there.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(HotkeyManagerTest, LastActionNotifiesOnlyOnChange) {
    QSignalSpy changes(manager.get(), &HotkeyManager::lastActionChanged);
    manager->setLastAction(CaptureAction::openLibrary);
    manager->setLastAction(CaptureAction::openLibrary);
    manager->setLastAction(CaptureAction::windowScreenshot);
    // Three calls make two changes: empty to openLibrary, then openLibrary to windowScreenshot.
    EXPECT_EQ(changes.count(), 2);
    // Reads through the meta-object system, so the property must hold exactly this optional type;
    // value() would otherwise give an empty one.
    EXPECT_EQ(manager->property("lastAction").value<std::optional<CaptureAction>>(),
              CaptureAction::windowScreenshot);
}

TEST_F(HotkeyManagerTest, SecondStartInstallsNothingMore) {
    manager->startMonitoring();
    manager->startMonitoring();
    // One global and one local handler. If the second start had installed another pair, each press
    // below would print two lines instead of one.
    EXPECT_EQ(monitor.installedCount(), 2);
    CaptureStdout();
    monitor.pressGlobal(press(key5, ctrl | shift));
    monitor.pressLocal(press(key5, ctrl | shift));
    runPostedWork();
    EXPECT_EQ(GetCapturedStdout(),
              "Lumeran: Triggered Region Screenshot\nLumeran: Triggered Region Screenshot\n");
    manager->stopMonitoring();
    EXPECT_EQ(monitor.installedCount(), 0);
}

TEST_F(HotkeyManagerTest, StopWithoutStartRemovesNothing) {
    manager->stopMonitoring();
    EXPECT_EQ(monitor.removals, 0);
    EXPECT_FALSE(manager->isMonitoring());
}

TEST_F(HotkeyManagerTest, AfterStopNothingIsRecognisedAndTheLastActionStays) {
    manager->startMonitoring();
    CaptureStdout();
    monitor.pressGlobal(press(key7, ctrl | shift));
    runPostedWork();
    manager->stopMonitoring();
    EXPECT_EQ(monitor.installedCount(), 0);
    monitor.pressGlobal(press(key5, ctrl | shift));
    monitor.pressLocal(press(key5, ctrl | shift));
    runPostedWork();
    EXPECT_EQ(GetCapturedStdout(), "Lumeran: Triggered Window Screenshot\n");
    // Stopping removes the handlers but does not clear what was recorded before.
    EXPECT_EQ(manager->lastAction(), CaptureAction::windowScreenshot);

    // Monitoring can start again after a stop.
    manager->startMonitoring();
    EXPECT_EQ(monitor.installedCount(), 2);
}

TEST_F(HotkeyManagerTest, LocalMonitorStillWorksWithoutGlobalKeys) {
    monitor.globalAvailable = false;
    manager->startMonitoring();
    EXPECT_TRUE(manager->isMonitoring());
    CaptureStdout();
    monitor.pressLocal(press(key8, ctrl | shift));
    runPostedWork();
    EXPECT_EQ(GetCapturedStdout(), "Lumeran: Triggered Start/Stop Recording\n");
    manager->stopMonitoring();
    // Only the local handler was installed, so stopping must remove one handler, not two.
    EXPECT_EQ(monitor.removals, 1);
}

TEST_F(HotkeyManagerTest, GlobalMonitorIsAskedForTheFiveShortcutsOnly) {
    manager->startMonitoring();
    // Chords and bindings are compared by position, so the loop may only run when both lists have
    // the same length.
    ASSERT_EQ(monitor.lastChords.size(), manager->bindings().size());
    QStringList names;
    for (qsizetype i = 0; i < monitor.lastChords.size(); ++i) {
        const KeyChord& chord = monitor.lastChords[i];
        const HotkeyManager::Binding& binding = manager->bindings()[i];
        EXPECT_EQ(chord.keyCode, binding.keyCode);
        EXPECT_EQ(chord.modifierFlags, 0x120000u);
        names << chord.name;
    }
    EXPECT_EQ(names, QStringList({"Ctrl+Shift+5", "Ctrl+Shift+6", "Ctrl+Shift+7", "Ctrl+Shift+8",
                                  "Ctrl+Shift+O"}));
}

TEST_F(HotkeyManagerTest, PressPendingWhenTheManagerGoesIsDropped) {
    manager->startMonitoring();
    CaptureStdout();
    monitor.pressGlobal(press(key5, ctrl | shift));
    // The press is still queued at this point. Destroying the manager must cancel it, and must
    // also remove both handlers without a call to stopMonitoring.
    manager.reset();
    runPostedWork();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(monitor.installedCount(), 0);
}

TEST(CaptureActionTest, RawValuesRoundTripExactly) {
    const QStringList raw{"Region Screenshot", "Full Screen Screenshot", "Window Screenshot",
                          "Start/Stop Recording", "Open Library"};
    ASSERT_EQ(CaptureActions::all().size(), raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        EXPECT_EQ(CaptureActions::rawValue(CaptureActions::all()[i]), raw[i]);
        EXPECT_EQ(CaptureActions::fromRawValue(raw[i]), CaptureActions::all()[i]);
    }
    // Neither case nor surrounding spaces are forgiven: the text must equal a raw value exactly.
    for (const char* other : {"region screenshot", "Region Screenshot ", "", "Open library"})
        EXPECT_EQ(CaptureActions::fromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
    // An action hashes like its raw string under the same seed, so the two must be changed
    // together.
    EXPECT_EQ(qHash(CaptureAction::openLibrary, 7), qHash(QStringLiteral("Open Library"), 7));
}

} // namespace
