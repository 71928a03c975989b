/*
 * Turns SVG artwork into pixmaps and makes lighter grey copies of pictures, keeping each pixel's
 * alpha.
 */
#include "platform/widgets/pixmaps.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

QPixmap Pixmaps::renderSvg(const QString& file, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter is ended before the image is copied out, so all of its drawing is in the pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap Pixmaps::greyed(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps grey 0 to 96 and grey 255 to 96 + 159 = 255, pressing every shade into that
            // lighter range.
            const int light = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(light, light, light, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}
