// The exports for GIS tools and spreadsheets, read back by the readers their users have:
// GDAL (the library of ogrinfo and of most GIS programs) for GeoJSON, KML, GeoPackage and
// CSV, Python's csv module for the CSV, and SQLite and GDAL's own checker for the
// GeoPackage. Each file must give back every record of the grid in its order, with every
// field's value and type, for the shipped table and for a small table of awkward texts.

#include "data/aadtclasses.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "dbresource.h"
#include "export/csvwriter.h"
#include "export/geojsonwriter.h"
#include "export/geopackagewriter.h"
#include "export/kmlwriter.h"
#include "platform/stradexerror.h"
#include "support/fixturedb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace FixtureDb;

namespace {

enum class Format
{
    GeoJson,
    Kml,
    GeoPackage,
    Csv
};

// Writes the rows in the format to the file at path.
void writeFile(Format format, const ResultSet& rows, const QString& path)
{
    if (format == Format::GeoPackage) {
        GeoPackageWriter(rows).write(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(path));
    switch (format) {
    case Format::GeoJson:
        GeoJsonWriter(rows).write(file);
        break;
    case Format::Kml:
        KmlWriter(rows).write(file);
        break;
    case Format::GeoPackage:
        break;
    case Format::Csv:
        CsvWriter(rows).write(file);
        break;
    }
}

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QJsonDocument parseJson(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        QTest::qFail(qPrintable(error.errorString()), __FILE__, __LINE__);
    return doc;
}

// What GDAL reads from the file (tests/data/export/readgis.py).
QJsonObject readWithGdal(const QString& path)
{
    const Run python = run(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral(STRADEX_TEST_DATA "/export/readgis.py"), path});
    if (python.exitCode != 0) {
        QTest::qFail(qPrintable(QStringLiteral("GDAL's Python module could not read %1: %2")
                                    .arg(path, QString::fromUtf8(python.err))),
                     __FILE__, __LINE__);
        return {};
    }
    return parseJson(python.out).object();
}

// The value a reader should give for a field: null for NULL and for an empty text, a
// number for a number, the text for a text.
QJsonValue gridValue(const ResultSet& rows, int row, int column)
{
    if (rows.isNull(row, column))
        return QJsonValue::Null;
    switch (rows.field(column).type) {
    case FieldType::Integer:
        return double(rows.integer(row, column));
    case FieldType::Float:
        return rows.real(row, column);
    default: {
        const QString text = QString::fromUtf8(rows.utf8(row, column));
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    }
}

// The text as an XML document can hold it: without the characters below a blank other
// than tab and line ends.
QString keptInXml(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// The lines of a piece of HTML that ends each line with <br/> and is also well-formed
// XML, as text.
QStringList htmlLines(const QString& html)
{
    QXmlStreamReader xml(QStringLiteral("<html>") + html + QStringLiteral("</html>"));
    QStringList lines;
    QString line;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            line += xml.text();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("br")) {
            lines << line;
            line.clear();
        }
    }
    if (xml.hasError())
        QTest::qFail(qPrintable(xml.errorString() + QStringLiteral(" in ") + html), __FILE__,
                     __LINE__);
    return lines;
}

QString shown(const QJsonValue& v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

} // namespace

Q_DECLARE_METATYPE(Format)

class TestGisExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    StationData m_shipped; // the embedded database's "all data"
    StationData m_awkward; // texts that each format must escape or quote
    int m_files = 0;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    StationData& data(const QString& name) { return name == "shipped" ? m_shipped : m_awkward; }

    QString written(Format format, const ResultSet& rows, const char* suffix)
    {
        const QString file = path(QStringLiteral("out%1.%2").arg(m_files++).arg(suffix));
        writeFile(format, rows, file);
        return file;
    }

    static void addTables()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("shipped ALL DATA") << "shipped";
        QTest::newRow("awkward texts") << "awkward";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString shipped = path(QStringLiteral("zarn.db"));
        QVERIFY(QFile::copy(stationDatabaseResource(), shipped));
        QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
        m_shipped.open(shipped);
        m_shipped.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        QVERIFY(m_shipped.resultSet().fetchAll());
        QVERIFY(m_shipped.resultSet().recordCount() > 1000);

