#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Invented county outlines for a map without tiles: the region around every station is
// split into one cell per county, each cell holding the places nearer to the middle of
// that county's stations than to the middle of any other county's (a Voronoi cell), and
// clipped to the box around all stations with a small margin.
namespace CountyOutlines {

struct Point
{
    double lon;
    double lat;
};

struct County
{
    QString name;
    Point centre;            // the mean position of the county's stations
    int stations = 0;        // how many stations the centre was taken from
    std::vector<Point> ring; // the outline, counter-clockwise, not closed
    Point label;             // where the name is written: the centre, or a clearer place
};

// How far the region reaches beyond the outermost stations, in degrees.
constexpr double Margin = 0.05;

// The counties of the station table "all data" of a station database, in the order of
// their first appearance, each with its outline. Stations without a position on the
// globe are left out.
std::vector<County> fromDatabase(const QString& databasePath);

// The outlines of counties whose centres are already known, within the box
// [west, south] - [east, north].
void outline(std::vector<County>& counties, Point southWest, Point northEast);

// Moves the county's label from its centre to the place of its cell farthest from the
// stations and from the cell's edges, so that the name is not written over the stations
// that crowd around the centre. The room is measured for a name four times as wide as it
// is high. A cell too small for any place keeps the label at the centre.
void placeLabel(County& county, const std::vector<Point>& stations);

// The counties as a GeoJSON FeatureCollection: one Polygon feature a county with the
// properties "name", "stations" and "label" ([lon, lat]).
QByteArray toGeoJson(const std::vector<County>& counties);

} // namespace CountyOutlines
