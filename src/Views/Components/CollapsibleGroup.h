#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled group of the inspector whose content shows only while it is expanded; it starts
// collapsed.
class CollapsibleGroup : public QWidget {
    Q_OBJECT

public:
    CollapsibleGroup(const QString& title, int rowSpacing, QWidget* parent = nullptr);

    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QVBoxLayout* rows() const { return m_rows; }
    QWidget* content() const { return m_content; }

private:
    QToolButton* m_header = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
