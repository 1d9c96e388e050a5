/*
 * Shows a stored colour as a swatch on a button and lets a replaceable function pick another. A
 * click runs choose, which hands the current colour to the chooser and converts the answer with
 * fromPicked. Only after both succeed does it store, redraw and emit, in that order, so a listener
 * that reads color() already gets the new value.
 */
#include "Views/Editor/ColorPickerWell.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

const QSize kWellSize(32, 24);

// The dialog reports a cancel as an invalid colour, which becomes an empty optional here.
std::optional<QColor> askDialog(const QColor& initial, QWidget* parent) {
    const QColor picked =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::ShowAlphaChannel);
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

// The swatch over a checkerboard, so that a translucent colour reads as translucent.
QIcon swatch(const QColor& color, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // A cell is grey when its column plus its row is even: x = 4, y = 0 gives 1 and stays white, x
    // = 4, y = 4 gives 2 and turns grey.
    const int cell = 4;
    for (int y = 0; y < size.height(); y += cell)
        for (int x = 0; x < size.width(); x += cell)
            if (((x + y) / cell) % 2 == 0)
                painter.fillRect(x, y, cell, cell, QColor(0xcc, 0xcc, 0xcc));
    painter.fillRect(pixmap.rect(), color);
    painter.setPen(QColor(0, 0, 0, 90));
    // A one-pixel outline reaches one pixel past the rectangle at the right and bottom, so without
    // the shrink those two edges would fall outside the pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorPickerWell::ColorPickerWell(const CodableColor& color, const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_chooser(askDialog) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(label, this);
    QFont caption = m_label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_label->setFont(caption);
    layout->addWidget(m_label);
    layout->addStretch(1);
    m_well = new QToolButton(this);
    m_well->setFixedSize(kWellSize);
    m_well->setIconSize(kWellSize - QSize(6, 6));
    m_well->setAccessibleName(label);
    layout->addWidget(m_well);
    connect(m_well, &QToolButton::clicked, this, &ColorPickerWell::choose);
    showColor();
}

QString ColorPickerWell::label() const {
    return m_label->text();
}

void ColorPickerWell::setColor(const CodableColor& color) {
    m_color = color;
    showColor();
}

void ColorPickerWell::setChooser(Chooser chooser) {
    m_chooser = std::move(chooser);
}

std::optional<CodableColor> ColorPickerWell::fromPicked(const QColor& picked) {
    // Brings picks in other colour models, such as HSV, to RGB before the components are read.
    const QColor rgb = picked.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    return CodableColor{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

void ColorPickerWell::choose() {
    // Calling an empty std::function throws, so a well without a chooser ignores clicks.
    if (!m_chooser)
        return;
    const std::optional<QColor> picked = m_chooser(m_color.color(), this);
    if (!picked)
        return;
    const std::optional<CodableColor> converted = fromPicked(*picked);
    if (!converted)
        return;
    m_color = *converted;
    showColor();
    emit colorChanged(m_color);
}

void ColorPickerWell::showColor() {
    m_well->setIcon(swatch(m_color.color(), m_well->iconSize()));
}
