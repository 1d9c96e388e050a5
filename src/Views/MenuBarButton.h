#pragma once

#include "Views/MenuBarRow.h"

#include <functional>

// One entry of the tray panel: a flat row of icon, title and a right-aligned shortcut hint.
// The whole row is the button; `action` runs on a click.
class MenuBarButton : public MenuBarRow {
    Q_OBJECT

public:
    MenuBarButton(const QString& title, const QString& icon, const QString& shortcut,
                  std::function<void()> action, QWidget* parent = nullptr);

    QString title() const { return text(); }
    QString iconName() const { return m_icon; }
    QString shortcut() const { return m_shortcut; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_icon;
    QString m_shortcut;
    std::function<void()> m_action;
};
