#pragma once

#include <QWidget>

// A label in the secondary colour, then its value, on one line.
class DetailRow : public QWidget {
    Q_OBJECT

public:
    DetailRow(const QString& label, const QString& value, QWidget* parent = nullptr);
};
