/*
 * Sends key presses to plain widgets inside the test process and checks that Ctrl+Comma, or a
 * direct open(), leads to a single settings window. The scene gets a factory that counts its calls
 * in `made`, which tells a raised window from a newly built one.
 */
#include "App/SettingsScene.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SettingsSceneTest : public ::testing::Test {
protected:
    // The factory must not run while the scene is being constructed: `made` is declared later and
    // is set to 0 only afterwards.
    SettingsScene scene{[this] {
        ++made;
        return new QWidget;
    }};
    int made = 0;
};

TEST_F(SettingsSceneTest, CtrlCommaOpensOneWindowAndRaisesItAgain) {
    QWidget main;
    main.show();
    QTest::keyClick(&main, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_NE(scene.window(), nullptr);
    QWidget* first = scene.window();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(made, 1);

    QTest::keyClick(&main, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(scene.window(), first);
    EXPECT_EQ(made, 1);

    // A settings window that was closed starts again from a new one.
    first->close();
    // Deletion through deleteLater() is only a posted event; delivering it here makes the closed
    // window go away before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scene.window(), nullptr);
    QTest::keyClick(&main, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(scene.window()->isVisible());
}

TEST_F(SettingsSceneTest, TheShortcutReachesPastAFocusedTextField) {
    QLineEdit field;
    field.show();
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(made, 1);
    // The shortcut has to be consumed on its way, so the field receives no comma.
    EXPECT_EQ(field.text(), QString());
}

TEST_F(SettingsSceneTest, OtherKeysOpenNothing) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const QList<Case> cases{
        {"comma", Qt::Key_Comma, Qt::NoModifier},
        {"ctrl+shift+comma", Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier},
        {"ctrl+alt+comma", Qt::Key_Comma, Qt::ControlModifier | Qt::AltModifier},
        {"ctrl+period", Qt::Key_Period, Qt::ControlModifier},
        {"alt+comma", Qt::Key_Comma, Qt::AltModifier},
    };
    // A line edit with focus handling of its own is the harder target. The cases share one scene,
    // so `made` stays raised for the cases after a failing one.
    QLineEdit field;
    field.show();
    for (const Case& c : cases) {
        QTest::keyClick(&field, c.key, c.modifiers);
        EXPECT_EQ(made, 0) << c.name;
    }
}

TEST_F(SettingsSceneTest, OpeningFromTheMenuUsesTheSameWindow) {
    scene.open();
    QWidget* window = scene.window();
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Comma, Qt::ControlModifier);
    scene.open();
    EXPECT_EQ(scene.window(), window);
    EXPECT_EQ(made, 1);
}

} // namespace
