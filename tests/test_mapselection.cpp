// The block of stations that the map page's stations layer is handed for a selection.

#include "data/aadtclasses.h"
#include "data/stationdata.h"
#include "map/mapselection.h"
#include "support/fixturedb.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

Q_DECLARE_METATYPE(AreaKind)

namespace {

struct Station
{
    QString number;
    double latitude;
    double longitude;
    qint32 aadt;
    int aadtClass;
};

// The block read back by its documented layout.
struct Block
{
    QJsonArray classes;
    QList<Station> stations;
};

// Copies sizeof(T) bytes starting at offset into a T. memcpy is used because the values sit at
// arbitrary byte offsets in the block. There is no bounds check, so the caller must already have
// checked the block's size. The value is read in the host's byte order.
template <typename T> T at(const QByteArray& b, qsizetype offset)
{
    T value;
    std::memcpy(&value, b.constData() + offset, sizeof value);
    return value;
}

// Walks the block laid out as: a four-byte tag; quint32 count n at 4, header length h at 8 and
// text length t at 12; then h bytes of JSON; then n latitudes and n longitudes as doubles, n text
// end offsets as quint32, n AADTs as qint32 and n class bytes; then t bytes of concatenated UTF-8
// numbers. If the tag or size check fails it returns an empty Block, so the test sees no classes
// and no stations.
Block read(const QByteArray& b)
{
    Block block;
    if (b.left(4) != "ZSL1")
        return block;
    const quint32 n = at<quint32>(b, 4), h = at<quint32>(b, 8), t = at<quint32>(b, 12);
    // The JSON length must be a multiple of eight so that the double arrays start eight-aligned
    // after the 16-byte prefix. The total must match exactly: each station takes 8+8+4+4+1 = 25
    // bytes. For example, n=2, h=64, t=14 gives 16+64+50+14 = 144 bytes.
    if (h % 8 != 0 || b.size() != qsizetype(16 + h + 25 * n + t))
        return block;
    block.classes = QJsonDocument::fromJson(b.mid(16, h)).object().value("classes").toArray();
    // o is where the per-station arrays begin, right after the JSON header.
    const qsizetype o = 16 + h;
    // End offsets are cumulative, so each number runs from the previous end to its own end within
    // the text section.
    quint32 start = 0;
    for (quint32 i = 0; i < n; ++i) {
        // This is the exclusive end of station i's number. For "2-2-201" followed by "2-2-202" the
        // ends are 7 and 14, so the second number is text bytes 7 to 14.
        const quint32 end = at<quint32>(b, o + 16 * n + 4 * i);
        // Each field comes from its own array at o + 8i, o + 8n + 8i, o + 20n + 4i and o + 24n +
        // i. The class is taken as an unsigned byte, so it falls in 0..255.
        block.stations << Station{QString::fromUtf8(b.mid(o + 25 * n + start, end - start)),
                                  at<double>(b, o + 8 * i), at<double>(b, o + 8 * n + 8 * i),
                                  at<qint32>(b, o + 20 * n + 4 * i),
                                  int(quint8(b.at(o + 24 * n + i)))};
        start = end;
    }
    return block;
}

} // namespace

// Each test composes a query on the fixture database, runs it through StationData, encodes the
// result set with MapSelection::encode and decodes the bytes with read() for checking.
class TestMapSelection : public QObject
{
    Q_OBJECT

private:
    // Holds the fixture database for the whole run. m_data is opened on it in initTestCase and
    // queried by every test.
    QTemporaryDir m_dir;
    StationData m_data;

