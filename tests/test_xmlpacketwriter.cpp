// The XML data packet: its exact form against a golden file, and values that survive
// the trip through a real XML reader.

#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "export/xmlpacketwriter.h"
#include "support/fixturedb.h"
#include "support/golden.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace FixtureDb;

namespace {

// Name of the station table that every fixture row is inserted into.
const QString Table = QStringLiteral("all data");

// The station columns' SQL values with some of them replaced, as one INSERT.
QString row(const QString& number, const QMap<int, QString>& replaced = {})
{
    // Twelve raw SQL values in table-column order; the number fills the station number, report
    // file and image text, so "1-1-101" gives the image text '1-1-101a-08'.
    QStringList values = {QStringLiteral("'%1'").arg(number),
                          QStringLiteral("'00000202__'"),
                          QStringLiteral("31.28"),
                          QStringLiteral("'MAIN ST'"),
                          QStringLiteral("'BET OAK RD & ELM ST'"),
                          QStringLiteral("40.6704"),
                          QStringLiteral("-74.6438"),
                          QStringLiteral("5200"),
                          QStringLiteral("'%1-wrpt-08_01_02_08.html'").arg(number),
                          QStringLiteral("'Town'"),
                          QStringLiteral("'Bramton'"),
                          QStringLiteral("'%1a-08'").arg(number)};
    for (auto it = replaced.begin(); it != replaced.end(); ++it)
        values[it.key()] = it.value();
    return insert(Table, values);
}

// Table column positions (not result fields) of the station table.
enum TableColumn
{
    Sri = 1,
    Mp = 2,
    Street = 3,
    Location = 4,
    Lat = 5,
    Lon = 6,
    Aadt = 7,
    Municipality = 9,
    Images = 11
};

} // namespace

