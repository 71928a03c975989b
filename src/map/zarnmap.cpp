/*
 * Builds the HTML host page for a map provider, loads it into a MapBrowser and runs scripts in it,
 * turning script failures into StradexError. The page pulls in the provider's API script and the
 * remote zarnmap.js from the report server, and its body calls initMap on load. ShowStationMarker
 * and ReadPageAttribute rely on functions that zarnmap.js defines, so they need a page that
 * LoadMap has loaded. m_provider is the only member that changes after construction.
 */
#include "map/zarnmap.h"

#include "map/internetconnection.h"
#include "map/mapbrowser.h"
#include "platform/messagesink.h"
#include "platform/stradexerror.h"

#include <QRegularExpression>

namespace {
const QString ScriptLanguage = QStringLiteral("javascript");
}

ZarnMap::ZarnMap(const Config& config, MapBrowser& browser, MessageSink& messages,
                 ConnectionCheck connectionCheck)
    : m_config(config)
    , m_browser(browser)
    , m_messages(messages)
    , m_connectionCheck(connectionCheck ? std::move(connectionCheck)
                                        : ConnectionCheck(IsInternetConnected))
{
}

QString ZarnMap::remoteScriptUrl(const Config& config)
{
    return config.reportServer + QLatin1String(RemoteScriptPath);
}

QString ZarnMap::providerApiAddress(const Config& config, const QString& provider)
{
    // The match is exact and case-sensitive, so "Google" yields the empty address; names reach
    // here upper-cased from AdvOfficeRadioGroup1Click or InitialProvider.
    if (provider == QLatin1String("GOOGLE"))
        return QLatin1String("http://") + config.googleMapsHost +
               QLatin1String("/maps/api/js?sensor=false");
    if (provider == QLatin1String("YAHOO"))
        return QLatin1String("http://") + config.yahooMapsHost +
               QLatin1String("/ajaxymap?v=3.8&appid=") + config.yahooAppId;
    if (provider == QLatin1String("MICROSOFT"))
        return QLatin1String("http://") + config.microsoftMapsHost +
               QLatin1String("/mapcontrol/mapcontrol.ashx?v=6.2");
    return {};
}

QStringList ZarnMap::mapPageLines(const Config& config, const QString& provider,
                                  const QString& initArgument)
{
    QStringList lines;
    lines << QStringLiteral("<html style=\"height:100%; width:100%\">") << QStringLiteral("<head>")
          << QStringLiteral("<style>")
          << QStringLiteral(".wait{font-family:tahoma,arial,sans-serif;")
          << QStringLiteral("font-size:12px;background:#cceeff;border:solid 1px red}")
          << QStringLiteral("</style>") << QStringLiteral("<script type=\"text/javascript\">")
          << QStringLiteral("var PROVIDER=\"") + provider + QStringLiteral("\";")
          << QStringLiteral("document.write(\"<div  align=center  id=wait  style='width:100%; "
                            "z-index:-1; position:absolute; '><span class=wait>Please wait while "
                            "loading the map...</span></div>\");")
          << QStringLiteral("</script>");
    const QString api = providerApiAddress(config, provider);
    // For an unknown provider the page has no API script tag but still loads zarnmap.js and calls
    // initMap.
    if (!api.isEmpty())
        lines << QStringLiteral("<script type=\"text/javascript\" src=\"") + api +
                     QStringLiteral("\"></script>");
    lines << QStringLiteral("<script id=\"zarnmapjs\" type=\"text/javascript\" src=\"") +
                 remoteScriptUrl(config) + QStringLiteral("\"></script>")
          << QStringLiteral("<style type=\"text/css\"> body{overflow:hidden}</style>")
          << QStringLiteral("</head>")
          << QStringLiteral("<body style=\"margin:0\" onload=\"initMap('") + initArgument +
                 QStringLiteral("')\" scroll=\"no\">")
          << QStringLiteral("<div id=\"map\" style=\"width:100%; height:100%\"></div>")
          << QStringLiteral("<input type=\"hidden\" id=\"provider_type\">")
          << QStringLiteral("<script type=\"text/javascript\">") << QStringLiteral("</script>")
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines;
}

