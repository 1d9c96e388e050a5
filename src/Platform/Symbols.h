#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Symbol images by name ("camera.fill"), drawn by us as SVGs in resources/symbols and compiled
// into the binary. An unknown name gives an empty image and one stderr line per name.
namespace Symbols {

bool exists(const QString& name);

// Scales to any size the icon is asked for.
QIcon icon(const QString& name);

// Rendered at size * devicePixelRatio; with a valid tint every drawn pixel takes the tint's
// colour (the SVG's own colours only shape the alpha), as template images do.
QPixmap pixmap(const QString& name, QSize size, const QColor& tint = QColor(),
               qreal devicePixelRatio = 1.0);

} // namespace Symbols
