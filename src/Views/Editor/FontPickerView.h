#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

// A menu of ten font families, then a size field with a stepper. The field takes any finite
// number; the stepper keeps to 8 to 144 in steps of 1.
class FontPickerView : public QWidget {
    Q_OBJECT

public:
    explicit FontPickerView(QWidget* parent = nullptr);

    static QStringList commonFonts();
    static constexpr double kMinimumStep = 8;
    static constexpr double kMaximumStep = 144;

    QString fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    // Show values without announcing them. A name outside the list selects no entry.
    void setFontName(const QString& name);
    void setFontSize(double size);

    QComboBox* fontMenu() const { return m_menu; }
    QLineEdit* sizeField() const { return m_sizeField; }
    void stepUp();
    void stepDown();

signals:
    void fontNameChanged(const QString& name);
    void fontSizeChanged(double size);

private:
    void userSetSize(double size);
    void takeTypedSize();

    QString m_fontName;
    double m_fontSize = 16;
    QComboBox* m_menu = nullptr;
    QLineEdit* m_sizeField = nullptr;
};
