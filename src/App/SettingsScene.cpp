#include "App/SettingsScene.h"

#include <QApplication>
#include <QKeyEvent>

SettingsScene::SettingsScene(Factory factory, QObject* parent)
    : QObject(parent)
    , m_factory(std::move(factory)) {
    qApp->installEventFilter(this);
}

SettingsScene::~SettingsScene() {
    delete m_window.data();
}

QKeySequence SettingsScene::shortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

void SettingsScene::open() {
    if (!m_window) {
        m_window = m_factory();
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool SettingsScene::eventFilter(QObject* watched, QEvent* event) {
    // Taken at its first receiver (the window, then the focused widget would get it again), so
    // one press opens the window once.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == shortcut()[0]) {
            open();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
