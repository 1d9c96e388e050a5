#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// The settings window, one at a time: asking for it again raises the open one, and a window
// that was closed is made anew. Ctrl+, opens it from any window of the application.
class SettingsScene : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    explicit SettingsScene(Factory factory, QObject* parent = nullptr);
    ~SettingsScene() override;

    static QKeySequence shortcut();

    void open();
    // The open settings window, if any.
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Factory m_factory;
    QPointer<QWidget> m_window;
};
