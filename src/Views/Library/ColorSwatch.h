#pragma once

#include <QAbstractButton>

// A round colour swatch of the tag form, ringed while it is the chosen colour.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    ColorSwatch(const QString& colorName, QWidget* parent = nullptr);

    QString colorName() const { return m_colorName; }
    bool isRinged() const { return m_ringed; }
    void setRinged(bool ringed);

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_colorName;
    bool m_ringed = false;
};
