#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The tray panel's measures, fonts and shades, shared by its rows.
namespace MenuBarStyle {

inline constexpr int panelWidth = 280;
inline constexpr int horizontalPadding = 16;
inline constexpr int rowVerticalPadding = 4;
inline constexpr int stackSpacing = 8;
inline constexpr int iconWidth = 20;

QFont headlineFont(const QFont& base);
QFont captionFont(const QFont& base);
// Smaller than the caption.
QFont smallCaptionFont(const QFont& base);

QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// The faint fill of an empty thumbnail.
QColor quaternary(const QPalette& palette);

} // namespace MenuBarStyle
