#pragma once

#include <QWidget>

// The inspector without an annotation: fixed details of a capture in three groups.
class LibraryDetailsPanel : public QWidget {
    Q_OBJECT

public:
    explicit LibraryDetailsPanel(QWidget* parent = nullptr);
};
