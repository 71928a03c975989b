/*
 * Exports the host's result set as one of seven kinds of file. ExportSelection checks there are
 * rows, asks for a path, reads the result to its end under a progress window, hands the rows to
 * the kind's writer through write, and reports the outcome in the status panel and, on failure, a
 * message box. Restore, made once the checks pass, gives back the cursor, the current record and
 * the grid controls on every way out, and ProgressWindow closes the progress dialog the same way.
 * The writers' count of values written as U+FFFD ends in the export note.
 */
#include "export/selectionexporter.h"

#include "data/resultset.h"
#include "export/atomicfile.h"
#include "export/csvwriter.h"
#include "export/geojsonwriter.h"
#include "export/geopackagewriter.h"
#include "export/htmlreportwriter.h"
#include "export/kmlwriter.h"
#include "export/xlswriter.h"
#include "export/xmlpacketwriter.h"
#include "platform/messagesink.h"
#include "platform/progressdialog.h"
#include "platform/stradexerror.h"

#include <QDir>
#include <QElapsedTimer>

#include <exception>
#include <new>

namespace {

qint64 uptimeMilliseconds()
{
    // The timer starts at the first call; only differences of its readings are shown, so that
    // start does not matter.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QString kindName(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Xml:
        return QStringLiteral("XML file");
    case ExportKind::Xls:
        return QStringLiteral("Excel sheet");
    case ExportKind::Html:
        return QStringLiteral("HTML report");
    case ExportKind::GeoJson:
        return QStringLiteral("GeoJSON file");
    case ExportKind::Kml:
        return QStringLiteral("KML file");
    case ExportKind::GeoPackage:
        return QStringLiteral("GeoPackage");
    case ExportKind::Csv:
        return QStringLiteral("CSV file");
    }
    return {};
}

// Writes the rows with one of the writers that take every record and nothing else.
template <typename Writer>
int writeRows(const ResultSet& rows, const QString& path, const ExportProgress& progress)
{
    Writer writer(rows);
    writer.setProgress(progress);
    writeFileAtomically(path, [&writer](QIODevice& device) { writer.write(device); });
    // The requires-expression takes the count only from writers that have changedValues; others
    // report 0.
    if constexpr (requires { writer.changedValues(); })
        return writer.changedValues();
    else
        return 0;
}