class TestXmlPacketWriter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // Loads the rows into the result set of `data` in the grid's order.
    void load(StationData& data, const QStringList& rows)
    {
        // Each load gets a new database file, numbered by m_files.
        const QString file = m_dir.filePath(QStringLiteral("f%1.db").arg(m_files++));
        QStringList statements = {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns()};
        statements << rows;
        create(file, statements);
        data.open(file);
        data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
    }

    QByteArray packet(const ResultSet& rows)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Writes the packet into an in-memory buffer and returns its bytes.
        XmlPacketWriter(rows).write(buffer);
        return buffer.data();
    }

    // The attributes of the ROW elements, as a real reader returns them.
    QList<QXmlStreamAttributes> readRows(const QByteArray& xml)
    {
        QList<QXmlStreamAttributes> rows;
        QXmlStreamReader reader(xml);
        // Reads until the end or until a parse error makes readNext return Invalid, and collects
        // the attributes of each ROW start element.
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isStartElement() && reader.name() == QLatin1String("ROW"))
                rows << reader.attributes();
        }
        if (reader.hasError())
            qWarning() << reader.errorString() << reader.lineNumber();
        // Any parse error yields an empty list, so the row-count checks fail.
        return reader.hasError() ? QList<QXmlStreamAttributes>() : rows;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void packetMatchesGoldenFile()
    {
        StationData data;
        // Four records: plain defaults; null SRI and images; a street with trailing blanks and a
        // location with markup, quotes, tab, LF, CR and a backslash; and fractional numbers, a
        // null AADT and a non-ASCII municipality.
        load(data,
             {row(QStringLiteral("1-1-101")),
              row(QStringLiteral("1-1-102"),
                  {{Sri, QStringLiteral("NULL")}, {Images, QStringLiteral("NULL")}}),
              row(QStringLiteral("1-1-103"),
                  {{Street, QStringLiteral("'MAIN ST   '")},
                   {Location,
                    QStringLiteral("'A&B <C> \"D\" ''E'' ' || char(9) || 'tab' || char(10) || "
                                   "'lf' || char(13) || 'cr\\back'")}}),
              row(QStringLiteral("1-1-104"), {{Mp, QStringLiteral("0.1")},
                                              {Lat, QStringLiteral("1.0/3")},
                                              {Lon, QStringLiteral("1e-7")},
                                              {Aadt, QStringLiteral("NULL")},
                                              {Municipality, QStringLiteral("'Café Ωmega'")}})});
        const QByteArray written = packet(data.resultSet());

        // Compares the bytes with the golden file, then checks that a real reader still finds all
        // four ROW elements.
        COMPARE_GOLDEN(written, QStringLiteral("export/packet.xml"));
        QCOMPARE(readRows(written).size(), 4);
    }

    void valuesSurviveAnXmlReader_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("value");
        // In SQL, '' stands for one apostrophe, so the stored text holds Tom's and Jerry's.
        QTest::newRow("markup characters") << "'<a href=\"x\">Tom''s & Jerry''s</a>'"
                                           << "<a href=\"x\">Tom's & Jerry's</a>";
        // An XML reader turns literal tab, LF and CR inside an attribute value into spaces, so
        // they read back unchanged only if they are written as character references.
        QTest::newRow("tab, line feed, carriage return")
            << "'a' || char(9) || 'b' || char(10) || 'c' || char(13) || char(10) || 'd'"
            << "a\tb\nc\r\nd";
        // SQL literals do not escape backslashes, so the stored text keeps one and then two
        // backslashes.
        QTest::newRow("backslashes") << "'C:\\data\\\\x'"
                                     << "C:\\data\\\\x";
        QTest::newRow("blanks at both ends") << "'  BET OAK RD   '"
                                             << "  BET OAK RD   ";
        QTest::newRow("beyond ASCII") << "'Zoë Ωμέγα 道路 🚗'"
                                      << "Zoë Ωμέγα 道路 🚗";
        // Empty text must still appear as an attribute; the test checks hasAttribute before the
        // value.
        QTest::newRow("empty text") << "''"
                                    << "";
    }
    void valuesSurviveAnXmlReader()
    {
        QFETCH(QString, sql);
        QFETCH(QString, value);
        StationData data;
        load(data, {row(QStringLiteral("9-9-901"), {{Location, sql}})});
        const QList<QXmlStreamAttributes> rows = readRows(packet(data.resultSet()));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].hasAttribute(QStringLiteral("Location")));
        QCOMPARE(rows[0].value(QStringLiteral("Location")).toString(), value);
    }

    void floatsInShortestExactForm_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << "0.1"
                                     << "0.1";
        QTest::newRow("mile post") << "31.28"
                                   << "31.28";
        QTest::newRow("negative longitude") << "-74.6438"
                                            << "-74.6438";
        // 1.0/3 needs sixteen significant digits to read back as the same double.
        QTest::newRow("a third") << "1.0/3"
                                 << "0.3333333333333333";
        // A whole-number float is written without a decimal point or fraction.
        QTest::newRow("whole number") << "31.0"
                                      << "31";
        // Small values use an exponent of at least two digits, so 1e-7 becomes "1e-07".
        QTest::newRow("tiny") << "1e-7"
                              << "1e-07";
        // 0.1 + 0.2 is not the double nearest 0.3, so seventeen digits are needed to tell them
        // apart.
        QTest::newRow("not quite a tenth") << "0.1 + 0.2"
                                           << "0.30000000000000004";
    }
    void floatsInShortestExactForm()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        StationData data;
        load(data, {row(QStringLiteral("9-9-901"), {{Lat, sql}})});
        const ResultSet& rs = data.resultSet();
        const QList<QXmlStreamAttributes> rows = readRows(packet(rs));
        QCOMPARE(rows.size(), 1);
        const QString written = rows[0].value(QStringLiteral("Latitude")).toString();
        QCOMPARE(written, text);
        // The written text must parse back to exactly the double stored in the result set.
        QCOMPARE(written.toDouble(), rs.real(0, StationField::column(StationField::Latitude)));
    }
};

QTEST_GUILESS_MAIN(TestXmlPacketWriter)
#include "test_xmlpacketwriter.moc"
