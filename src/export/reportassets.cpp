/*
 * Loads report files from a resource root, by default the compiled-in ":/report", at
 * root/type/name in lower case, and fills the placeholders of html and txt files from the Config.
 * WriteReportAssets copies the entries of table into a folder, creating the icons/small and images
 * subfolders before the entries that lie in them.
 */
#include "export/reportassets.h"

#include "export/outputbuffer.h"
#include "platform/stradexerror.h"
#include "reportresources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ReportAssets::ReportAssets(const Config& config, const QString& root)
    : m_config(config)
    , m_root(root)
{
    // An empty root registers the compiled-in resources and reads from them.
    if (m_root.isEmpty()) {
        registerReportResources();
        m_root = QStringLiteral(":/report");
    }
}

const QList<ReportAsset>& ReportAssets::table()
{
    // The order matters: WriteReportAssets writes entries 0–13 to the folder itself, 14–19 under
    // icons/small and 20–22 under images, so an insertion shifts those ranges. The first text is
    // the destination path; the second and third find the resource.
    static const QList<ReportAsset> assets = {
        {"lytebox.js", "lytebox_js", "js"},
        {"lytebox.css", "lytebox_css", "css"},
        {"tigra_tables.js", "tigra_tables", "js"},
        {"mylens.js", "mylens", "js"},
        {"jquery-1.3.2.min.js", "jquery_min", "js"},
        {"jquery.tablesorter.min.js", "jquery_table_sorter", "js"},
        {"jquery.columnfilters.js", "jquery_column_filter", "js"},
        {"jquery.flot.js", "jquery_flot", "js"},
        {"excanvas.js", "excanvas", "js"},
        {"style.css", "style_css", "css"},
        {"asc.gif", "asc_gif", "gif"},
        {"desc.gif", "desc_gif", "gif"},
        {"bg.gif", "bg_gif", "gif"},
        {"PicLensButton.png", "PicLensButton", "png"},
        {"icons/small/image.png", "image", "png"},
        {"icons/small/gray_image.png", "gray_image", "png"},
        {"icons/small/map1.png", "map1", "png"},
        {"icons/small/kword.png", "kword", "png"},
        {"icons/small/loc.html", "loc", "html"},
        {"icons/small/extmaptypecontrol.js", "extmaptypecontrol", "js"},
        {"images/prev_grey.gif", "prev_grey", "gif"},
        {"images/next_grey.gif", "next_grey", "gif"},
        {"images/close_grey.png", "close_grey", "png"},
    };
    return assets;
}

QByteArray ReportAssets::fillTemplate(QByteArray text) const
{
    // Every occurrence is replaced, with the setting's UTF-8 bytes inserted as they stand.
    text.replace("@REPORT_MAPS_HOST@", m_config.reportMapsHost.toUtf8());
    text.replace("@LOCATION_MAP_API_KEY@", m_config.locationMapApiKey.toUtf8());
    text.replace("@MAP_CENTER_LATITUDE@", m_config.reportMapCenterLatitude.toUtf8());
    text.replace("@MAP_CENTER_LONGITUDE@", m_config.reportMapCenterLongitude.toUtf8());
    return text;
}

QByteArray ReportAssets::resource(const QString& name, const QString& type) const
{
    QFile file(m_root + QLatin1Char('/') + type.toLower() + QLatin1Char('/') + name.toLower());
    // An empty name or type fails before the file is opened.
    if (name.isEmpty() || type.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw StradexError(QStringLiteral("Can't load resource: ") + name);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StradexError(QStringLiteral("Can't load resource: ") + name);
    const QString t = type.toLower();
    // Only html and txt are filled; images, scripts and style sheets are copied byte for byte.
    if (t == QLatin1String("html") || t == QLatin1String("txt"))
        bytes = fillTemplate(std::move(bytes));
    return bytes;
}

void ReportAssets::LoadResourceToStream(const QString& name, const QString& type,
                                        QIODevice& stream) const
{
    const QByteArray bytes = resource(name, type);
    // A closed stream is opened; the bytes go after what it holds, and the rewind lets the caller
    // read from the start.
    if (!stream.isOpen())
        stream.open(QIODevice::ReadWrite);
    stream.seek(stream.size());
    if (stream.write(bytes) != bytes.size())
        throw StradexError(QStringLiteral("Can't load resource: ") + name);
    stream.seek(0);
}

QString ReportAssets::headTemplate() const
{
    return QString::fromUtf8(resource(QStringLiteral("header"), QStringLiteral("txt")));
}

namespace {

void makeFolder(const QString& parent, const QString& name)
{
    QDir dir(parent);
    // An existing folder is accepted; a file of that name makes mkdir fail and raises the error.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isDir())
        return;
    if (!dir.mkdir(name))
        throw StradexError(QStringLiteral("Can't create the folder %1")
                               .arg(QDir::toNativeSeparators(dir.filePath(name))));
}

} // namespace

int ReportAssets::WriteReportAssets(const QString& folder) const
{
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    int written = 0;
    auto writeAssets = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            const ReportAsset& asset = table().at(i);
            const QString path = root + QLatin1String(asset.path);
            // Existing files are kept and not counted, so the result is the number of files
            // written now.
            if (QFileInfo::exists(path))
                continue;
            QBuffer stream;
            LoadResourceToStream(QLatin1String(asset.name), QLatin1String(asset.type), stream);
            const auto failed = [&path](const QString& reason) {
                return StradexError(QStringLiteral("Can't create the file %1: %2")
                                        .arg(QDir::toNativeSeparators(path), reason));
            };
            // QSaveFile puts the file in place only on commit, so a failed asset leaves no partial
            // file.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                throw failed(file.errorString());
            try {
                // Writes on after a short write, so that a full disk is named as such.
                OutputBuffer out(file);
                out.append(stream.data());
                out.flush();
            } catch (const StradexError& e) {
                // The buffer's reason is rewrapped with the file's path.
                throw failed(e.message());
            }
            if (!file.commit())
                throw failed(file.errorString());
            ++written;
        }
    };
    writeAssets(0, 13);
    makeFolder(root, QStringLiteral("icons"));
    makeFolder(root + QStringLiteral("icons"), QStringLiteral("small"));
    writeAssets(14, 19);
    makeFolder(root, QStringLiteral("images"));
    writeAssets(20, 22);
    return written;
}