// The progress window of one writing, open while this lives.
class ProgressWindow final
{
public:
    ProgressWindow(ProgressDialog& dialog, ExportKind kind)
        : m_dialog(dialog)
    {
        // The title names the kind, as in "Saving the KML file…".
        m_dialog.begin(QStringLiteral("Saving the %1\u2026").arg(kindName(kind)));
    }
    // Ends the dialog on every exit, exceptions included.
    ~ProgressWindow() { m_dialog.end(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    ExportProgress progress() const
    {
        // The callback holds the dialog by reference, so it must not be called once the dialog is
        // gone; its answer is what advance returns.
        return
            [&dialog = m_dialog](qint64 done, qint64 total) { return dialog.advance(done, total); };
    }

private:
    ProgressDialog& m_dialog;
};

// Step 9 of every export that got past the checks, however it ends.
class Restore final
{
public:
    Restore(ExportHost& host, ResultSet& rows)
        : m_host(host)
        , m_rows(rows)
        , m_recNo(rows.recNo())
    {
        // The current record is remembered so that the destructor can return to it.
        m_rows.disableControls();
    }
    ~Restore()
    {
        m_host.focusCommandDock();
        m_host.setBusyCursor(false);
        // A result closed meanwhile has no record to go back to.
        if (m_rows.isOpen())
            m_rows.setRecNo(m_recNo);
        m_rows.enableControls();
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    ExportHost& m_host;
    ResultSet& m_rows;
    int m_recNo;
};

} // namespace

SelectionExporter::SelectionExporter(ExportHost& host, const Config& config)
    : m_host(host)
    , m_config(config)
    , m_clock(uptimeMilliseconds)
{
}

SaveDialogOptions SelectionExporter::dialogOptions(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Xml:
        return {QStringLiteral("save your xml file as ..."), QStringLiteral("xml"),
                QStringLiteral("XML File|*xml"), 1};
    case ExportKind::Xls:
        return {QStringLiteral("save your xls file as ..."), QStringLiteral("xls"),
                QStringLiteral("XLS File|*xls"), 1};
    case ExportKind::Html:
        return {QStringLiteral("save your html file as ..."), QStringLiteral("html"),
                QStringLiteral("HTML File|*html"), 1};
    case ExportKind::GeoJson:
        return {QStringLiteral("save your geojson file as ..."), QStringLiteral("geojson"),
                QStringLiteral("GeoJSON File|*geojson"), 1};
    case ExportKind::Kml:
        return {QStringLiteral("save your kml file as ..."), QStringLiteral("kml"),
                QStringLiteral("KML File|*kml"), 1};
    case ExportKind::GeoPackage:
        return {QStringLiteral("save your geopackage file as ..."), QStringLiteral("gpkg"),
                QStringLiteral("GeoPackage File|*gpkg"), 1};
    case ExportKind::Csv:
        return {QStringLiteral("save your csv file as ..."), QStringLiteral("csv"),
                QStringLiteral("CSV File|*csv"), 1};
    }
    return {};
}

bool SelectionExporter::ExportSelection(ExportKind kind)
{
    ResultSet& rows = m_host.resultSet();
    // A result still being read has rows already, so the count so far tells whether
    // there is anything to export.
    if (!rows.isOpen() || rows.recordCount() < 1) {
        m_host.messages().message(QString::fromLatin1(NoStationMessage));
        return false;
    }

    int changedValues = 0;
    bool failed = false;
    bool cancelled = false;
    QString failure;
    {
        // Made before the dialog runs, so even a cancelled dialog returns with the cursor and
        // controls restored.
        Restore restore(m_host, rows);
        // Panel 3 carries the state of the save, panel 1 its duration.
        m_host.setPanelText(3, QString::fromLatin1(SavingText));
        m_host.setBusyCursor(true);
        SaveDialog& dialog = m_host.saveDialog();
        if (!dialog.run(dialogOptions(kind))) {
            // A cancelled dialog clears the status text and returns false without a message.
            m_host.setPanelText(3, QString());
            return false;
        }
        const QString path = dialog.fileName();
        m_host.setExportNote(QString());
        // Taken after the dialog closes, so the time spent choosing a file is not counted.
        const qint64 start = m_clock();
        try {
            // Open while the rows are read and the file is written; closed before the
            // outcome is told.
            const ProgressWindow window(m_host.progressDialog(), kind);
            // Every row of the selection is exported, and the report runs the station
            // query's statement again: a result still being read (it went on while the
            // dialog was open) is read to its end first, with the bar busy, as the
            // number of rows is not known yet. A failure there has been told already.
            const ExportProgress progress = window.progress();
            // Fetching shows a busy bar through progress(0, 0), and its answer at every step
            // decides whether reading goes on.
            const auto carryOn = [&progress](int) { return progress(0, 0); };
            switch (rows.fetchAll(carryOn)) {
            case ResultSet::FetchOutcome::Complete:
                break;
            case ResultSet::FetchOutcome::Stopped:
                throw ExportCancelled();
            case ResultSet::FetchOutcome::Failed:
                // The panel is cleared; no message box follows here.
                m_host.setPanelText(3, QString());
                return false;
            }
            changedValues = write(kind, path, progress);
        } catch (const ExportCancelled&) {
            cancelled = true;
        } catch (const StradexError& e) {
            failed = true;
            failure = e.message();
        } catch (const std::bad_alloc&) {
            failed = true;
            failure = QStringLiteral("there is not enough memory for it");
        } catch (const std::exception& e) {
            failed = true;
            // what() is decoded with the local 8-bit encoding.
            failure = QString::fromLocal8Bit(e.what());
        }
        if (cancelled) {
            m_host.setPanelText(3, QString::fromLatin1(SavingCancelledText));
        } else if (failed) {
            const QString shown = QDir::toNativeSeparators(path);
            m_host.setPanelText(3, QString::fromLatin1(SaveFailedPrefix) + shown);
            // For a KML file at C:/out/a.kml on Windows this reads: The KML file could not be
            // saved as "C:\out\a.kml": followed by the reason and a full stop.
            failure = QStringLiteral("The %1 could not be saved as \"%2\": %3.")
                          .arg(kindName(kind), shown, failure);
        } else {
            m_host.setPanelText(3, path + QString::fromLatin1(SavedSuffix));
            // Only a successful save clears the dialog's file name.
            dialog.clearFileName();
            // Panel 1 shows the milliseconds from the file's choice to the end of writing.
            m_host.setPanelText(1, QString::fromLatin1(DurationFormat).arg(m_clock() - start));
            m_host.setExportNote(changedValuesNote(changedValues));
        }
    }
    // Told once the cursor and the grid are back, so that the box is not shown over an
    // hourglass.
    if (failed) {
        m_host.messages().error(failure);
        return false;
    }
    // True only when the file was written; a cancel returns false without a message.
    return !cancelled;
}

QString SelectionExporter::changedValuesNote(int count)
{
    // Zero gives an empty note; 1 gives "1 value held characters that the file cannot hold; they
    // were written as U+FFFD." and 3 gives "3 values held characters …".
    if (count == 0)
        return {};
    return (count == 1 ? QStringLiteral("1 value held characters")
                       : QStringLiteral("%1 values held characters").arg(count)) +
           QStringLiteral(" that the file cannot hold; they were written as \uFFFD.");
}

int SelectionExporter::write(ExportKind kind, const QString& path, const ExportProgress& progress)
{
    switch (kind) {
    case ExportKind::Xml:
        return writeRows<XmlPacketWriter>(m_host.resultSet(), path, progress);
    case ExportKind::Xls:
        return writeXlsSheet(path, progress);
    case ExportKind::Html:
        return writeHtmlReport(path, progress);
    case ExportKind::GeoJson:
        return writeRows<GeoJsonWriter>(m_host.resultSet(), path, progress);
    case ExportKind::Kml:
        return writeRows<KmlWriter>(m_host.resultSet(), path, progress);
    // The GeoPackage writer takes a path instead of a device: makeFileAtomically hands it the path
    // to write.
    case ExportKind::GeoPackage: {
        GeoPackageWriter writer(m_host.resultSet());
        writer.setProgress(progress);
        makeFileAtomically(path, [&writer](const QString& temporary) { writer.write(temporary); });
        return writer.changedValues();
    }
    case ExportKind::Csv:
        return writeRows<CsvWriter>(m_host.resultSet(), path, progress);
    }
    // A kind outside the switch writes nothing and reports 0.
    return 0;
}

int SelectionExporter::writeXlsSheet(const QString& path, const ExportProgress& progress)
{
    XlsWriter writer(m_host.resultSet());
    writer.setProgress(progress);
    // Only the columns visible in the grid go into the sheet, with the disclaimer as footer.
    writer.setColumns(m_host.visibleGridColumns());
    writer.setFooter({QString::fromLatin1(Disclaimer)});
    writer.setAuthor(QString::fromLatin1(AuthorName));
    writer.setSheetName(QStringLiteral("Stations"));
    writeFileAtomically(path, [&writer](QIODevice& device) { writer.write(device); });
    return writer.changedValues();
}

int SelectionExporter::writeHtmlReport(const QString& path, const ExportProgress& progress)
{
    // The record count is taken now, after the fetch has read the result to its end.
    HtmlReportWriter writer = HtmlReportWriter::forProgram(m_config, m_host.currentTable(),
                                                           m_host.resultSet().recordCount());
    writer.setProgress(progress);
    writer.WriteHtmlReport(path, m_host.stationQuery());
    return writer.changedValues();
}
