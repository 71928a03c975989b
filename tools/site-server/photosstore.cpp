/*
 * Makes JPEG photos and thumbnails for the image names found in the station database. The names
 * are read lazily from every table that has the station columns, with the first row that names a
 * picture supplying its subject. A request paints the subject with PhotosPainter, scales it for a
 * thumbnail, encodes it, and keeps the result under the state folder, so later requests read the
 * file instead of painting again. With an empty folder nothing is kept, and every request paints
 * anew.
 */
#include "photosstore.h"

#include "data/cursor.h"
#include "data/database.h"
#include "platform/stradexerror.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

#include <stdexcept>

namespace {

// Image names as the program splits them, for the plain comma lists the database holds.
QStringList splitNames(const QString& text)
{
    QStringList names;
    // "a, ,b" splits into "a", " " and "b"; the blank part trims to nothing and is dropped, which
    // leaves ["a", "b"].
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString yearOf(const QString& name)
{
    // Names end in the count year's two digits: "1-8-163a-07".
    const QString yy = name.right(2);
    bool ok = false;
    const int y = yy.toInt(&ok);
    // "1-8-163a-07" gives "2007"; a name without a dash before its last two characters, or one
    // that is too short, gives an empty year.
    return ok && name.size() > 3 && name.at(name.size() - 3) == QLatin1Char('-')
               ? QString::number(2000 + y)
               : QString();
}

} // namespace

// An empty folder leaves m_folder empty, which turns off saving and reading kept files in kept().
PhotosStore::PhotosStore(const QString& databasePath, const QString& folder)
    : m_databasePath(databasePath)
    , m_folder(folder.isEmpty() ? QString() : folder + QStringLiteral("/photos"))
{
}

void PhotosStore::readNames()
{
    if (m_read)
        return;
    // Set before reading, so a missing or broken database is tried only once and the store then
    // stays empty.
    m_read = true;
    if (m_databasePath.isEmpty())
        return;
    Database db;
    try {
        db.open(m_databasePath);
        // Every table is tried; readTable skips those whose query fails.
        for (const QString& table : db.tableNames())
            readTable(db, table);
    } catch (const StradexError&) {
        // No database: the store knows no photos.
    }
}

void PhotosStore::readTable(Database& db, const QString& table)
{
    QString quoted = table;
    // Doubling embedded quotes keeps a table name inside the quoted SQL identifier.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Cursor rows(db);
    rows.setSql(QStringLiteral("SELECT SI_STATION_NUM, SI_STREET_NAME, SI_LOCATION, "
                               "municipality_descr, county_descr, AADT, IMAGENAMES "
                               "FROM \"%1\" WHERE IMAGENAMES IS NOT NULL")
                    .arg(quoted));
    try {
        rows.open();
    } catch (const StradexError&) {
        return; // a table without station columns
    }
    for (; !rows.eof(); rows.next()) {
        const QStringList names = splitNames(rows.fieldText(6));
        for (int i = 0; i < names.size(); ++i) {
            // The first row to name a picture wins, and later rows and tables never overwrite it.
            if (m_subjects.contains(names.at(i)))
                continue;
            PhotosSubject s;
            s.name = names.at(i);
            s.station = rows.fieldText(0);
            s.route = rows.fieldText(1);
            s.location = rows.fieldText(2);
            s.municipality = rows.fieldText(3);
            s.county = rows.fieldText(4);
            s.aadt = rows.fieldText(5);
            s.year = yearOf(s.name);
            // The position within this row's list and the list's length, which counts names
            // skipped as already known: "a, b-sketch" gives a index 0 count 2, and b-sketch index
            // 1 count 2 with sketch set.
            s.index = i;
            s.count = int(names.size());
            s.sketch = s.name.contains(QLatin1String("sketch"));
            m_subjects.insert(s.name, s);
            m_names << s.name;
        }
    }
}

bool PhotosStore::knows(const QString& name)
{
    // The first call of knows, names or kept triggers the database read.
    readNames();
    return m_subjects.contains(name);
}

QStringList PhotosStore::names()
{
    readNames();
    return m_names;
}

QByteArray PhotosStore::photo(const QString& name)
{
    return kept(name, false);
}

QByteArray PhotosStore::thumbnail(const QString& name)
{
    return kept(name, true);
}

QByteArray PhotosStore::kept(const QString& name, bool thumbnail)
{
    // Unknown names return empty before any file is touched, which the route turns into 404.
    if (!knows(name))
        return {};
    // Percent-encoding keeps any name inside the folder.
    const QString file = m_folder.isEmpty()
                             ? QString()
                             : m_folder + QLatin1Char('/') +
                                   QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                                   (thumbnail ? QStringLiteral("-tb.jpg") : QStringLiteral(".jpg"));
    // A kept file is used only if it reads and is not empty; otherwise the picture is painted
    // again.
    if (!file.isEmpty()) {
        QFile made(file);
        if (made.open(QIODevice::ReadOnly)) {
            const QByteArray data = made.readAll();
            if (!data.isEmpty())
                return data;
        }
    }

    QImage image = paint(m_subjects.value(name));
    // Scaling ignores the aspect ratio, so every thumbnail has the same fixed size.
    if (thumbnail)
        image = image.scaled(PhotosPainter::ThumbnailWidth, PhotosPainter::ThumbnailHeight,
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray data = encode(image, thumbnail ? 80 : 85);
    // Throws instead of returning empty, because an empty result means an unknown name to callers.
    if (data.isEmpty())
        throw std::runtime_error("cannot encode a JPEG picture");

    // Saving is best effort: a failed folder or write still returns the picture.
    if (!file.isEmpty() && QDir().mkpath(m_folder)) {
        QSaveFile out(file);
        // QSaveFile writes to a temporary file and renames only on commit, so a short write never
        // leaves a partial file under the final name.
        if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size())
            out.commit();
    }
    return data;
}

QImage PhotosStore::paint(const PhotosSubject& subject)
{
    // Text needs the font database of a QGuiApplication; without one QPainter aborts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::runtime_error("drawing photos needs a QGuiApplication");
    return PhotosPainter::paint(subject);
}

QByteArray PhotosStore::encode(const QImage& image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return data;
}

QByteArray PhotosStore::slowPicture()
{
    // Made at the first call and kept for the process; an encoding failure leaves it empty, so the
    // next call tries again.
    static QByteArray picture;
    if (!picture.isEmpty())
        return picture;
    PhotosSubject s;
    s.name = QStringLiteral("fault-slow");
    s.station = QStringLiteral("0-0-000");
    s.route = QStringLiteral("SLOW LANE");
    s.location = QStringLiteral("0.5 MI E OF TEST RD");
    s.municipality = QStringLiteral("Loopback");
    s.county = QStringLiteral("Test");
    s.aadt = QStringLiteral("1000");
    s.year = QStringLiteral("2008");
    // paint throws without a QGuiApplication, so this call can throw too.
    picture = encode(paint(s), 85);
    return picture;
}
