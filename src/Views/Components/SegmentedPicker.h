#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of joined, mutually exclusive segments, each a text or a symbol; one is always chosen.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        QString text;
        QIcon icon;
        QString toolTip;
    };

    explicit SegmentedPicker(const QList<Segment>& segments, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    // Chooses a segment; signals only on a change.
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const;
    int count() const;

signals:
    void currentIndexChanged(int index);

private:
    QButtonGroup* m_group;
    int m_currentIndex = 0;
};
