/*
 * Paints one panel row and runs its stored callback on a click. MenuBarRow draws the shading and
 * then calls paintContent(), which narrows one rectangle step by step: the icon takes the left,
 * the shortcut the right, and the title whatever remains between them.
 */
#include "Views/MenuBarButton.h"

#include "Platform/Symbols.h"
#include "Views/MenuBarStyle.h"

#include <QPainter>

MenuBarButton::MenuBarButton(const QString& title, const QString& icon, const QString& shortcut,
                             std::function<void()> action, QWidget* parent)
    : MenuBarRow(parent)
    , m_icon(icon)
    , m_shortcut(shortcut)
    , m_action(std::move(action)) {
    setText(title);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a row without an action ignores the click.
        if (m_action)
            m_action();
    });
}

QSize MenuBarButton::sizeHint() const {
    // With a font 17 pixels high the icon width of 20 wins, giving 20 + 2 * 4 = 28.
    const int line = qMax(MenuBarStyle::iconWidth, fontMetrics().height());
    return {MenuBarStyle::panelWidth, line + 2 * MenuBarStyle::rowVerticalPadding};
}

void MenuBarButton::paintContent(QPainter& painter) {

    const QColor ink = palette().color(QPalette::WindowText);
    QRect content =
        rect().adjusted(MenuBarStyle::horizontalPadding, 0, -MenuBarStyle::horizontalPadding, 0);

    const int iconSide = 16;
    const QRect iconFrame(content.left(), content.top(), MenuBarStyle::iconWidth, content.height());
    // QRect::center() rounds down, which the + 1 makes up for: a frame from 16 to 35 has its
    // centre at 25, so the icon covers 18 to 33, two pixels from either edge.
    const QRect iconRect(iconFrame.center().x() - iconSide / 2 + 1,
                         iconFrame.center().y() - iconSide / 2 + 1, iconSide, iconSide);
    painter.drawPixmap(iconRect,
                       Symbols::pixmap(m_icon, iconRect.size(), ink, devicePixelRatioF()));
    content.setLeft(iconFrame.right() + 1 + MenuBarStyle::stackSpacing);

    const QFont caption = MenuBarStyle::captionFont(font());
    const int shortcutWidth = QFontMetrics(caption).horizontalAdvance(m_shortcut);
    painter.setFont(caption);
    painter.setPen(MenuBarStyle::secondary(palette()));
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter, m_shortcut);

    // The title gives way first: it is elided so that it never runs into the shortcut.
    content.setRight(content.right() - shortcutWidth - MenuBarStyle::stackSpacing);
    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, content.width()));
}
