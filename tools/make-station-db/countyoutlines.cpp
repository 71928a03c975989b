#include "countyoutlines.h"

#include "data/cursor.h"
#include "data/database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace CountyOutlines {

namespace {

// Distances are compared on a plane whose east-west scale is shrunk by the cosine of the
// region's middle latitude, so that a degree of longitude counts as far as it is.
struct Plane
{
    double xScale;
    double x(const Point& p) const { return p.lon * xScale; }
};

// Keeps the part of a convex polygon where a*lon' + b*lat <= c (lon' on the plane).
std::vector<Point> clip(const std::vector<Point>& polygon, const Plane& plane, double a, double b,
                        double c)
{
    std::vector<Point> out;
    const auto side = [&](const Point& p) { return a * plane.x(p) + b * p.lat - c; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& p = polygon[i];
        const Point& q = polygon[(i + 1) % polygon.size()];
        const double sp = side(p);
        const double sq = side(q);
        if (sp <= 0)
            out.push_back(p);
        if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) {
            const double t = sp / (sp - sq);
            out.push_back({p.lon + t * (q.lon - p.lon), p.lat + t * (q.lat - p.lat)});
        }
    }
    return out;
}

// Distance from p to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double rounded(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

void outline(std::vector<County>& counties, Point southWest, Point northEast)
{
    const double middle = (southWest.lat + northEast.lat) / 2.0;
    const Plane plane{std::cos(middle * M_PI / 180.0)};
    const std::vector<Point> box = {{southWest.lon, southWest.lat},
                                    {northEast.lon, southWest.lat},
                                    {northEast.lon, northEast.lat},
                                    {southWest.lon, northEast.lat}};
    for (County& county : counties) {
        std::vector<Point> cell = box;
        const double xi = plane.x(county.centre), yi = county.centre.lat;
        for (const County& other : counties) {
            if (&other == &county || cell.empty())
                continue;
            const double xj = plane.x(other.centre), yj = other.centre.lat;
            if (xi == xj && yi == yj)
                continue;
            // Nearer to this centre than to the other: the half-plane on this side of the
            // line halfway between them.
            cell =
                clip(cell, plane, xj - xi, yj - yi, (xj * xj + yj * yj - xi * xi - yi * yi) / 2.0);
        }
        county.ring = cell;
        county.label = county.centre;
    }
}

void placeLabel(County& county, const std::vector<Point>& stations)
{
    const std::vector<Point>& ring = county.ring;
    if (ring.size() < 3)
        return;
    // A plane where a degree of longitude counts as far as it is, and a quarter of that
    // again, since a name is about four times as wide as it is high.
    const double middle = county.centre.lat;
    const double xScale = std::cos(middle * M_PI / 180.0) / 4.0;
    const auto x = [&](const Point& p) { return p.lon * xScale; };
    const auto room = [&](const Point& p) {
        double nearest = HUGE_VAL;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            // The ring runs counter-clockwise: a place inside lies left of every edge.
            const double cross = (x(b) - x(a)) * (p.lat - a.lat) - (b.lat - a.lat) * (x(p) - x(a));
            if (cross < 0)
                return -1.0;
            nearest = std::min(nearest, segmentDistance(x(p), p.lat, x(a), a.lat, x(b), b.lat));
        }
        for (const Point& s : stations)
            nearest = std::min(nearest, std::hypot(x(p) - x(s), p.lat - s.lat));
        return nearest;
    };

    Point low = ring.front(), high = ring.front();
    for (const Point& p : ring) {
        low = {std::min(low.lon, p.lon), std::min(low.lat, p.lat)};
        high = {std::max(high.lon, p.lon), std::max(high.lat, p.lat)};
    }
    constexpr int Steps = 24;
    double best = room(county.centre);
    for (int i = 1; i < Steps; ++i) {
        for (int j = 1; j < Steps; ++j) {
            const Point p{low.lon + (high.lon - low.lon) * i / Steps,
                          low.lat + (high.lat - low.lat) * j / Steps};
            const double r = room(p);
            if (r > best) {
                best = r;
                county.label = p;
            }
        }
    }
}

std::vector<County> fromDatabase(const QString& databasePath)
{
    Database db;
    db.open(databasePath);
    Cursor rows(db);
    rows.setSql(QStringLiteral("SELECT county_descr, SI_LAT, SI_LON FROM \"all data\" WHERE "
                               "SI_LAT BETWEEN -90 AND 90 AND SI_LON BETWEEN -180 AND 180"));
    std::vector<County> counties;
    std::vector<double> sumLon, sumLat;
    std::vector<Point> places; // every station, for placing the names
    QHash<QString, std::size_t> index;
    Point southWest{180, 90}, northEast{-180, -90};
    for (rows.open(); !rows.eof(); rows.next()) {
        const QString name = rows.fieldText(0);
        const Point p{rows.real(2), rows.real(1)};
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.insert(name, counties.size());
            counties.push_back({name, {}, 0, {}, {}});
            sumLon.push_back(0);
            sumLat.push_back(0);
        }
        places.push_back(p);
        County& c = counties[*it];
        ++c.stations;
        sumLon[*it] += p.lon;
        sumLat[*it] += p.lat;
        southWest = {std::min(southWest.lon, p.lon), std::min(southWest.lat, p.lat)};
        northEast = {std::max(northEast.lon, p.lon), std::max(northEast.lat, p.lat)};
    }
    for (std::size_t i = 0; i < counties.size(); ++i)
        counties[i].centre = {sumLon[i] / counties[i].stations, sumLat[i] / counties[i].stations};
    if (!counties.empty())
        outline(counties, {southWest.lon - Margin, southWest.lat - Margin},
                {northEast.lon + Margin, northEast.lat + Margin});
    // A name keeps clear of every county's stations, since a neighbour's may reach into
    // the cell; for a large table an even sample of them shows where they crowd.
    constexpr std::size_t Sample = 20000;
    if (places.size() > Sample) {
        std::vector<Point> sample;
        for (std::size_t i = 0; i < Sample; ++i)
            sample.push_back(places[i * places.size() / Sample]);
        places.swap(sample);
    }
    for (County& county : counties)
        placeLabel(county, places);
    return counties;
}

QByteArray toGeoJson(const std::vector<County>& counties)
{
    QJsonArray features;
    for (const County& c : counties) {
        QJsonArray ring;
        for (const Point& p : c.ring)
            ring.append(QJsonArray{rounded(p.lon), rounded(p.lat)});
        if (!c.ring.empty())
            ring.append(QJsonArray{rounded(c.ring.front().lon), rounded(c.ring.front().lat)});
        features.append(
            QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                        {QStringLiteral("properties"),
                         QJsonObject{{QStringLiteral("name"), c.name},
                                     {QStringLiteral("stations"), c.stations},
                                     {QStringLiteral("label"),
                                      QJsonArray{rounded(c.label.lon), rounded(c.label.lat)}}}},
                        {QStringLiteral("geometry"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("Polygon")},
                                     {QStringLiteral("coordinates"), QJsonArray{ring}}}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                     {QStringLiteral("features"), features}})
        .toJson(QJsonDocument::Compact);
}

} // namespace CountyOutlines
