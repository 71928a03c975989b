/*
 * Builds the whole server in its constructor: a root page, then the routes of each module in turn,
 * each module reading the options and the http object through the server. listen binds to the
 * loopback address only and records the port, which baseAddress uses, so addresses made before
 * listen carry port 0. The static helpers pick installed data beside the program when it exists,
 * and otherwise a compile-time path.
 */
#include "siteserver.h"

#include "headerimage.h"
#include "linkpages.h"
#include "manualroute.h"
#include "maproutes.h"
#include "photosroutes.h"
#include "reportmapapi.h"
#include "stationreports.h"
#include "updateoffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>

SiteServer::SiteServer(const Options& options)
    : m_options(options)
{
    m_http.route(QStringLiteral("/"), [] {
        return QHttpServerResponse(
            QByteArrayLiteral("text/html"),
            QByteArrayLiteral("<html><head><title>Korva site stand-in</title></head>"
                              "<body><h1>Korva site stand-in</h1></body></html>"));
    });
    // Modules read options() while adding routes, so m_options must be set first, as the
    // initialiser list does.
    UpdateOffer::addRoutes(*this);
    addManualRoute(*this);
    MapRoutes::add(*this);
    StationReports::add(*this);
    PhotosRoutes::add(*this);
    addReportMapApiRoutes(*this);
    LinkPages::add(*this);
    HeaderImage::add(*this);
}

quint16 SiteServer::listen(quint16 port)
{
    // A failed listen stores 0, which baseAddress then reports as the port.
    m_port = m_http.listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString SiteServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString SiteServer::defaultWebModules()
{
    // An installed stand-in finds the packages in the data folder beside its program; one
    // run from the build tree uses the source tree's.
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral(STRADEX_INSTALLED_WEB_MODULES)));
    // Installed modules count only if Leaflet's script is there; otherwise the compiled-in source
    // path is used, even if it is missing.
    if (QFile::exists(installed + QStringLiteral("/leaflet/dist/leaflet.js")))
        return installed;
    return QStringLiteral(STRADEX_WEB_MODULES);
}

QString SiteServer::defaultCountyOutlines()
{
    // Installed, the outlines lie beside the packages (defaultWebModules).
    const QString installed = QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral(STRADEX_INSTALLED_WEB_MODULES "/counties.geojson")));
    // The same choice as defaultWebModules, but tested on the outlines file itself.
    if (QFile::exists(installed))
        return installed;
    return QStringLiteral(STRADEX_COUNTY_OUTLINES);
}