QStringList ZarnMap::BuildMapPage(const QString& initArgument) const
{
    return mapPageLines(m_config, m_provider, initArgument);
}

QByteArray ZarnMap::pageText(const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLocal8Bit() + QByteArrayLiteral("\r\n");
    return text;
}

void ZarnMap::LoadMap()
{
    if (!m_connectionCheck()) {
        // Without a connection the user gets the message and the browser is left untouched.
        m_messages.message(QString::fromLatin1(NoConnectionMessage));
        return;
    }
    m_browser.navigate(QStringLiteral("about:blank"));
    m_browser.setFullScreen(true);
    // navigate sets the state to Loading, so the loop waits for the blank page's load to report
    // Interactive or later before the page text is loaded.
    while (m_browser.readyState() < MapBrowser::Interactive)
        m_browser.processMessages();
    // No document after the wait means nothing is loaded and no message is given.
    if (!m_browser.hasDocument())
        return;
    m_browser.loadDocument(pageText(BuildMapPage(QString())));
}

namespace {
QString failureDescription(const ScriptOutcome& outcome)
{
    // A failure with an empty error text still gets a description.
    return outcome.error.isEmpty() ? QStringLiteral("The script failed in the map page")
                                   : outcome.error;
}
} // namespace

void ZarnMap::runScript(const QString& script)
{
    const ScriptOutcome outcome = m_browser.runScript(script, ScriptLanguage);
    if (!outcome.ok)
        throw StradexError(failureDescription(outcome));
}

QString ZarnMap::markerFailureMessage(const QString& browserError)
{
    // The marker call names only these two functions of the map script: when either is
    // unknown to the page, the script never arrived (or broke off while loading).
    static const QRegularExpression notLoaded(
        QStringLiteral("^ReferenceError: (addMarker|createHtmlContent) is not defined$"));
    const QString start = QStringLiteral("The map could not show the station: ");
    // The pattern is anchored at both ends: "ReferenceError: addMarker is not defined" matches,
    // while any extra text or another name yields "failed".
    if (notLoaded.match(browserError).hasMatch())
        return start + QStringLiteral("the map script did not load.");
    return start + QStringLiteral("the map script failed.");
}

void ZarnMap::ShowStationMarker(const StationMarker& station)
{
    // The position is checked before any script runs, so a station without one never reaches the
    // browser.
    if (!station.hasPosition())
        throw StradexError(
            QStringLiteral("Station %1 has no map position").arg(station.stationNumber));
    const ScriptOutcome outcome = m_browser.runScript(station.script(), ScriptLanguage);
    if (!outcome.ok) {
        const QString description = failureDescription(outcome);
        // The user's message is the first argument; the browser's description goes along as the
        // second.
        throw StradexError(markerFailureMessage(description), description);
    }
}

QString ZarnMap::ReadPageAttribute(const QString& scriptText, const QString& tagName,
                                   const QString& elementId, const QString& attributeName)
{
    // hasDocument comes first, so no script is evaluated on a browser without a document.
    if (!m_browser.hasDocument() || !m_browser.hasHtmlDocument())
        throw StradexError(QStringLiteral("Invalid HTML document"));
    // A failing script throws here, before any element is read.
    runScript(scriptText);
    QString result;
    const auto elements = m_browser.bodyElements(tagName.toUpper(), attributeName);
    if (!elements)
        throw StradexError(QStringLiteral("Can't find <body> element"));
    for (const PageElement& element : *elements) {
        // The loop does not stop at a match, so of two elements with the same id the later one's
        // value is returned.
        if (element.id == elementId)
            result = element.attributeValue;
    }
    return result;
}

bool ZarnMap::AdvOfficeRadioGroup1Click(const QString& selectedItemText)
{
    const QString name = selectedItemText.toUpper();
    // The name is stored before the page is read, so if ReadPageAttribute throws, the new name
    // stays set and the page is not reloaded.
    if (name == m_provider)
        return false;
    m_provider = name;
    // The value is not used: the reload always starts the map with the empty argument.
    ReadPageAttribute(QStringLiteral("getMapAttributes()"), QStringLiteral("input"),
                      QStringLiteral("attributesfield"), QStringLiteral("value"));
    // The reload builds the page from the new m_provider.
    LoadMap();
    return true;
}
