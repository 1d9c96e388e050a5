#pragma once

#include <QAbstractButton>

// A flat, full-width row of the tray panel that is a button: shaded while hovered or pressed,
// its content drawn by the subclass.
class MenuBarRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit MenuBarRow(QWidget* parent = nullptr);

protected:
    virtual void paintContent(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
