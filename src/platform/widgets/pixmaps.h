#pragma once

#include <QPixmap>

class QSize;
class QString;

// The pictures that the widgets make from the program's SVG artwork.
namespace Pixmaps {

// The SVG file drawn to fill a transparent picture of the size. A file that cannot be
// read leaves the picture transparent.
QPixmap renderSvg(const QString& file, const QSize& size);

// The same picture in lighter, flatter shades of grey, its transparency kept: the look
// of a disabled button or of a "none" state.
QPixmap greyed(const QPixmap& source);

} // namespace Pixmaps