        // Quotes, ampersands, angle brackets, commas, line ends, letters beyond ASCII, an
        // empty text, NULLs and a station without coordinates; AADTs at class bounds.
        const QString awkward = path(QStringLiteral("awkward.db"));
        const QString t = QStringLiteral("all data");
        create(
            awkward,
            {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
             insert(t, {"'1-1-101'", "'00000202__'", "31.28", "'MAIN ST'",
                        "'BET \"OAK\" RD & <ELM> ST'", "40.6704", "-74.6438", "999",
                        "'1-1-101-wrpt.html'", "'Saint-Étienne'", "'O''Hara'", "'a.jpg'"}),
             insert(t, {"'1-1-102'", "NULL", "0.1", "'Ørsted Vej, Nord'",
                        "'line one' || char(13, 10) || 'line two'", "40.5", "-74.25", "1000", "''",
                        "'Zürich <Süd>'", "'Kraków & Łódź'", "NULL"}),
             insert(t, {"'2-2-201'", "'SRI \"quoted\"'", "NULL", "'Straße ]]> end'", "'tab\there'",
                        "NULL", "NULL", "50000", "NULL", "'Ελληνικά'", "'日本'", "''"}),
             insert(t, {"'2-2-202'", "'x'", "-1.5", "'A'", "'B'", "-33.86", "151.21", "NULL", "'r'",
                        "'M'", "'C'", "NULL"})});
        m_awkward.open(awkward);
        m_awkward.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        QVERIFY(m_awkward.resultSet().fetchAll());
        QCOMPARE(m_awkward.resultSet().recordCount(), 4);
    }

    // GDAL reads every record in the grid's order, every field under its name, with its
    // type and value, and the station's point; ogrinfo opens the file without a word of
    // warning and counts the same features.
    void gdalReadsTheGridBack_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("drivers");
        QTest::addColumn<QString>("table");
        const struct
        {
            Format format;
            const char* suffix;
            QStringList drivers;
        } formats[] = {
            {Format::GeoJson, "geojson", {"GeoJSON"}},
            {Format::Kml, "kml", {"LIBKML", "KML"}},
            {Format::GeoPackage, "gpkg", {"GPKG"}},
            {Format::Csv, "csv", {"CSV"}},
        };
        for (const auto& f : formats) {
            for (const char* table : {"shipped", "awkward"})
                QTest::addRow("%s, %s", f.suffix, table)
                    << f.format << QString::fromLatin1(f.suffix) << f.drivers
                    << QString::fromLatin1(table);
        }
    }
    void gdalReadsTheGridBack()
    {
        QFETCH(Format, format);
        QFETCH(QString, suffix);
        QFETCH(QStringList, drivers);
        QFETCH(QString, table);
        const ResultSet& rows = data(table).resultSet();
        const QString file = written(format, rows, suffix.toLatin1().constData());

        const Run ogrinfo =
            run(QStringLiteral("ogrinfo"),
                {QStringLiteral("-ro"), QStringLiteral("-so"), QStringLiteral("-al"), file});
        QVERIFY2(ogrinfo.exitCode == 0, ogrinfo.err.constData());
        QVERIFY2(ogrinfo.err.isEmpty(), ogrinfo.err.constData());
        QVERIFY2(ogrinfo.out.contains("Feature Count: " + QByteArray::number(rows.recordCount())),
                 ogrinfo.out.constData());

        const QJsonObject read = readWithGdal(file);
        QVERIFY2(drivers.contains(read["driver"].toString()), qPrintable(shown(read["driver"])));
        QCOMPARE(read["messages"].toArray(), QJsonArray());
        const QJsonArray layers = read["layers"].toArray();
        QCOMPARE(layers.size(), 1);
        const QJsonObject layer = layers.at(0).toObject();
        if (format != Format::Csv)
            QCOMPARE(layer["srs"].toArray(), (QJsonArray{"EPSG", "4326"}));

        // Every field, typed as in the grid; CSV knows only texts.
        QMap<QString, QString> types;
        for (const QJsonValue& f : layer["fields"].toArray())
            types[f["name"].toString()] = f["type"].toString();
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const QString name = rows.field(c).name;
            QVERIFY2(types.contains(name), qPrintable(name));
            const bool number = isNumeric(rows.field(c).type) && format != Format::Csv;
            const QString type = types[name];
            QVERIFY2(number ? type == "Integer" || type == "Integer64" || type == "Real"
                            : type == "String",
                     qPrintable(name + ": " + type));
        }

        const QJsonArray features = layer["features"].toArray();
        QCOMPARE(features.size(), rows.recordCount());
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QJsonObject feature = features.at(r).toObject();
            const QJsonObject fields = feature["fields"].toObject();
            for (int c = 0; c < rows.fieldCount(); ++c) {
                QJsonValue expected = gridValue(rows, r, c);
                QJsonValue actual = fields[rows.field(c).name];
                // GDAL trims the blanks around a KML field's text, and its CSV reader
                // joins the lines of a quoted field with a line feed alone. The files hold
                // the texts as they are, as the tests below show.
                if (format == Format::Kml && expected.isString())
                    expected = expected.toString().trimmed();
                if (format == Format::Csv && expected.isString())
                    expected =
                        expected.toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
                if (format == Format::Csv) {
                    // The texts of the numbers, and an empty field for a missing value.
                    if (actual.toString().isEmpty())
                        actual = QJsonValue::Null;
                    else if (expected.isDouble())
                        actual = actual.toString().toDouble();
                }
                QVERIFY2(actual == expected,
                         qPrintable(QStringLiteral("record %1, %2: %3 instead of %4")
                                        .arg(r)
                                        .arg(rows.field(c).name, shown(actual), shown(expected))));
            }
            if (format == Format::Csv)
                continue;
            const QJsonValue point = feature["point"];
            if (rows.isNull(r, StationField::column(StationField::Latitude))) {
                QVERIFY2(point.isNull(), qPrintable(QStringLiteral("record %1").arg(r)));
            } else {
                QCOMPARE(point["type"].toString(), QStringLiteral("POINT"));
                QCOMPARE(point["x"].toDouble(),
                         rows.real(r, StationField::column(StationField::Longitude)));
                QCOMPARE(point["y"].toDouble(),
                         rows.real(r, StationField::column(StationField::Latitude)));
            }
        }
    }

    // Python's csv module, as a spreadsheet would, reads the header of column names and
    // every field back as it was; the file is UTF-8 with a byte-order mark and CR LF line
    // ends, and numbers carry a point and no digit grouping.
    void pythonCsvReadsTheGridBack_data() { addTables(); }
    void pythonCsvReadsTheGridBack()
    {
        QFETCH(QString, table);
        const ResultSet& rows = data(table).resultSet();
        const QString file = written(Format::Csv, rows, "csv");
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        const QByteArray content = bytes.readAll();
        QVERIFY(content.startsWith("\xEF\xBB\xBF"));
        QVERIFY(content.endsWith("\r\n"));

        const Run python =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n"),
                 file});
        QVERIFY2(python.exitCode == 0, python.err.constData());
        const QJsonArray lines = parseJson(python.out).array();
        QCOMPARE(lines.size(), 1 + rows.recordCount());
        QJsonArray header;
        for (int c = 0; c < rows.fieldCount(); ++c)
            header << rows.field(c).name;
        QCOMPARE(lines.at(0).toArray(), header);
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QJsonArray line = lines.at(1 + r).toArray();
            QCOMPARE(line.size(), rows.fieldCount());
            for (int c = 0; c < rows.fieldCount(); ++c) {
                const QString text = line.at(c).toString();
                const QJsonValue expected = gridValue(rows, r, c);
                if (expected.isDouble()) {
                    QVERIFY2(
                        !text.contains(QLatin1Char(',')) && text.toDouble() == expected.toDouble(),
                        qPrintable(
                            QStringLiteral("record %1, column %2: %3").arg(r).arg(c).arg(text)));
                } else {
                    QCOMPARE(text, expected.toString());
                }
            }
        }
    }

    // SQLite finds the GeoPackage sound and marked as one (application id "GPKG", user
    // version 1.2.0); GDAL's checker of the standard finds nothing to report, also when
    // no station has coordinates.
    void geoPackageIsValid_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::newRow("shipped ALL DATA") << "shipped" << QString();
        QTest::newRow("awkward texts") << "awkward" << QString();
        QTest::newRow("no station with coordinates") << "awkward"
                                                     << " WHERE SI_LAT IS NULL";
    }
    void geoPackageIsValid()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        StationData& source = data(table);
        if (!filter.isEmpty()) {
            source.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")) + filter);
            QVERIFY(source.resultSet().fetchAll());
        }
        const QString file = written(Format::GeoPackage, source.resultSet(), "gpkg");
        if (!filter.isEmpty()) {
            source.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
            QVERIFY(source.resultSet().fetchAll());
        }

        {
            Database db;
            db.open(file);
            Cursor query(db);
            const auto scalar = [&](const QString& sql) {
                query.setSql(sql);
                query.open();
                return query.eof() ? QString() : query.fieldText(0);
            };
            QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(scalar(QStringLiteral("PRAGMA foreign_key_check")), QString());
            QCOMPARE(scalar(QStringLiteral("PRAGMA application_id")), QString::number(0x47504B47));
            QCOMPARE(scalar(QStringLiteral("PRAGMA user_version")), QStringLiteral("10200"));
            QCOMPARE(scalar(QStringLiteral("SELECT group_concat(srs_id) FROM "
                                           "(SELECT srs_id FROM gpkg_spatial_ref_sys ORDER BY 1)")),
                     QStringLiteral("-1,0,4326"));
        }

        const Run check =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("osgeo_utils.samples.validate_gpkg"), file});
        QVERIFY2(check.exitCode == 0, (check.out + check.err).constData());
        QVERIFY2(check.err.isEmpty(), check.err.constData());
    }

    // Each placemark is named by its station number; its data hold every field that has
    // a value, text exactly as stored (blanks at the ends and CR LF included), and its
    // description is a line of HTML for every field with a value that gives back the same
    // texts. The characters that XML cannot hold are written as U+FFFD and the file stays
    // readable.
    void kmlKeepsEveryText()
    {
        StationData control;
        const QString db = path(QStringLiteral("control.db"));
        create(db, {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                    insert(QStringLiteral("all data"),
                           {"'9-9-901'", "'bell' || char(7) || 'ed'", "1", "'A'", "'B'", "1", "2",
                            "3", "'r'", "'M'", "'C'", "NULL"})});
        control.open(db);
        control.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        QVERIFY(control.resultSet().fetchAll());

        for (const ResultSet* rows :
             {&m_awkward.resultSet(), &m_shipped.resultSet(), &control.resultSet()}) {
            QFile file(written(Format::Kml, *rows, "kml"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&file);
            int r = -1;
            QMap<QString, QString> data;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("Placemark")) {
                    ++r;
                    data.clear();
                } else if (xml.isStartElement() && r >= 0 && xml.name() == QLatin1String("name")) {
                    QCOMPARE(xml.readElementText(), rows->text(r, 0));
                } else if (xml.isStartElement() && xml.name() == QLatin1String("SimpleData")) {
                    const QString name = xml.attributes().value(QLatin1String("name")).toString();
                    data[name] = xml.readElementText();
                } else if (xml.isStartElement() && xml.name() == QLatin1String("description")) {
                    QStringList expected;
                    for (int c = 0; c < rows->fieldCount(); ++c) {
                        if (!gridValue(*rows, r, c).isNull())
                            expected << rows->field(c).name + QStringLiteral(": ") +
                                            keptInXml(rows->text(r, c));
                    }
                    QCOMPARE(htmlLines(xml.readElementText()), expected);
                } else if (xml.isEndElement() && xml.name() == QLatin1String("Placemark")) {
                    for (int c = 0; c < rows->fieldCount(); ++c) {
                        const QJsonValue expected = gridValue(*rows, r, c);
                        const QString name = rows->field(c).name;
                        if (expected.isNull())
                            QVERIFY2(!data.contains(name), qPrintable(name));
                        else if (expected.isDouble())
                            QCOMPARE(data.value(name).toDouble(), expected.toDouble());
                        else
                            QCOMPARE(data.value(name), keptInXml(expected.toString()));
                    }
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(r + 1, rows->recordCount());
        }
        const QJsonObject read = readWithGdal(path(QStringLiteral("out%1.kml").arg(m_files - 1)));
        QCOMPARE(read["layers"][0]["features"][0]["fields"]["SRI"].toString(),
                 QStringLiteral("bell\uFFFDed"));
    }

    // Readers that insist on UTF-8, as JSON, a CSV file marked as UTF-8 and a GeoPackage's
    // texts must be, take every file whole: a value with bytes that are not UTF-8 (a
    // stray byte, an encoded lone surrogate) is written with U+FFFD for each, and the
    // writer counts it; the other texts, controls included, stay as they are.
    void strictUtf8ReadersTakeEveryText_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("reader"); // Python reading the file as JSON rows of texts
        QTest::newRow("geojson")
            << Format::GeoJson << "geojson"
            << "import json, sys\n"
               "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
               "json.dump([[f['properties'][k] or '' for k in ('Street-Route Name', 'Location', "
               "'SRI')] for f in doc['features']], sys.stdout)\n";
        QTest::newRow("csv")
            << Format::Csv << "csv"
            << "import csv, json, sys\n"
               "rows = list(csv.DictReader(open(sys.argv[1], encoding='utf-8-sig', "
               "newline='')))\n"
               "json.dump([[r[k] for k in ('Street-Route Name', 'Location', 'SRI')] "
               "for r in rows], sys.stdout)\n";
        QTest::newRow("gpkg") << Format::GeoPackage << "gpkg"
                              << "import json, sqlite3, sys\n"
                                 "db = sqlite3.connect(sys.argv[1])\n"
                                 "json.dump([[v or '' for v in r] for r in db.execute('SELECT "
                                 "\"Street-Route Name\", Location, SRI FROM stations ORDER BY "
                                 "fid')], sys.stdout)\n";
    }
    void strictUtf8ReadersTakeEveryText()
    {
        QFETCH(Format, format);
        QFETCH(QString, suffix);
        QFETCH(QString, reader);
        StationData data;
        const QString db = path(QStringLiteral("notutf8.db"));
        if (!QFile::exists(db)) {
            create(db, {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                        insert(QStringLiteral("all data"),
                               {"'1-1-101'", "CAST(x'41ff42' AS TEXT)", "1", "'Ωμέγα'",
                                "CAST(x'41eda08042' AS TEXT)", "1", "2", "3", "'r'", "'M'", "'C'",
                                "NULL"}),
                        insert(QStringLiteral("all data"), {"'1-1-102'", "'ok'", "1", "'tab\there'",
                                                            "'bell' || char(7) || 'ed'", "1", "2",
                                                            "3", "'r'", "'M'", "'C'", "NULL"})});
        }
        data.open(db);
        data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        QVERIFY(data.resultSet().fetchAll());
        const QString file = path(QStringLiteral("out%1.%2").arg(m_files++).arg(suffix));
        int changed = -1;
        switch (format) {
        case Format::GeoJson: {
            GeoJsonWriter writer(data.resultSet());
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            writer.write(out);
            changed = writer.changedValues();
            break;
        }
        case Format::Csv: {
            CsvWriter writer(data.resultSet());
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            writer.write(out);
            changed = writer.changedValues();
            break;
        }
        case Format::GeoPackage: {
            GeoPackageWriter writer(data.resultSet());
            writer.write(file);
            changed = writer.changedValues();
            break;
        }
        case Format::Kml:
            QFAIL("KML is read by the tests above");
        }
        QCOMPARE(changed, 2);

        const Run python =
            run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), reader, file});
        QVERIFY2(python.exitCode == 0, python.err.constData());
        const QJsonArray expected{QJsonArray{QStringLiteral("Ωμέγα"),
                                             QStringLiteral("A\uFFFD\uFFFD\uFFFDB"),
                                             QStringLiteral("A\uFFFDB")},
                                  QJsonArray{QStringLiteral("tab\there"),
                                             QStringLiteral("bell\aed"), QStringLiteral("ok")}};
        QCOMPARE(parseJson(python.out).array(), expected);
    }

    // A KML "int" is a 32-bit number, which readers hold to: a column of whole numbers
    // beyond that range is declared "double", and beyond 2^53, where a double no longer
    // holds every whole number, "string", so that GDAL reads every value as it is.
    void kmlWholeNumbersReadBackAsTheyAre_data()
    {
        QTest::addColumn<QStringList>("aadts");
        QTest::addColumn<QString>("type");
        QTest::newRow("32 bits") << QStringList{"2147483647", "-2147483648", "NULL"} << "Integer";
        QTest::newRow("beyond 32 bits") << QStringList{"2147483648", "-5000000000", "7"} << "Real";
        QTest::newRow("beyond 2^53")
            << QStringList{"9007199254740993", "7", "-9223372036854775807-1"} << "String";
    }
    void kmlWholeNumbersReadBackAsTheyAre()
    {
        QFETCH(QStringList, aadts);
        QFETCH(QString, type);
        StationData data;
        const QString db = path(QStringLiteral("aadt%1.db").arg(m_files++));
        QStringList statements{QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns()};
        for (int i = 0; i < aadts.size(); ++i)
            statements << insert(QStringLiteral("all data"),
                                 {QStringLiteral("'1-1-10%1'").arg(i), "'S'", "1", "'A'", "'B'",
                                  "40.5", "-74.5", aadts.at(i), "'r'", "'M'", "'C'", "NULL"});
        create(db, statements);
        data.open(db);
        data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        QVERIFY(data.resultSet().fetchAll());
        const ResultSet& rows = data.resultSet();

        const QJsonObject read = readWithGdal(written(Format::Kml, rows, "kml"));
        QCOMPARE(read["messages"].toArray(), QJsonArray());
        const QJsonObject layer = read["layers"][0].toObject();
        QString declared;
        for (const QJsonValue& f : layer["fields"].toArray()) {
            if (f["name"].toString() == QLatin1String("AADT"))
                declared = f["type"].toString();
        }
        QCOMPARE(declared, type);
        const int aadt = StationField::column(StationField::Aadt);
        const QJsonArray features = layer["features"].toArray();
        QCOMPARE(features.size(), rows.recordCount());
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QJsonValue value = features.at(r)["fields"]["AADT"];
            if (rows.isNull(r, aadt))
                QVERIFY(value.isNull());
            else if (type == QLatin1String("String"))
                QCOMPARE(value.toString(), rows.text(r, aadt));
            else
                QCOMPARE(value.toDouble(), double(rows.integer(r, aadt)));
        }
    }

    // Each placemark takes the style of its AADT's class, whose colour and dot size are
    // those of the map's legend; a station without an AADT takes none.
    void kmlStylesFollowTheAadtClasses()
    {
        const ResultSet& rows = m_awkward.resultSet();
        QFile file(written(Format::Kml, rows, "kml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QMap<QString, QStringList> styles; // id: colour, scale
        QString style;
        QStringList styleUrls;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QStringView name = xml.name();
                if (name == QLatin1String("Style"))
                    style = xml.attributes().value(QLatin1String("id")).toString();
                else if (name == QLatin1String("color") || name == QLatin1String("scale"))
                    styles[style] << xml.readElementText();
                else if (name == QLatin1String("Placemark"))
                    styleUrls << QString();
                else if (name == QLatin1String("styleUrl"))
                    styleUrls.last() = xml.readElementText();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        const QList<AadtClass>& classes = AadtClasses::all();
        QCOMPARE(styles.size(), classes.size());
        for (int i = 0; i < classes.size(); ++i) {
            const QString rgb = classes.at(i).colour.mid(1);
            const QString kmlColour =
                QStringLiteral("ff") + rgb.mid(4, 2) + rgb.mid(2, 2) + rgb.mid(0, 2);
            // The icon's dot is 16 pixels across at scale 1.
            QCOMPARE(styles.value(QStringLiteral("aadt%1").arg(i + 1)),
                     (QStringList{kmlColour, QString::number(classes.at(i).radius * 2 / 16.0)}));
        }
        // AADTs 999, 1000, 50000 and none.
        QCOMPARE(styleUrls, QStringList({"#aadt1", "#aadt2", "#aadt6", ""}));
    }
};

QTEST_GUILESS_MAIN(TestGisExport)
#include "test_gisexport.moc"
