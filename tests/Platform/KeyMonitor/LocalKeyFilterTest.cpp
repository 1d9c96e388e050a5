/*
 * Checks how DesktopKeyMonitor delivers key presses to local monitors while a Lumeran window has
 * the focus, and what it answers when global hotkeys cannot be had. The fixture shows a focused
 * line edit and registers a callback that records each event in a shared list. Simulated key
 * clicks then pass the monitor before they reach the widget, so a test compares the list with the
 * text of the field. The parameterised part repeats this for Qt keys that arrive without a native
 * code.
 */
#include "Platform/KeyMonitor/DesktopKeyMonitor.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

class LocalKeyFilterTest : public testing::Test {
protected:
    void SetUp() override {
        field.resize(200, 30);
        field.show();
        field.activateWindow();
        // Key clicks need an active window. A fatal failure here makes gtest skip the test body,
        // so a missing focus is not mistaken for a lost key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    }

    // The callback's return value decides the fate of the press: true lets it go on to the widget,
    // false drops it.
    std::optional<KeyMonitor::Token> install(bool handOn) {
        return monitor.addLocalMonitor([this, handOn](const KeyEvent& event) {
            seen.append(event);
            return handOn;
        });
    }

    DesktopKeyMonitor monitor;
    QLineEdit field;
    QList<KeyEvent> seen;
};

TEST_F(LocalKeyFilterTest, SeesEachPressOnceAndHandsItOn) {
    ASSERT_TRUE(install(true));
    QTest::keyClick(field.windowHandle(), Qt::Key_A);
    QTest::keyClick(field.windowHandle(), Qt::Key_B);
    EXPECT_EQ(field.text(), "ab");
    // Two clicks give exactly two entries, so key releases are not reported.
    EXPECT_EQ(seen, QList<KeyEvent>({{0, 0}, {11, 0}}));
}

TEST_F(LocalKeyFilterTest, DroppedPressNeverReachesTheWidget) {
    ASSERT_TRUE(install(false));
    QTest::keyClick(field.windowHandle(), Qt::Key_A);
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(LocalKeyFilterTest, RemovedMonitorSeesNothing) {
    const std::optional<KeyMonitor::Token> token = install(true);
    ASSERT_TRUE(token);
    monitor.removeMonitor(*token);
    QTest::keyClick(field.windowHandle(), Qt::Key_A);
    EXPECT_EQ(field.text(), "a");
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(LocalKeyFilterTest, NoGlobalKeysOffX11AndOneLineSaysSo) {
    // Capturing has to start before the call, because the message is written to stderr while
    // addGlobalMonitor runs.
    CaptureStderr();
    EXPECT_EQ(monitor.addGlobalMonitor({}, [](const KeyEvent&) {}), std::nullopt);
    EXPECT_EQ(GetCapturedStderr(),
              "Lumeran: global hotkeys are unavailable on the offscreen platform; shortcuts work "
              "only while a Lumeran window has the focus.\n");
}

struct QtKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    KeyEvent expected;
};

void PrintTo(const QtKeyCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of the fixture.
class QtKeyTranslationTest : public LocalKeyFilterTest,
                             public testing::WithParamInterface<QtKeyCase> {};

// Key events without a native code (synthesised, or from platforms that give none) are placed
// by Qt's key on the usual positions.
TEST_P(QtKeyTranslationTest, KeyWithoutNativeCodeIsPlacedByItsQtKey) {
    ASSERT_TRUE(install(true));
    QTest::keyClick(field.windowHandle(), GetParam().key, GetParam().modifiers);
    // The modifier keys come first, each a press of its own.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().keyCode, GetParam().expected.keyCode);
    EXPECT_EQ(seen.last().modifierFlags, GetParam().expected.modifierFlags);
}

constexpr quint64 commandShift = ModifierFlag::command | ModifierFlag::shift;

// Qt's Control becomes command and Meta becomes control. The keypad modifier changes the key code
// as well as the flags: Key_5 with Control and Shift gives 23, but 87 plus numericPad when it
// comes from the keypad.
INSTANTIATE_TEST_SUITE_P(
    QtKeys, QtKeyTranslationTest,
    testing::Values(
        QtKeyCase{
            "CtrlShift5", Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier, {23, commandShift}},
        QtKeyCase{
            "CtrlShiftO", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, {31, commandShift}},
        QtKeyCase{"Keypad5",
                  Qt::Key_5,
                  Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier,
                  {87, commandShift | ModifierFlag::numericPad}},
        QtKeyCase{"AltIsOption", Qt::Key_5, Qt::AltModifier, {23, ModifierFlag::option}},
        QtKeyCase{"MetaIsControl", Qt::Key_7, Qt::MetaModifier, {26, ModifierFlag::control}},
        QtKeyCase{"UnplacedKey", Qt::Key_F5, Qt::NoModifier, {VirtualKey::unknown, 0}}),
    [](const testing::TestParamInfo<QtKeyCase>& info) { return std::string(info.param.name); });

} // namespace