    // Maps each field to the column one below it, and fixes a US English locale so that class
    // labels format predictably.
    QByteArray encode()
    {
        return MapSelection::encode(
            m_data.resultSet(), [](int field) { return field - 1; },
            QLocale(QLocale::English, QLocale::UnitedStates));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString file = m_dir.filePath(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        using namespace FixtureDb;
        // The coordinates are spliced in unquoted, so passing "NULL" stores an SQL NULL rather
        // than text.
        const auto place = [](const char* number, const char* lat, const char* lon) {
            return QStringLiteral("UPDATE \"all data\" SET SI_LAT=%1, SI_LON=%2 WHERE "
                                  "SI_STATION_NUM='%3'")
                .arg(QLatin1String(lat), QLatin1String(lon), QLatin1String(number));
        };
        // The AADTs straddle class edges: 999 and 1000 land in classes 0 and 1, 24999 in class 3
        // and 50000 in class 5. The "é" number checks UTF-8 text, and 2-2-202 has its AADT nulled.
        // Stations that are not placed keep the position FixtureDb::station gives them, which
        // positionsAndAadt expects.
        create(file, {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                      station(t, "1-1-101", "Alder", "Town", 999),
                      station(t, "2-2-201", "Birch", "Eastham", 50000),
                      station(t, "1-1-102", "Alder", "Westham", 1000),
                      station(t, "3-3-301", "Cedar", "Glenmont", 24999),
                      station(t, "1-1-103 \u00e9", "Alder", "Town", 7),
                      station(t, "2-2-202", "Birch", "Eastham", 0),
                      place("1-1-101", "40.25", "-74.5"), place("2-2-201", "41.125", "-75.0625"),
                      place("1-1-102", "NULL", "-74.1"), place("3-3-301", "95", "-75"),
                      QStringLiteral("UPDATE \"all data\" SET AADT=NULL WHERE "
                                     "SI_STATION_NUM='2-2-202'")});
        m_data.open(file);
    }

    // The page draws and labels the classes only from what it is handed.
    void classesAreTheProgramsTable()
    {
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                      AreaKind::AllCounties, {}, {}));
        const Block block = read(encode());
        // Every class field must match the program's table entry at the same index, in the same
        // order.
        const QList<AadtClass>& classes = AadtClasses::all();
        QCOMPARE(block.classes.size(), classes.size());
        for (int i = 0; i < classes.size(); ++i) {
            const QJsonObject c = block.classes.at(i).toObject();
            QCOMPARE(c.value("from").toInteger(), classes.at(i).from);
            QCOMPARE(c.value("below").toInteger(), classes.at(i).below);
            QCOMPARE(c.value("colour").toString(), classes.at(i).colour);
            QCOMPARE(c.value("radius").toInt(), classes.at(i).radius);
            QCOMPARE(c.value("label").toString(),
                     AadtClasses::label(classes.at(i),
                                        QLocale(QLocale::English, QLocale::UnitedStates)));
        }
        // Pins the locale's output: thousands separators and an en dash in the second class's
        // label.
        QCOMPARE(block.classes.at(1).toObject().value("label").toString(),
                 QStringLiteral("1,000 \u2013 4,999"));
    }

    void stationsFollowTheResult_data()
    {
        QTest::addColumn<AreaKind>("kind");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QStringList>("numbers");
        // By county and municipality, as the navigator's root orders them.
        QTest::newRow("all counties")
            << AreaKind::AllCounties << QString()
            << QStringList{"1-1-101", "1-1-103 \u00e9", "1-1-102", "2-2-201", "2-2-202", "3-3-301"};
        QTest::newRow("one county")
            << AreaKind::County << QStringLiteral("Birch") << QStringList{"2-2-201", "2-2-202"};
        // An empty result must still carry the full class table, checked below, and zero stations.
        QTest::newRow("a county without stations")
            << AreaKind::County << QStringLiteral("Nowhere") << QStringList{};
    }
    void stationsFollowTheResult()
    {
        QFETCH(AreaKind, kind);
        QFETCH(QString, county);
        QFETCH(QStringList, numbers);
        m_data.runQuery(
            m_data.composer().composeArea(QStringLiteral("ALL DATA"), kind, county, {}));
        const Block block = read(encode());
        QCOMPARE(block.classes.size(), AadtClasses::all().size());
        QStringList got;
        for (const Station& s : block.stations)
            got << s.number;
        QCOMPARE(got, numbers);
    }

    // Positions and AADT of each station; where a station has no position on the globe,
    // or no AADT, the page is told so.
    void positionsAndAadt_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<int>("aadt");
        QTest::addColumn<int>("aadtClass");
        // NaN marks an expected missing position. Because NaN never compares equal, the test
        // checks it with std::isnan.
        const double none = std::nan("");
        QTest::newRow("placed, first class") << "1-1-101" << 40.25 << -74.5 << 999 << 0;
        QTest::newRow("placed, last class") << "2-2-201" << 41.125 << -75.0625 << 50000 << 5;
        QTest::newRow("no latitude") << "1-1-102" << none << none << 1000 << 1;
        // Latitude 95 is beyond the pole, so the position is dropped entirely: the longitude is
        // NaN too, even though -75 is valid.
        QTest::newRow("latitude beyond the pole") << "3-3-301" << none << none << 24999 << 3;
        QTest::newRow("the fixture's position")
            << "1-1-103 \u00e9" << 40.6704 << -74.6438 << 7 << 0;
        // A NULL AADT is reported as -1 and still gets class 0.
        QTest::newRow("no AADT") << "2-2-202" << 40.6704 << -74.6438 << -1 << 0;
    }
    void positionsAndAadt()
    {
        QFETCH(QString, number);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(int, aadt);
        QFETCH(int, aadtClass);
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                      AreaKind::AllCounties, {}, {}));
        const Block block = read(encode());
        // The station is looked up by number, so this test does not depend on row order.
        const auto it = std::find_if(block.stations.begin(), block.stations.end(),
                                     [&](const Station& s) { return s.number == number; });
        QVERIFY(it != block.stations.end());
        if (std::isnan(latitude)) {
            QVERIFY(std::isnan(it->latitude));
            QVERIFY(std::isnan(it->longitude));
        } else {
            QCOMPARE(it->latitude, latitude);
            QCOMPARE(it->longitude, longitude);
        }
        QCOMPARE(it->aadt, aadt);
        QCOMPARE(it->aadtClass, aadtClass);
    }

    // The grid may show the fields in another order: each is read from its own column.
    void fieldsAreReadFromTheirColumns()
    {
        m_data.runQuery(m_data.composer().composeArea(QStringLiteral("ALL DATA"), AreaKind::County,
                                                      "Birch", {}));
        // Station number and latitude swapped, longitude missing from the grid.
        const QByteArray b = MapSelection::encode(m_data.resultSet(), [](int field) {
            // Field 1, the station number, reads column 9, and field 10, the latitude, reads
            // column 0. Field 11, the longitude, maps to -1, meaning it is absent from the grid.
            // All other fields keep the field - 1 default. The locale is left to encode's default.
            return field == 1 ? 9 : field == 10 ? 0 : field == 11 ? -1 : field - 1;
        });
        const Block block = read(b);
        QCOMPARE(block.stations.size(), 2);
        // The first Birch station is 2-2-201, so its "number" is the text of its latitude column.
        QCOMPARE(block.stations.at(0).number, QStringLiteral("41.125"));
        // The latitude column now holds "2-2-201", which is not a number, so no latitude is given.
        QVERIFY(std::isnan(block.stations.at(0).latitude));
        QCOMPARE(block.stations.at(0).aadt, 50000);
    }
};

QTEST_GUILESS_MAIN(TestMapSelection)
#include "test_mapselection.moc"
