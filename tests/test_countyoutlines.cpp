// The invented county outlines that the map draws where no tiles can be loaded.

#include "countyoutlines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>

using CountyOutlines::County;
using CountyOutlines::Point;

namespace {

// Even-odd ray test: each ring edge that a ray from p toward higher longitude crosses flips the
// result. An edge counts only when it spans p's latitude, with one end strictly above and one not,
// so a shared vertex is counted once. The crossing longitude is interpolated along the edge and
// must lie east of p. An empty ring gives false, since the loop body never runs. Points exactly on
// an edge may fall either way, which is why the samples keep off any grid.
bool inside(const std::vector<Point>& ring, const Point& p)
{
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Point& a = ring[i];
        const Point& b = ring[j];
        if ((a.lat > p.lat) != (b.lat > p.lat) &&
            p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
            in = !in;
    }
    return in;
}

} // namespace

// Registers std::vector<Point> so that QTest data columns can hold it.
Q_DECLARE_METATYPE(std::vector<Point>)

class TestCountyOutlines : public QObject
{
    Q_OBJECT

private slots:
    // Every place of the region lies in the cell of the county whose centre is nearest
    // (an east-west degree counting as much as it measures there), and in no other.
    void eachPlaceBelongsToTheNearestCounty_data()
    {
        QTest::addColumn<std::vector<Point>>("centres");
        QTest::newRow("two") << std::vector<Point>{{-75.0, 41.0}, {-74.0, 41.2}};
        QTest::newRow("three in a row") << std::vector<Point>{{-76, 41}, {-75, 41}, {-74, 41}};
        QTest::newRow("ring around one")
            << std::vector<Point>{{-75, 41}, {-75, 42}, {-74, 41}, {-75, 40}, {-76, 41}};
        QTest::newRow("far north, where longitude shrinks")
            << std::vector<Point>{{10.0, 69.0}, {11.0, 69.4}, {12.5, 68.6}};
    }
    void eachPlaceBelongsToTheNearestCounty()
    {
        QFETCH(std::vector<Point>, centres);
        std::vector<County> counties;
        // The box starts inverted, south-west at the largest values and north-east at the
        // smallest, so the first centre sets both corners.
        Point sw{180, 90}, ne{-180, -90};
        for (std::size_t i = 0; i < centres.size(); ++i) {
            // Each county is named by its index, sits at its centre and has a count of 1; the two
            // trailing members start empty.
            counties.push_back({QString::number(i), centres[i], 1, {}, {}});
            sw = {std::min(sw.lon, centres[i].lon), std::min(sw.lat, centres[i].lat)};
            ne = {std::max(ne.lon, centres[i].lon), std::max(ne.lat, centres[i].lat)};
        }
        // Half a degree of margin on every side: for "two" the box runs from -75.5,40.5 to
        // -73.5,41.7.
        sw = {sw.lon - 0.5, sw.lat - 0.5};
        ne = {ne.lon + 0.5, ne.lat + 0.5};
        CountyOutlines::outline(counties, sw, ne);
        // One cosine taken at the box's middle latitude scales east-west distances. At 69 degrees
        // north it is about 0.36, so a degree of longitude weighs about a third of a degree of
        // latitude.
        const double scale = std::cos((sw.lat + ne.lat) / 2 * M_PI / 180);
        // 40 by 40 samples across the box, each checked against every county's ring.
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < 40; ++j) {
                // Off any regular grid, so that no sample sits on a border.
                const Point p{sw.lon + (ne.lon - sw.lon) * (i + 0.37) / 40,
                              sw.lat + (ne.lat - sw.lat) * (j + 0.61) / 40};
                std::size_t nearest = 0;
                // Strict less-than keeps the lower index when two centres are equally near.
                double best = 1e300;
                for (std::size_t k = 0; k < centres.size(); ++k) {
                    const double dx = (p.lon - centres[k].lon) * scale, dy = p.lat - centres[k].lat;
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        nearest = k;
                    }
                }
                // The sample must be inside the nearest county's ring and outside every other, so
                // cells neither overlap nor leave gaps where it was sampled.
                for (std::size_t k = 0; k < counties.size(); ++k)
                    QVERIFY2(
                        inside(counties[k].ring, p) == (k == nearest),
                        qPrintable(QStringLiteral("%1,%2 in %3").arg(p.lon).arg(p.lat).arg(k)));
            }
        }
    }

    void countiesOnOneSpotShareTheirCell()
    {
        // Neither county is nearer than the other; each must still get a ring of four points
        // rather than an empty or split one.
        std::vector<County> counties{{"a", {-75, 41}, 1, {}, {}}, {"b", {-75, 41}, 1, {}, {}}};
        CountyOutlines::outline(counties, {-76, 40}, {-74, 42});
        QCOMPARE(counties[0].ring.size(), std::size_t(4));
        QCOMPARE(counties[1].ring.size(), std::size_t(4));
    }

    // The name goes where the county's stations leave room, inside its cell and clear of
    // its edges.
    void labelStandsClearOfTheStations_data()
    {
        QTest::addColumn<std::vector<Point>>("stations");
        QTest::addColumn<double>("clearance"); // the least distance the label must keep
        std::vector<Point> crowd;
        // A 7 by 7 block of stations 0.03 degrees apart spans 0.18 degrees around the centre; the
        // label must keep 0.25 from each station, so it has to leave the block.
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                crowd.push_back({-75.0 + 0.03 * i, 41.0 + 0.03 * j});
        QTest::newRow("crowd around the centre") << crowd << 0.25;
        std::vector<Point> south;
        // Eleven stations along latitude 40.1, from -75.9 to -74.1, lie just inside the box's
        // southern edge at 40; keeping 0.8 from them pushes the label north.
        for (int i = 0; i <= 10; ++i)
            south.push_back({-75.9 + 0.18 * i, 40.1});
        QTest::newRow("along the southern edge") << south << 0.8;
        QTest::newRow("no stations") << std::vector<Point>{} << 0.0;
    }
    void labelStandsClearOfTheStations()
    {
        QFETCH(std::vector<Point>, stations);
        QFETCH(double, clearance);
        // The count given to the county is the number of stations passed to placeLabel.
        std::vector<County> counties{{"Alder", {-75, 41}, int(stations.size()), {}, {}}};
        CountyOutlines::outline(counties, {-76, 40}, {-74, 42});
        CountyOutlines::placeLabel(counties[0], stations);
        const Point label = counties[0].label;
        // The label must stay inside the county's ring, the cell computed by outline.
        QVERIFY(inside(counties[0].ring, label));
        for (const Point& s : stations)
            QVERIFY2(std::hypot(label.lon - s.lon, label.lat - s.lat) >= clearance,
                     qPrintable(QStringLiteral("%1,%2").arg(label.lon).arg(label.lat)));
        // It must also lie within 0.9 degrees of the centre at -75,41, which keeps it at least 0.1
        // inside the box edges at -76, -74, 40 and 42.
        QVERIFY(std::abs(label.lon + 75) <= 0.9 && std::abs(label.lat - 41) <= 0.9);
    }

    void geoJsonRingsAreClosedAndNamed()
    {
        std::vector<County> counties{{"Alder", {-75, 41}, 12, {}, {}},
                                     {"Birch", {-74, 41}, 3, {}, {}}};
        // placeLabel is not called here, so the exported label is expected to be the county's
        // centre.
        CountyOutlines::outline(counties, {-76, 40}, {-73, 42});
        const QJsonObject doc =
            QJsonDocument::fromJson(CountyOutlines::toGeoJson(counties)).object();
        QCOMPARE(doc.value("type").toString(), QStringLiteral("FeatureCollection"));
        const QJsonArray features = doc.value("features").toArray();
        QCOMPARE(features.size(), 2);
        const QJsonObject first = features.at(0).toObject();
        QCOMPARE(first.value("properties").toObject().value("name").toString(),
                 QStringLiteral("Alder"));
        QCOMPARE(first.value("properties").toObject().value("stations").toInt(), 12);
        QCOMPARE(first.value("properties").toObject().value("label").toArray(),
                 (QJsonArray{-75, 41}));
        const QJsonArray ring =
            first.value("geometry").toObject().value("coordinates").toArray().at(0).toArray();
        // Four corners plus the first repeated: a closed ring, as GeoJSON polygons are written.
        QCOMPARE(ring.size(), 5);
        QCOMPARE(ring.first(), ring.last());
        // The border between the two lies halfway, at longitude -74.5.
        for (const QJsonValue& corner : ring)
            QVERIFY(corner.toArray().at(0).toDouble() <= -74.5 + 1e-9);
    }
};

QTEST_GUILESS_MAIN(TestCountyOutlines)
#include "test_countyoutlines.moc"
