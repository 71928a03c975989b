// The .xls workbook, read back cell for cell by a real reader (xlrd) and checked by
// `file`: caption row, cell types, footer, widths, long and non-ASCII texts, and
// selections longer than one sheet.

#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "dbresource.h"
#include "export/xlswriter.h"
#include "support/fixturedb.h"
#include "support/xlsreadback.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace FixtureDb;

namespace {

// The single text written below the last record; footerCount searches every row of every sheet for
// it.
const QString Footer = QStringLiteral("Thanks for using the program.");

// The grid's columns in their first layout: every field but the hidden images.
QList<int> gridColumns()
{
    QList<int> columns;
    for (int c = 0; c < StationField::Count; ++c) {
        // Only the Images index is dropped; every other index from 0 to Count - 1 stays in
        // ascending order.
        if (c != StationField::column(StationField::Images))
            columns << c;
    }
    return columns;
}

// The sheet cell that shows the result-set value: a number, a text, or null.
QJsonValue expectedCell(const ResultSet& rs, int row, int column)
{
    // A null value is expected to read back as an empty cell, which the reader reports as null.
    if (rs.isNull(row, column))
        return QJsonValue::Null;
    // Integer and Float fields must come back as number cells holding real(); every other type
    // comes back as text, and empty text as a blank cell (null).
    switch (rs.field(column).type) {
    case FieldType::Integer:
    case FieldType::Float:
        return rs.real(row, column);
    default: {
        const QString text = rs.text(row, column);
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    }
}

QJsonValue cell(const QJsonArray& row, int column)
{
    // A row read back may be shorter than the column list, so a column past its end counts as a
    // blank cell.
    return column < row.size() ? row.at(column) : QJsonValue(QJsonValue::Null);
}

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private:
    // All fixture databases and written workbooks live here and are deleted with the object at the
    // end of the run.
    QTemporaryDir m_dir;
    // Numbers the fixture databases so that each load gets a new file: f0.db, f1.db and so on.
    int m_files = 0;
    // Opened once in initTestCase and read by several tests.
    StationData m_shipped; // the embedded database's "all data"

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void load(StationData& data, const QStringList& statements)
    {
        const QString file = path(QStringLiteral("f%1.db").arg(m_files++));
        // Creates the "all data" table with the station columns, then runs the caller's statements
        // in their given order.
        create(file, QStringList{QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns()} +
                         statements);
        data.open(file);
        data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
        // Fetches every record, so recordCount is complete before the writer reads the result set.
        QVERIFY(data.resultSet().fetchAll());
    }

    QString write(const ResultSet& rs, const QList<int>& columns, const QString& name,
                  const ExportProgress& progress = {})
    {
        // Configures progress, column order, footer, author and sheet name before write; the tests
        // read the author and sheet name back.
        XlsWriter writer(rs);
        writer.setProgress(progress);
        writer.setColumns(columns);
        writer.setFooter({Footer});
        writer.setAuthor(QStringLiteral("Korva Zarn"));
        writer.setSheetName(QStringLiteral("Stations"));
        QFile file(path(name));
        // Stops the whole run, because no check can go on without the output file.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
        writer.write(file);
        return file.fileName();
    }

    // Compares a sheet's caption and data rows with the records [first, first + count).
    void compareRows(const QJsonArray& rows, const ResultSet& rs, const QList<int>& columns,
                     int first, int count)
    {
        // At least the caption and count data rows are needed; a footer or further rows may
        // follow.
        QVERIFY(rows.size() >= 1 + count);
        QJsonArray caption;
        for (int c : columns)
            caption << rs.field(c).name;
        // The caption row holds the field names in the order of columns, not in result-set order.
        QCOMPARE(rows.at(0).toArray(), caption);
        for (int r = 0; r < count; ++r) {
            const QJsonArray row = rows.at(1 + r).toArray();
            // Reports the record whose row has more cells than there are columns.
            QVERIFY2(row.size() <= columns.size(), qPrintable(QStringLiteral("row %1").arg(r)));
            for (int i = 0; i < columns.size(); ++i) {
                const QJsonValue expected = expectedCell(rs, first + r, columns[i]);
                // Compares every cell in turn and names the record, field, value found and value
                // expected on the first mismatch.
                if (cell(row, i) != expected)
                    QFAIL(qPrintable(QStringLiteral("record %1, column %2: %3 instead of %4")
                                         .arg(first + r)
                                         .arg(rs.field(columns[i]).name,
                                              cell(row, i).toVariant().toString(),
                                              expected.toVariant().toString())));
            }
        }
    }

    // Counts rows on all sheets that contain the footer text in any cell; a correct workbook
    // yields exactly 1.
    static int footerCount(const QJsonObject& book)
    {
        int n = 0;
        for (const QJsonValue& sheet : book[QStringLiteral("sheets")].toArray()) {
            for (const QJsonValue& row : sheet[QStringLiteral("rows")].toArray())
                n += row.toArray().contains(Footer);
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = path(QStringLiteral("zarn.db"));
        QVERIFY(QFile::copy(stationDatabaseResource(), db));
        // Makes the copy readable and writable by its owner before the database opens it.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        m_shipped.open(db);
        // No fetchAll here; the shipped tests rely on recordCount of this result set being 1997.
        m_shipped.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
    }

    void sheetFollowsTheGridColumns_data()
    {
        QTest::addColumn<QList<int>>("columns");
        QTest::newRow("first layout") << gridColumns();
        // A reordered set of the eleven grid columns; every sheet column must follow this order.
        QTest::newRow("columns moved") << QList<int>{8, 0, 4, 3, 1, 2, 5, 6, 7, 10, 9};
        // A short list that includes index 11, which gridColumns leaves out, and skips most other
        // columns.
        QTest::newRow("images shown") << QList<int>{0, 11, 4};
    }
    void sheetFollowsTheGridColumns()
    {
        QFETCH(QList<int>, columns);
        StationData data;
        const QString t = QStringLiteral("all data");
        // The fixture covers an apostrophe in a name, a quoted image text, a long municipality and
        // a small number; the UPDATE then nulls SI_SRI and sets a fractional SI_MP on the second
        // record.
        load(
            data,
            {station(t, QStringLiteral("1-1-101"), QStringLiteral("O'Hara"), QStringLiteral("Town"),
                     500, QStringLiteral("'1-1-101a-08'")),
             station(t, QStringLiteral("1-1-102"), QStringLiteral("Bramton"),
                     QStringLiteral("A municipality with a much longer name"), 70000),
             station(t, QStringLiteral("2-2-201"), QStringLiteral("Calder"),
                     QStringLiteral("Glenmont"), 12),
             QStringLiteral(
                 "UPDATE \"all data\" SET SI_SRI=NULL, SI_MP=0.1 WHERE SI_STATION_NUM='1-1-102'")});
        const ResultSet& rs = data.resultSet();
        const QJsonObject book = readXlsBack(write(rs, columns, QStringLiteral("grid.xls")));
        QCOMPARE(book[QStringLiteral("author")].toString(), QStringLiteral("Korva Zarn"));
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject sheet = sheets.at(0).toObject();
        QCOMPARE(sheet[QStringLiteral("name")].toString(), QStringLiteral("Stations"));
        const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
        compareRows(rows, rs, columns, 0, rs.recordCount());
        // Caption, one row per record and one footer row, e.g. 1 + 3 + 1 = 5 rows for this
        // fixture.
        QCOMPARE(rows.size(), 1 + rs.recordCount() + 1);
        // The footer stands alone in the first cell of the last row.
        QCOMPARE(rows.last().toArray(), QJsonArray{Footer});
        QCOMPARE(footerCount(book), 1);

        const QJsonArray bold = sheet[QStringLiteral("bold")].toArray();
        for (int i = 0; i < columns.size(); ++i) {
            // The caption row is bold in every column, and the first data row is bold in none.
            QVERIFY(bold.at(0).toArray().at(i).toBool());
            QVERIFY(!bold.at(1).toArray().at(i).toBool());
        }

        // Each column is a little wider than its longest text, caption included.
        const QJsonArray widths = sheet[QStringLiteral("widths")].toArray();
        for (int i = 0; i < columns.size(); ++i) {
            qsizetype longest = rs.field(columns[i]).name.size();
            for (int r = 0; r < rs.recordCount(); ++r)
                longest = std::max(longest, rs.text(r, columns[i]).size());
            const int width = widths.at(i).toInt();
            // Widths are in 1/256 of a character, so a longest text of 10 characters needs a width
            // between 2560 and 3584.
            QVERIFY2(width >= longest * 256 && width <= (longest + 4) * 256,
                     qPrintable(QStringLiteral("%1: %2 for %3 characters")
                                    .arg(rs.field(columns[i]).name)
                                    .arg(width)
                                    .arg(longest)));
        }
    }

    void shippedTableReadsBackCellForCell()
    {
        const ResultSet& rs = m_shipped.resultSet();
        QCOMPARE(rs.recordCount(), 1997);
        const QString file = write(rs, gridColumns(), QStringLiteral("all data.xls"));
        // Runs the `file` tool on the workbook; an .xls is a compound document, which `file`
        // reports under either of the two wordings tested below.
        const QString type = fileTypeOf(file);
        QVERIFY2(type.startsWith(QLatin1String("CDFV2")) ||
                     type.startsWith(QLatin1String("Composite Document File V2")),
                 qPrintable(type));
        const QJsonObject book = readXlsBack(file);
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonArray rows = sheets.at(0)[QStringLiteral("rows")].toArray();
        compareRows(rows, rs, gridColumns(), 0, 1997);
        // Caption, 1997 records and the footer, all on one sheet.
        QCOMPARE(rows.size(), 1 + 1997 + 1);
        QCOMPARE(footerCount(book), 1);
    }

    // A spreadsheet program opens the sheet: LibreOffice, where it is installed, turns it
    // into CSV text with the same rows.
    void spreadsheetProgramOpensTheSheet()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // The test is skipped where soffice cannot be found on PATH.
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const ResultSet& rs = m_shipped.resultSet();
        const QString file = write(rs, gridColumns(), QStringLiteral("office.xls"));
        QProcess office;
        // A separate profile inside the temporary directory keeps the conversion apart from any
        // user profile; the CSV goes into its own csv folder under the input file's base name.
        office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") +
                                   path(QStringLiteral("office-profile")),
                               QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("--convert-to"), QStringLiteral("csv"),
                               QStringLiteral("--outdir"), path(QStringLiteral("csv")), file});
        // Allows up to 180000 ms, three minutes, for the conversion.
        QVERIFY(office.waitForFinished(180000));
        QFile csv(path(QStringLiteral("csv/office.csv")));
        // If no CSV appears, LibreOffice's error output becomes the failure message.
        QVERIFY2(csv.open(QIODevice::ReadOnly), office.readAllStandardError().constData());
        const QStringList lines =
            QString::fromUtf8(csv.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 1997 + 1);
        QStringList caption;
        for (int c : gridColumns())
            caption << rs.field(c).name;
        QCOMPARE(lines.first().trimmed(), caption.join(QLatin1Char(',')));
        // The station data hold no commas or quotes, so a line splits at its commas.
        for (int r = 0; r < 1997; ++r) {
            const QStringList cells = lines.at(1 + r).trimmed().split(QLatin1Char(','));
            QCOMPARE(cells.size(), gridColumns().size());
            for (int i = 0; i < cells.size(); ++i) {
                const int c = gridColumns().at(i);
                // Non-null numbers are compared as doubles because the CSV may write them
                // differently from the grid; nulls and texts must match the grid text exactly.
                if (isNumeric(rs.field(c).type) && !rs.isNull(r, c))
                    QCOMPARE(cells.at(i).toDouble(), rs.real(r, c));
                else
                    QCOMPARE(cells.at(i), rs.text(r, c));
            }
        }
        // The footer line may end with commas for its empty cells, so only its start is checked.
        QVERIFY(lines.last().startsWith(Footer));
    }

    // Texts of 255 characters beyond Latin-1 fill the string table's records over and
    // over, so that strings are cut between records, in the middle of wide characters.
    void longAndNonAsciiTextsReadBack()
    {
        StationData data;
        const QString t = QStringLiteral("all data");
        QStringList statements;
        const QStringList words = {QStringLiteral("Ωμέγα οδός "), QStringLiteral("Café Müller "),
                                   QStringLiteral("道路 "), QStringLiteral("Zoë 🚗 "),
                                   QStringLiteral("plain ")};
        // Builds 400 records whose locations cycle through words with Greek, Latin-1, CJK and
        // emoji characters.
        for (int i = 0; i < 400; ++i) {
            QString location;
            // The target length is 255 + i % 7, so 255 to 261 UTF-16 units; the emoji counts as
            // two units, and the last word may pass the target.
            while (location.size() < 255 + i % 7)
                location += words.at((i + location.size()) % words.size());
            // For example, i = 16 gives station number "3-16", since 16 % 13 = 3.
            const QString number = QStringLiteral("%1-%2").arg(i % 13).arg(i);
            // Each location is stored through an UPDATE; sqlValue quotes it as an SQL literal, and
            // the street name keeps three trailing blanks.
            statements
                << station(t, number, words.at(i % words.size()).trimmed(), QStringLiteral("Town"),
                           i)
                << QStringLiteral(
                       "UPDATE \"all data\" SET SI_LOCATION='%1', SI_STREET_NAME='ROUTE %2   ' "
                       "WHERE SI_STATION_NUM='%3'")
                       .arg(QueryComposer::sqlValue(location))
                       .arg(i)
                       .arg(number);
        }
        load(data, statements);
        const ResultSet& rs = data.resultSet();
        QCOMPARE(rs.recordCount(), 400);
        const int location = StationField::column(StationField::Location);
        // Guards the premise of the test: a location of exactly 255 characters reaches the writer.
        QCOMPARE(rs.text(1, location).size(), 255);
        const QJsonArray rows = readXlsBack(write(
            rs, gridColumns(),
            QStringLiteral("texts.xls")))[QStringLiteral("sheets")][0][QStringLiteral("rows")]
                                    .toArray();
        compareRows(rows, rs, gridColumns(), 0, rs.recordCount());
    }

    // 65,535 records: the first sheet takes all it can but one, so that the last sheet
    // has room for the footer. The file is larger than the 109 allocation-table sectors
    // of the container's header can describe. The progress counts every record of both
    // passes, over both sheets, one at a time.
    // A value beyond the floating-point range, which the database keeps as an infinity,
    // cannot be a number cell: it reads back as the text the grid shows. So does a whole
    // number beyond 2^53, which a number cell, a double, would round to a neighbour.
    void numbersBeyondTheRangeReadBackAsTheGridShowsThem_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<int>("field");
        QTest::addColumn<QJsonValue>("cell");
        const int mp = StationField::column(StationField::MilePost);
        const int lat = StationField::column(StationField::Latitude);
        const int aadt = StationField::column(StationField::Aadt);
        // 1e999 overflows a double, so the database stores an infinity, which the grid shows as
        // "inf".
        QTest::newRow("mile post beyond the range") << "SI_MP=1e999" << mp << QJsonValue("inf");
        QTest::newRow("latitude below the range") << "SI_LAT=-1e999" << lat << QJsonValue("-inf");
        QTest::newRow("ordinary AADT") << "AADT=500" << aadt << QJsonValue(500);
        // 2^53 is still exactly a double, so it stays a number cell.
        QTest::newRow("AADT of 2^53, still exact")
            << "AADT=9007199254740992" << aadt << QJsonValue(9007199254740992.0);
        // 2^53 + 1 lies between the doubles 2^53 and 2^53 + 2, so it must be written as text.
        QTest::newRow("AADT of 2^53 + 1")
            << "AADT=9007199254740993" << aadt << QJsonValue("9007199254740993");
        QTest::newRow("largest AADT")
            << "AADT=9223372036854775807" << aadt << QJsonValue("9223372036854775807");
        // Written as -max - 1 because the literal 9223372036854775808 does not fit a 64-bit SQLite
        // integer and would be read as a real.
        QTest::newRow("smallest AADT")
            << "AADT=-9223372036854775807-1" << aadt << QJsonValue("-9223372036854775808");
    }
    void numbersBeyondTheRangeReadBackAsTheGridShowsThem()
    {
        QFETCH(QString, assignment);
        QFETCH(int, field);
        QFETCH(QJsonValue, cell);
        StationData data;
        const QString t = QStringLiteral("all data");
        load(data, {station(t, QStringLiteral("1-1-101"), QStringLiteral("Bramton"),
                            QStringLiteral("Town"), 500),
                    QStringLiteral("UPDATE \"all data\" SET ") + assignment});
        const ResultSet& rs = data.resultSet();
        if (cell.isString())
            QCOMPARE(rs.text(0, field), cell.toString());
        const QJsonArray rows = readXlsBack(write(
            rs, gridColumns(),
            QStringLiteral("beyond.xls")))[QStringLiteral("sheets")][0][QStringLiteral("rows")]
                                    .toArray();
        // Caption, the single record and the footer.
        QCOMPARE(rows.size(), 3);
        const QJsonArray record = rows.at(1).toArray();
        // indexOf maps the result column to its position on the sheet.
        QCOMPARE(record.at(gridColumns().indexOf(field)), cell);
        QCOMPARE(record.at(0), QJsonValue("1-1-101"));
    }

    void longSelectionContinuesOnAnotherSheet()
    {
        StationData data;
        // A recursive CTE inserts records for i = 1 to 65535; for example, i = 42 gives station
        // number "000042", mile post 0.42 and latitude 40.00042.
        load(data,
             {QStringLiteral(
                 "INSERT INTO \"all data\" WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                 "FROM n WHERE i < 65535) "
                 "SELECT printf('%06d', i), printf('%010d__', i), i / 100.0, 'ROUTE ' || (i % 50), "
                 "'BET ' || i || ' RD & ' || (i + 1) || ' ST', 40 + i / 1e5, -74 - i / 1e5, i * 3, "
                 "printf('%06d-wrpt.html', i), 'Town ' || (i % 40), 'County ' || (i % 21), NULL "
                 "FROM n")});
        const ResultSet& rs = data.resultSet();
        QCOMPARE(rs.recordCount(), 65535);
        qint64 expectedDone = 0;
        qint64 misses = 0;
        const QString file =
            write(rs, gridColumns(), QStringLiteral("long.xls"), [&](qint64 done, qint64 total) {
                // Each call must carry done = 0, 1, 2, … in order and total = 2 × 65535 = 131070;
                // every deviation adds one to misses.
                misses += done != expectedDone++ || total != 2 * 65535;
                return true;
            });
        QCOMPARE(misses, 0);
        // 131071 calls, with done running from 0 to 131070.
        QCOMPARE(expectedDone, 2 * 65535 + 1);
        // 109 × 128 × 512 = 7,143,424 bytes; the file must be larger than this.
        QVERIFY(QFileInfo(file).size() > 109LL * 128 * 512);
        const QJsonObject book = readXlsBack(file);
        const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
        QCOMPARE(sheets.size(), 2);
        // The continuation sheet takes the sheet name with " (2)" appended.
        QCOMPARE(sheets.at(1)[QStringLiteral("name")].toString(), QStringLiteral("Stations (2)"));
        const QJsonArray first = sheets.at(0)[QStringLiteral("rows")].toArray();
        const QJsonArray second = sheets.at(1)[QStringLiteral("rows")].toArray();
        // The first sheet holds the caption and records 0 to 65533, which makes MaxRowsPerSheet -
        // 1 rows.
        QCOMPARE(first.size(), XlsWriter::MaxRowsPerSheet - 1);
        compareRows(first, rs, gridColumns(), 0, 65534);
        compareRows(second, rs, gridColumns(), 65534, 1);
        // The second sheet holds its own caption, record 65534 and the footer.
        QCOMPARE(second.size(), 3);
        QCOMPARE(second.last().toArray(), QJsonArray{Footer});
        QCOMPARE(footerCount(book), 1);
    }
};

QTEST_GUILESS_MAIN(TestXlsWriter)
#include "test_xlswriter.moc"
