#pragma once

#include "Models/Annotations/CodableColor.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// A caption, then a colour well for one CodableColor. Clicking the well asks the chooser for a
// colour (a QColorDialog with alpha unless another chooser is set); a chosen colour is stored
// and announced, a cancelled one changes nothing.
class ColorPickerWell : public QWidget {
    Q_OBJECT

public:
    // Gets the starting colour; returns the picked colour, or none when the user cancelled.
    using Chooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

    ColorPickerWell(const CodableColor& color, const QString& label, QWidget* parent = nullptr);

    CodableColor color() const { return m_color; }
    // Shows `color` in the well; announces nothing.
    void setColor(const CodableColor& color);
    QString label() const;

    void setChooser(Chooser chooser);
    // Opens the chooser, as a click on the well does.
    void choose();

    // The conversion of a picked colour: none for a colour that has no RGB form.
    static std::optional<CodableColor> fromPicked(const QColor& picked);

signals:
    // The user picked a colour; not sent by setColor.
    void colorChanged(const CodableColor& color);

private:
    void showColor();

    CodableColor m_color;
    Chooser m_chooser;
    QLabel* m_label = nullptr;
    QToolButton* m_well = nullptr;
};
