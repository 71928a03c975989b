/*
 * Builds the icon table once, on first use: it renders the numbered SVG resources at 16 pixels and
 * derives the two grey entries from their coloured neighbours. Every later lookup reads that
 * cached table.
 */
#include "platform/widgets/imagelist.h"

#include "platform/widgets/pixmaps.h"

#include <QHash>

static void initImageListResource()
{
    // Kept outside the namespace, as Q_INIT_RESOURCE requires; it is called before each render
    // reads a resource.
    Q_INIT_RESOURCE(imagelist);
}

namespace {

QPixmap render(const QString& name)
{
    initImageListResource();
    return Pixmaps::renderSvg(QStringLiteral(":/icons/%1.svg").arg(name),
                              QSize(ImageList::IconSize, ImageList::IconSize));
}

const QHash<int, QPixmap>& pictures()
{
    static const QHash<int, QPixmap> list = [] {
        QHash<int, QPixmap> l;
        // Zero-padded to two digits, so index 5 reads ":/icons/05.svg".
        for (int i : {5, 7, 9, 11, 13, 15, 17, 19, 21})
            l.insert(i, render(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
        // These come after the loop because they grey pictures that the loop has already inserted.
        l.insert(ImageList::NoPhotos, Pixmaps::greyed(l.value(ImageList::PhotoPresent)));
        l.insert(ImageList::NextDisabled, Pixmaps::greyed(l.value(ImageList::NextEnabled)));
        return l;
    }();
    return list;
}

} // namespace

QPixmap ImageList::pixmap(int index)
{
    return pictures().value(index);
}

QIcon ImageList::icon(int index)
{
    return QIcon(pixmap(index));
}

QList<int> ImageList::indices()
{
    QList<int> keys = pictures().keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}
