/*
 * Routes the map page's fetches on the custom scheme to the StationLayerLink numbered in the path:
 * a selection fetch gets that link's block, a click fetch gets an empty reply and is passed on to
 * the link, and anything else fails with UrlNotFound.
 */
#include "map/widgets/mapselectionscheme.h"

#include "map/widgets/stationlayerlink.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void MapSelectionScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(Name);
    // A scheme with hosts is a standard one, the only kind the page may fetch from.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // The map page comes from the report server: the fetch crosses origins.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

MapSelectionScheme::MapSelectionScheme(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

MapSelectionScheme& MapSelectionScheme::of(QWebEngineProfile* profile)
{
    // qobject_cast gives null when no handler of this type is installed for the scheme, and then a
    // new one, owned by the profile, is installed.
    auto* handler = qobject_cast<MapSelectionScheme*>(
        const_cast<QWebEngineUrlSchemeHandler*>(profile->urlSchemeHandler(Name)));
    if (!handler) {
        handler = new MapSelectionScheme(profile);
        profile->installUrlSchemeHandler(Name, handler);
    }
    return *handler;
}

int MapSelectionScheme::add(StationLayerLink* link)
{
    // Numbers start at 1 and are never reused, so a link number that fails to parse, and so reads
    // as 0, matches no link.
    const int id = m_nextId++;
    m_links.insert(id, link);
    return id;
}

void MapSelectionScheme::remove(int id)
{
    m_links.remove(id);
}

void MapSelectionScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    // For "/selection/3/7" the path without its leading slash splits into "selection", "3" and
    // "7"; missing parts read as empty strings.
    const QStringList parts = job->requestUrl().path().mid(1).split(QLatin1Char('/'));
    const QString kind = parts.value(0);
    // A removed number, or a link already destroyed, gives a null pointer, and the request fails.
    const QPointer<StationLayerLink> link = m_links.value(parts.value(1).toInt());
    bool serialOk = false;
    const int serial = parts.value(2).toInt(&serialOk);
    if (!link || !serialOk) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (kind == QLatin1String("selection") && parts.size() == 3) {
        const QByteArray block = link->block(serial);
        // A null block means the serial is not that of the link's latest hand-off.
        if (block.isNull()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // Parented to the job, the buffer lives as long as the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(block);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("application/octet-stream"), buffer);
        return;
    }
    bool indexOk = false;
    const int index = parts.value(3).toInt(&indexOk);
    if (kind == QLatin1String("click") && parts.size() == 4 && indexOk) {
        auto* buffer = new QBuffer(job);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/plain"), buffer);
        // The click is handled once the page has its answer: the handler may run scripts
        // in the page.
        QMetaObject::invokeMethod(
            link.data(),
            [link, serial, index] {
                // The link is checked again, because it may be destroyed before the queued call
                // runs.
                if (link)
                    link->pageClicked(serial, index);
            },
            Qt::QueuedConnection);
        return;
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}
