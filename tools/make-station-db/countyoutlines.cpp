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
    QHash<QString, std::size_t> index;
    Point southWest{180, 90}, northEast{-180, -90};
    for (rows.open(); !rows.eof(); rows.next()) {
        const QString name = rows.fieldText(0);
        const Point p{rows.real(2), rows.real(1)};
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.insert(name, counties.size());
            counties.push_back({name, {}, 0, {}});
            sumLon.push_back(0);
            sumLat.push_back(0);
        }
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
                                      QJsonArray{rounded(c.centre.lon), rounded(c.centre.lat)}}}},
                        {QStringLiteral("geometry"),
                         QJsonObject{{QStringLiteral("type"), QStringLiteral("Polygon")},
                                     {QStringLiteral("coordinates"), QJsonArray{ring}}}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                     {QStringLiteral("features"), features}})
        .toJson(QJsonDocument::Compact);
}

} // namespace CountyOutlines
