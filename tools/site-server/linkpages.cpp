/*
 * Registers two helper pages that report links open: a map page that reads a position from its q
 * parameter, and a fixed page about the photo slide show. The map page is built on each request
 * with the query and the server's tile address written into a script literal. The script places a
 * marker when the query parses as an in-range "latitude,longitude", and otherwise shows a note
 * over a fixed view. Leaflet is loaded from the folder that MapRoutes serves, so these routes
 * depend on those.
 */
#include "linkpages.h"

#include "maproutes.h"
#include "siteserver.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

const QByteArray Html = QByteArrayLiteral("text/html; charset=utf-8");

// A JSON object as a JavaScript literal inside a script element: "</" cannot end the
// element early.
QByteArray scriptLiteral(const QJsonObject& object)
{
    // The replacement runs over the whole JSON text, and "<\/" still reads as "</" to JavaScript,
    // so a q of "</script>" becomes "<\/script>" and cannot close the element.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).replace("</", "<\\/");
}

// The page script matches q against a number-comma-number pattern: "42.1, -75.9" gives a marker at
// zoom 15, while "Main St" leaves both values NaN, fails the range test and falls back to the
// fixed view with the note; "95,10" fails the latitude bound the same way.
QByteArray mapSearchPage(const QString& query, const QString& tiles)
{
    // Both values reach the page only as JSON data, and the script shows q with textContent, so
    // markup in a query is displayed, never interpreted; an empty tiles string is falsy in the
    // script, so no tile layer is added.
    const QJsonObject search{{QStringLiteral("q"), query}, {QStringLiteral("tiles"), tiles}};
    // The same folder under which MapRoutes routes Leaflet's files, so the page's stylesheet and
    // script links resolve on this server.
    const QByteArray leaflet = QByteArray(MapRoutes::LeafletFolder);
    return QByteArrayLiteral("<!DOCTYPE html>\n"
                             "<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                             "<title>Map search</title>\n"
                             "<link rel=\"stylesheet\" href=\"") +
           leaflet +
           QByteArrayLiteral(
               "leaflet.css\">\n"
               "<style>\n"
               "html, body { height: 100%; margin: 0; font: 13px Tahoma, Verdana, sans-serif; }\n"
               "#bar { height: 20px; padding: 6px 10px; background: #4682b4; color: #fff; }\n"
               "#map { position: absolute; top: 32px; bottom: 0; left: 0; right: 0;"
               " background: #e4ecdf; }\n"
               "</style></head><body>\n"
               "<div id=\"bar\">Map search: <b id=\"query\"></b> <span id=\"note\"></span></div>\n"
               "<div id=\"map\"></div>\n"
               "<script src=\"") +
           leaflet + QByteArrayLiteral("leaflet.js\"></script>\n<script>\nvar SEARCH = ") +
           scriptLiteral(search) +
           QByteArrayLiteral(
               ";\n"
               "(function () {\n"
               "    document.getElementById('query').textContent = SEARCH.q;\n"
               "    var map = L.map('map');\n"
               "    if (SEARCH.tiles)\n"
               "        L.tileLayer(SEARCH.tiles, { maxZoom: 19,\n"
               "            attribution: '&copy; OpenStreetMap contributors' }).addTo(map);\n"
               "    var m = /^\\s*(-?\\d+(?:\\.\\d+)?)\\s*,\\s*(-?\\d+(?:\\.\\d+)?)\\s*$/"
               ".exec(SEARCH.q);\n"
               "    var lat = m ? parseFloat(m[1]) : NaN, lng = m ? parseFloat(m[2]) : NaN;\n"
               "    if (Math.abs(lat) <= 90 && Math.abs(lng) <= 180) {\n"
               "        map.setView([lat, lng], 15);\n"
               "        L.marker([lat, lng], { title: SEARCH.q }).addTo(map)\n"
               "            .bindPopup(lat + ', ' + lng).openPopup();\n"
               "    } else {\n"
               "        map.setView([41.65, -76.4], 7);\n"
               "        document.getElementById('note').textContent =\n"
               "            'is no position (latitude,longitude): nothing to show.';\n"
               "    }\n"
               "})();\n"
               "</script>\n"
               "</body></html>\n");
}

// Takes no input, so its text is the same on every call.
QByteArray pluginPage()
{
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<title>The slide show of a Stradex report</title>\n"
        "<style>\n"
        "body { margin: 0; font: 13px/1.5 Tahoma, Verdana, sans-serif; color: #222; }\n"
        "h1 { margin: 0; padding: 8px 16px; font-size: 17px; color: #fff;"
        " background: #4682b4; }\n"
        "main { max-width: 720px; padding: 4px 16px; }\n"
        "kbd { padding: 0 4px; border: 1px solid #aaa; border-radius: 3px;"
        " background: #f5f5f5; }\n"
        "</style></head><body>\n"
        "<h1>The slide show of a Stradex report</h1>\n"
        "<main>\n"
        "<p>The link <b>View the station photos and sketches</b> at the top of a Stradex"
        " HTML report plays the photos of every station the report lists, one after"
        " another, over the whole window, each with its station number and location.</p>\n"
        "<p><b>Nothing needs to be installed.</b> The report carries its slide-show"
        " script (<code>mylens.js</code>) in its own folder, and the show runs in the"
        " browser that shows the report.</p>\n"
        "<ul>\n"
        "<li>A report opened from a web server plays its photo feed, the <code>.rss</code>"
        " file of the same name beside the report.</li>\n"
        "<li>A report opened from disk plays the photos that its <b>Site Photos</b> column"
        " links to, in the table's order: browsers do not let a page opened from a file"
        " read another file.</li>\n"
        "</ul>\n"
        "<p>During the show the buttons at the bottom step back, pause and go on, step"
        " forward and close; the keys <kbd>&larr;</kbd> and <kbd>&rarr;</kbd> step,"
        " <kbd>Space</kbd> pauses and goes on, and <kbd>Esc</kbd> ends the show.</p>\n"
        "<p>The photos come from the agency's photo server: the show needs a live"
        " connection to it.</p>\n"
        "</main>\n"
        "</body></html>\n");
}

} // namespace

// Must run on a server whose options are already set, since the tile address is read once here.
void LinkPages::add(SiteServer& server)
{
    // Copied into the route's lambda, so each map page uses the address that was current when the
    // routes were added.
    const QString tiles = server.options().tileAddress;
    server.http().route(QLatin1String(MapSearchPath), [tiles](const QHttpServerRequest& request) {
        // Full decoding turns "%2C" into a comma before the position is parsed; a missing q gives
        // an empty string and thus the fallback view.
        const QString query =
            QUrlQuery(request.url()).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        return QHttpServerResponse(Html, mapSearchPage(query, tiles));
    });
    // Built once and captured by both routes below, so each request only returns the stored bytes.
    const QByteArray plugin = pluginPage();
    // Both spellings are routed, with and without the trailing slash, and both answer with the
    // same page.
    for (const QString& path : {QString::fromLatin1(PluginPath), QStringLiteral("/piclens")})
        server.http().route(path, [plugin] { return QHttpServerResponse(Html, plugin); });
}
