#pragma once

#include <QLabel>

// A shortcut shown as a key cap: monospaced text on a soft rounded background.
class KeyChip : public QLabel {
    Q_OBJECT

public:
    explicit KeyChip(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
