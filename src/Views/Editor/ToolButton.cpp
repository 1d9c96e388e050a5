/*
 * Draws the whole button by hand instead of leaving it to the style: a rounded background first,
 * then the tool's symbol centred on it. The background shows the selection, or else hovering while
 * the button is enabled. The selection is a flag of its own and not Qt's checked state, so a click
 * alone does not change it; the owner has to call setSelected.
 */
#include "Views/Editor/ToolButton.h"

#include "Platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFrame = 32;
constexpr int kSymbol = 20;
constexpr double kCornerRadius = 6;
constexpr double kSelectedTintOpacity = 0.2;

} // namespace

ToolButton::ToolButton(AnnotationTool tool, QWidget* parent)
    : QToolButton(parent)
    , m_tool(tool) {
    setObjectName(AnnotationTools::id(tool));
    setAutoRaise(true);
    setFixedSize(kFrame, kFrame);
    setToolTip(AnnotationTools::displayName(tool));
    setAccessibleName(AnnotationTools::displayName(tool));
    setFocusPolicy(Qt::TabFocus);
}

void ToolButton::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    if (m_selected) {
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(kSelectedTintOpacity);
        painter.fillPath(frame, tint);
    } else if (underMouse() && isEnabled()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(0.06f);
        painter.fillPath(frame, hover);
    }
    // Naming the Active group keeps the symbol's colour the same when the window is in the
    // background.
    const QColor tint =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const QPixmap symbol = Symbols::pixmap(AnnotationTools::icon(m_tool), QSize(kSymbol, kSymbol),
                                           tint, devicePixelRatioF());
    // Positions count in logical pixels: (32 - 20) / 2 leaves 6 on each side.
    painter.drawPixmap(QPoint((width() - kSymbol) / 2, (height() - kSymbol) / 2), symbol);
}
