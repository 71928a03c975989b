// The export routine with a fake main window: what it checks, asks, writes and reports,
// and what it restores, for every kind, for a cancel and for every kind of failure.

#include "data/cursor.h"
#include "data/database.h"
#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "data/stationfields.h"
#include "export/htmlreportwriter.h"
#include "export/reportassets.h"
#include "export/selectionexporter.h"
#include "platform/messagesink.h"
#include "platform/recordingseams.h"
#include "support/filesizelimit.h"
#include "support/fixturedb.h"
#include "support/reportreading.h"
#include "support/xlsreadback.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

// Registering ExportKind lets data columns hold it and QFETCH read it.
Q_DECLARE_METATYPE(ExportKind)

using namespace FixtureDb;

namespace {

// Kept as a QString so it can be compared with the workbook's last row as read back.
const QString Disclaimer = QString::fromLatin1(SelectionExporter::Disclaimer);

// The save dialog: answers like the recording one, and lets time pass while it is open.
class SlowSaveDialog final : public SaveDialog
{
public:
    // Each run moves the shared clock on by 5000 before answering, so a duration that counted the
    // dialog's time would show it. onRun is called after the jump and before the answer, while the
    // exporter still waits on the dialog; tests use it to capture the window's state at that
    // moment. now must point at a counter first; FakeMainWindow's constructor points it at its
    // own.
    bool run(const SaveDialogOptions& options) override
    {
        *now += 5000;
        if (onRun)
            onRun();
        return inner.run(options);
    }
    // Answers and clears go to the inner recorder, so tests read runs, answer and clears there.
    QString fileName() const override { return inner.fileName(); }
    void clearFileName() override { inner.clearFileName(); }

    RecordingSaveDialog inner;
    qint64* now = nullptr;
    std::function<void()> onRun;
};

class FakeMainWindow;

// Messages, with whether the busy cursor and the progress window were still there when
// each was shown.
class StateSink final : public MessageSink
{
public:
    // The sink keeps references to the window's cursor history and progress recorder; in
    // FakeMainWindow it is declared after both, so it is built after them and destroyed before
    // them.
    StateSink(const QList<bool>& cursor, const RecordingProgressDialog& progress)
        : m_cursor(cursor)
        , m_progress(progress)
    {
    }
    // Messages and information land in one list, so tests cannot tell them apart; only errors
    // record state.
    void message(const QString& text) override { messages << text; }
    void information(const QString& text) override { messages << text; }
    // An error notes whether the busy cursor was on, judged by the last setBusyCursor call, and
    // whether a progress window was open, judged by more begins than ends: one text and no end
    // means still open. The failures test expects both false, showing the error came after both
    // were released.
    void error(const QString& text) override
    {
        errors << text;
        busyWhenShown << (!m_cursor.isEmpty() && m_cursor.last());
        progressWhenShown << (m_progress.texts.size() > m_progress.ends);
    }

    QStringList messages;
    QStringList errors;
    QList<bool> busyWhenShown;
    QList<bool> progressWhenShown;

private:
    const QList<bool>& m_cursor;
    const RecordingProgressDialog& m_progress;
};

class FakeMainWindow final : public ExportHost
{
public:
    // The dialog and the exporter's clock advance the same counter, so dialog time and writing
    // time add up in one place.
    FakeMainWindow() { dialog.now = &now; }

    ResultSet& resultSet() override { return data.resultSet(); }
    Cursor& stationQuery() override { return data.stationQuery(); }
    QString currentTable() const override { return QStringLiteral("ALL DATA"); }
    // Panels are kept by index; the tests read panel 1 for the duration and panel 3 for the
    // status.
    void setPanelText(int panel, const QString& text) override { panels[panel] = text; }
    void setExportNote(const QString& text) override { note = text; }
    // Each call is appended, so the list is the history: {true, false} means set once, then
    // cleared once.
    void setBusyCursor(bool busy) override { cursor << busy; }
    void focusCommandDock() override { ++focus; }
    SaveDialog& saveDialog() override { return dialog; }
    ProgressDialog& progressDialog() override { return progress; }
    MessageSink& messages() override { return sink; }
    QList<int> visibleGridColumns() const override { return columns; }

    StationData data;
    // Starts at 1000; the dialog adds 5000 per run and the Fixture's clock 7 per reading.
    qint64 now = 1000;
    QMap<int, QString> panels;
    QString note;
    QList<bool> cursor;
    int focus = 0;
    SlowSaveDialog dialog;
    RecordingProgressDialog progress;
    StateSink sink{cursor, progress};
    // All eleven grid columns in order by default, which gives the workbook's caption row its 11
    // cells; one test shows a subset in another order.
    QList<int> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
};

// The kind's suffix comes from the same dialog options the exporter uses, so test file names
// follow it if it changes.
QString extension(ExportKind kind)
{
    return SelectionExporter::dialogOptions(kind).defaultSuffix;
}

// Every kind: the dock's three and the grid menu's formats.
const QList<ExportKind> AllKinds = {ExportKind::Xml,     ExportKind::Xls, ExportKind::Html,
                                    ExportKind::GeoJson, ExportKind::Kml, ExportKind::GeoPackage,
                                    ExportKind::Csv};

// Reads the station number of every record by index, without moving the current record.
QStringList gridNumbers(const ResultSet& rows)
{
    QStringList numbers;
    for (int r = 0; r < rows.recordCount(); ++r)
        numbers << rows.text(r, StationField::column(StationField::StationNumber));
    return numbers;
}

// Hidden entries are listed too, so a leftover temporary file with a leading dot would fail a
// comparison; the list is sorted so comparisons ignore directory order.
QStringList listing(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

// The names that the report assets take in a report's folder: files and the folders
// that hold the others.
QStringList reportAssetNames()
{
    // Only the first path segment of each asset counts, once: assets at "a/x" and "a/y" give the
    // single name "a", as the folder listing would show.
    QStringList names;
    for (const ReportAsset& asset : ReportAssets::table()) {
        const QString name = QString::fromLatin1(asset.path).section(QLatin1Char('/'), 0, 0);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// The titles of a feed's items; fails the test when the feed is not well-formed.
QStringList feedTitles(const QString& path)
{
    QFile file(path);
    // An unreadable file fails the test and yields no titles.
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(path + QStringLiteral(" cannot be read")), __FILE__, __LINE__);
        return {};
    }
    QXmlStreamReader reader(&file);
    QStringList titles;
    // Titles count only between an item's start and end, so a title outside any item is skipped.
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.qualifiedName();
        if (reader.isStartElement() && name == QLatin1String("item"))
            inItem = true;
        else if (reader.isEndElement() && name == QLatin1String("item"))
            inItem = false;
        else if (inItem && reader.isStartElement() && name == QLatin1String("title"))
            titles << reader.readElementText();
    }
    // The reader stops at the first error, so a malformed feed fails the test here even when the
    // titles read so far look right.
    if (reader.hasError())
        QTest::qFail(qPrintable(reader.errorString()), __FILE__, __LINE__);
    return titles;
}

// The values of one attribute in every element of a name, in document order, with the
// parser's error when the file is not well-formed XML.
struct XmlReading
{
    QStringList values;
    QString error;
};
// Unlike feedTitles this reports the error instead of failing, so the caller can show it with
// QVERIFY2. An element without the attribute adds an empty string, keeping one value per element.
XmlReading readXml(const QString& path, const QString& element, const QString& attribute)
{
    XmlReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, path + QStringLiteral(" cannot be read")};
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == element)
            reading.values << reader.attributes().value(attribute).toString();
    }
    if (reader.hasError())
        reading.error = reader.errorString();
    return reading;
}

// The main window and the routine it owns, with the fixture's five stations loaded and
// the fourth one current.
struct Fixture
{
    // The window is declared first because the exporter and the rows reference refer to it and are
    // built after it.
    FakeMainWindow window;
    SelectionExporter exporter{window, Config::defaults()};
    ResultSet& rows = window.resultSet();

    explicit Fixture(const QString& database)
    {
        window.data.open(database);
        // The all-counties query loads the whole table; the fixture's table is named in lowercase,
        // which SQLite matches case-insensitively against "ALL DATA".
        window.data.runQuery(window.data.composer().composeArea(QStringLiteral("ALL DATA"),
                                                                AreaKind::AllCounties, {}, {}));
        // The fourth record is made current so the tests can check that exporting returns to it
        // and not to the first.
        rows.setRecNo(3);
        // Earlier text in panels 1 and 3 shows whether an outcome keeps or replaces the duration
        // and status.
        window.panels[1] = QStringLiteral("Last operation duration: 5 ms");
        window.panels[3] = QStringLiteral("earlier.xml saved");
        // Each clock reading adds 7 to the shared counter and returns it, so two consecutive
        // readings around the writing differ by 7, the "7 ms" the saves test expects, while dialog
        // time shows as 5000.
        exporter.setClock([this] { return window.now += 7; });
    }
};

} // namespace

class TestSelectionExporter : public QObject
{
    Q_OBJECT

private:
    // Holds the databases; some are built only by the first data row that needs them and reused by
    // the later rows.
    QTemporaryDir m_dir;
    QString m_stations;
    std::unique_ptr<QTemporaryDir> m_out; // a fresh folder for each test's files

    // A path inside the current test row's own folder.
    QString out(const QString& name) const { return m_out->filePath(name); }

    // What the routine leaves behind whatever happened after its checks.
    static void verifyRestored(const Fixture& f)
    {
        // Busy cursor set once then cleared, the command dock focused once, the fourth record
        // current again and the grid's controls enabled.
        QCOMPARE(f.window.cursor, QList<bool>({true, false}));
        QCOMPARE(f.window.focus, 1);
        QCOMPARE(f.rows.recNo(), 3);
        QVERIFY(!f.rows.controlsDisabled());
    }

    // One row per kind, shared by the tests whose only column is the kind.
    static void addKinds()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::newRow("xml") << ExportKind::Xml;
        QTest::newRow("xls") << ExportKind::Xls;
        QTest::newRow("html") << ExportKind::Html;
        QTest::newRow("geojson") << ExportKind::GeoJson;
        QTest::newRow("kml") << ExportKind::Kml;
        QTest::newRow("gpkg") << ExportKind::GeoPackage;
        QTest::newRow("csv") << ExportKind::Csv;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_stations = m_dir.filePath(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        // Five stations in three counties with distinct AADT values, so a sort by AADT has one
        // order. Only 1-1-101 gets the sixth argument, making it the one station in the report's
        // feed. SI_SRI is set to NULL on 2-2-202 to give one empty value.
        create(
            m_stations,
            {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
             station(t, QStringLiteral("1-1-101"), QStringLiteral("O'Hara"), QStringLiteral("Town"),
                     500, QStringLiteral("'1-1-101a-08'")),
             station(t, QStringLiteral("1-1-102"), QStringLiteral("O'Hara"), QStringLiteral("Town"),
                     70000),
             station(t, QStringLiteral("2-2-201"), QStringLiteral("Bramton"),
                     QStringLiteral("Town"), 1200),
             station(t, QStringLiteral("2-2-202"), QStringLiteral("Bramton"),
                     QStringLiteral("Eastham"), 30000),
             station(t, QStringLiteral("3-3-301"), QStringLiteral("Calder"),
                     QStringLiteral("Glenmont"), 65000),
             QStringLiteral("UPDATE \"all data\" SET SI_SRI=NULL WHERE SI_STATION_NUM='2-2-202'")});
    }
    void init()
    {
        // A new temporary folder per data row, so listings see only that row's files.
        m_out = std::make_unique<QTemporaryDir>();
        QVERIFY(m_out->isValid());
    }

    void nothingToExport_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<bool>("open");
        // Each kind is tried with a closed result set and with an open one that matched no
        // station.
        for (ExportKind kind : AllKinds) {
            const QByteArray k = extension(kind).toLatin1();
            QTest::addRow("%s, closed result set", k.constData()) << kind << false;
            QTest::addRow("%s, no stations", k.constData()) << kind << true;
        }
    }
    void nothingToExport()
    {
        QFETCH(ExportKind, kind);
        QFETCH(bool, open);
        Fixture f(m_stations);
        // No station has an AADT below zero, so this query opens the result set with no rows.
        if (open)
            f.window.data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")) +
                                   QStringLiteral(" WHERE AADT < 0"));
        else
            f.rows.close();
        const auto panels = f.window.panels;

        // With nothing to export the routine stops before the dialog: one message, no panel
        // change, no busy cursor, no focus change, and the result set left open or closed as it
        // was.
        QVERIFY(!f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.sink.messages,
                 QStringList{QStringLiteral("No station identified, no report")});
        QVERIFY(f.window.dialog.inner.runs.isEmpty());
        QCOMPARE(f.window.panels, panels);
        QVERIFY(f.window.cursor.isEmpty());
        QCOMPARE(f.window.focus, 0);
        QCOMPARE(f.rows.isOpen(), open);
        QVERIFY(!f.rows.controlsDisabled());
    }

    void cancel_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("filter");
        // The filter text uses a bar between caption and pattern and has no dot before the suffix;
        // the strings are compared exactly.
        QTest::newRow("xml") << ExportKind::Xml << "save your xml file as ..."
                             << "xml"
                             << "XML File|*xml";
        QTest::newRow("xls") << ExportKind::Xls << "save your xls file as ..."
                             << "xls"
                             << "XLS File|*xls";
        QTest::newRow("html") << ExportKind::Html << "save your html file as ..."
                              << "html"
                              << "HTML File|*html";
        QTest::newRow("geojson") << ExportKind::GeoJson << "save your geojson file as ..."
                                 << "geojson"
                                 << "GeoJSON File|*geojson";
        QTest::newRow("kml") << ExportKind::Kml << "save your kml file as ..."
                             << "kml"
                             << "KML File|*kml";
        QTest::newRow("gpkg") << ExportKind::GeoPackage << "save your geopackage file as ..."
                              << "gpkg"
                              << "GeoPackage File|*gpkg";
        QTest::newRow("csv") << ExportKind::Csv << "save your csv file as ..."
                             << "csv"
                             << "CSV File|*csv";
    }
    // No answer is given to the dialog, so it is cancelled and the routine returns false.
    void cancel()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, suffix);
        QFETCH(QString, filter);
        Fixture f(m_stations);
        // While the dialog is open: "Saving...", the busy cursor, the grid held still.
        QString panelDuringDialog;
        QList<bool> cursorDuringDialog;
        bool heldDuringDialog = false;
        // Runs while the dialog is open, to record the status, the cursor history and whether the
        // grid was held.
        f.window.dialog.onRun = [&] {
            panelDuringDialog = f.window.panels[3];
            cursorDuringDialog = f.window.cursor;
            heldDuringDialog = f.rows.controlsDisabled();
        };

        QVERIFY(!f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.dialog.inner.runs.size(), 1);
        const SaveDialogOptions& options = f.window.dialog.inner.runs.constFirst();
        QCOMPARE(options.title, title);
        QCOMPARE(options.defaultSuffix, suffix);
        QCOMPARE(options.filter, filter);
        QCOMPARE(options.filterIndex, 1);
        QCOMPARE(panelDuringDialog, QStringLiteral("Saving..."));
        QCOMPARE(cursorDuringDialog, QList<bool>{true});
        QVERIFY(heldDuringDialog);

        // After a cancel the status panel is emptied rather than left at "Saving..." or the
        // earlier text, and the duration panel keeps its old value.
        QCOMPARE(f.window.panels[3], QString());
        QCOMPARE(f.window.panels[1], QStringLiteral("Last operation duration: 5 ms"));
        verifyRestored(f);
        QVERIFY(f.window.sink.messages.isEmpty() && f.window.sink.errors.isEmpty());
        QVERIFY(listing(m_out->path()).isEmpty());
        QVERIFY(f.window.progress.texts.isEmpty());
    }

    // A name typed without extension gets the kind's; the duration leaves out the time
    // the dialog was open (the dialog takes 5000 ms, the writing 7 ms). Each kind leaves
    // its own files in the folder and nothing else.
    void saves_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("xml") << ExportKind::Xml << QStringList{"selection.xml"};
        QTest::newRow("xls") << ExportKind::Xls << QStringList{"selection.xls"};
        QTest::newRow("html: page, feed and report assets")
            << ExportKind::Html
            << QStringList{"selection.html", "selection.rss"} + reportAssetNames();
        QTest::newRow("geojson") << ExportKind::GeoJson << QStringList{"selection.geojson"};
        QTest::newRow("kml") << ExportKind::Kml << QStringList{"selection.kml"};
        QTest::newRow("gpkg") << ExportKind::GeoPackage << QStringList{"selection.gpkg"};
        QTest::newRow("csv") << ExportKind::Csv << QStringList{"selection.csv"};
    }
    // The answer has no extension, yet the file is saved with the kind's suffix.
    void saves()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QStringList, files);
        Fixture f(m_stations);
        f.window.dialog.inner.answer = out(QStringLiteral("selection"));

        QVERIFY(f.exporter.ExportSelection(kind));
        const QString path = out(QStringLiteral("selection.") + extension(kind));
        files.sort();
        QCOMPARE(listing(m_out->path()), files);
        QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));
        QCOMPARE(f.window.panels[1], QStringLiteral("Last operation duration: 7 ms"));
        // The dialog's file name is cleared once after a save, so the next dialog starts with no
        // name.
        QCOMPARE(f.window.dialog.inner.clears, 1);
        QCOMPARE(f.window.dialog.fileName(), QString());
        verifyRestored(f);
        QVERIFY(f.window.sink.messages.isEmpty() && f.window.sink.errors.isEmpty());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        switch (kind) {
        case ExportKind::Xml: {
            QXmlStreamReader reader(&file);
            int rows = 0;
            while (!reader.atEnd()) {
                reader.readNext();
                // Counting ROW start elements and checking the reader's error proves both the row
                // count and that the file is well-formed.
                rows += reader.isStartElement() && reader.name() == QLatin1String("ROW");
            }
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
            QCOMPARE(rows, 5);
            break;
        }
        case ExportKind::Xls: {
            const QJsonArray rows =
                readXlsBack(path)[QStringLiteral("sheets")][0][QStringLiteral("rows")].toArray();
            // A caption row, one row per station, and the footer row.
            QCOMPARE(rows.size(), 1 + 5 + 1);
            QCOMPARE(rows.at(0).toArray().size(), 11);
            QCOMPARE(rows.at(1).toArray().at(0).toString(), f.rows.text(0, 0));
            break;
        }
        case ExportKind::Html: {
            // The page lists the grid's rows under the current table, with its total and
            // the feed it links; the feed holds the one station photo.
            const QByteArray report = file.readAll();
            QStringList grid;
            for (int r = 0; r < f.rows.recordCount(); ++r)
                grid << f.rows.text(r, 0);
            // The page's stations in the grid's order, read from the report's own markup.
            QCOMPARE(ReportReading::stations(report), grid);
            QVERIFY(report.contains("Stations (ALL DATA)</h3>"));
            QVERIFY(report.contains("<span id=\"count\"></span>5</b>"));
            QVERIFY(report.contains("href=\"selection.rss\""));
            QCOMPARE(feedTitles(out(QStringLiteral("selection.rss"))),
                     QStringList{QStringLiteral("Station Number: 1-1-101")});
            break;
        }
        // The grid's station numbers in the grid's order, as each format holds them.
        case ExportKind::GeoJson: {
            const QJsonArray features =
                QJsonDocument::fromJson(file.readAll())[QStringLiteral("features")].toArray();
            QStringList numbers;
            for (const QJsonValue& feature : features)
                numbers << feature[QStringLiteral("properties")][QStringLiteral("Station Number")]
                               .toString();
            QCOMPARE(numbers, gridNumbers(f.rows));
            break;
        }
        case ExportKind::Kml: {
            QXmlStreamReader reader(&file);
            QStringList numbers;
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement &&
                    reader.name() == QLatin1String("name") &&
                    reader.namespaceUri() == QLatin1String("http://www.opengis.net/kml/2.2"))
                    numbers << reader.readElementText();
            }
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
            // The first kml name element belongs to the document, so the placemarks' names start
            // at the second.
            QCOMPARE(numbers.mid(1), gridNumbers(f.rows)); // after the document's name
            break;
        }
        case ExportKind::GeoPackage: {
            // The file is closed before reopening it as a database; features are read in fid
            // order, the order they were written in.
            file.close();
            Database db;
            db.open(path);
            Cursor features(db);
            features.setSql(QStringLiteral("SELECT \"Station Number\" FROM stations ORDER BY fid"));
            QStringList numbers;
            for (features.open(); !features.eof(); features.next())
                numbers << features.fieldText(0);
            QCOMPARE(numbers, gridNumbers(f.rows));
            break;
        }
        case ExportKind::Csv: {
            const QList<QByteArray> lines = file.readAll().split('\n');
            // Splitting on line ends gives a header, five rows and an empty piece after the final
            // line end.
            QCOMPARE(lines.size(), 1 + 5 + 1); // ending in a line end
            QStringList numbers;
            for (const QByteArray& line : lines.mid(1, 5))
                numbers << QString::fromUtf8(line.left(line.indexOf(',')));
            QCOMPARE(numbers, gridNumbers(f.rows));
            break;
        }
        }
    }

    // The caption row takes the grid's visible columns in their display order.
    void xlsCaptionFollowsTheGrid()
    {
        Fixture f(m_stations);
        // Columns 8, 0 and 4 in that order give captions County, Station Number and AADT; the
        // third cell is compared as an integer.
        f.window.columns = {8, 0, 4};
        f.window.dialog.inner.answer = out(QStringLiteral("grid.xls"));
        QVERIFY(f.exporter.ExportSelection(ExportKind::Xls));
        const QJsonArray rows = readXlsBack(out(
            QStringLiteral("grid.xls")))[QStringLiteral("sheets")][0][QStringLiteral("rows")]
                                    .toArray();
        QCOMPARE(rows.at(0).toArray(), (QJsonArray{"County", "Station Number", "AADT"}));
        // Row 2 of the sheet is record 1, as row 0 holds the captions.
        QCOMPARE(rows.at(2).toArray(),
                 (QJsonArray{f.rows.text(1, 8), f.rows.text(1, 0), f.rows.integer(1, 4)}));
    }

    // The same exporter writes two workbooks; each has exactly one footer row, the disclaimer
    // alone, so nothing carries over from the first export.
    void twoXlsExportsEachEndWithOneFooterLine()
    {
        Fixture f(m_stations);
        for (const QString& name : {QStringLiteral("first.xls"), QStringLiteral("second.xls")}) {
            f.window.dialog.inner.answer = out(name);
            QVERIFY(f.exporter.ExportSelection(ExportKind::Xls));
        }
        for (const QString& name : {QStringLiteral("first.xls"), QStringLiteral("second.xls")}) {
            const QJsonArray rows =
                readXlsBack(out(name))[QStringLiteral("sheets")][0][QStringLiteral("rows")]
                    .toArray();
            QCOMPARE(rows.size(), 1 + 5 + 1);
            QCOMPARE(rows.last().toArray(), QJsonArray{Disclaimer});
        }
    }

    // However the writing walks the records, the grid shows the row it was on and never
    // another one.
    // A name as long as the system allows (255 bytes), of letters beyond ASCII, is saved
    // under that name with nothing else left beside it: the temporary file, whose name is
    // longer for a writer that names its own, must fit as well.
    void longestFileName_data() { addKinds(); }
    void longestFileName()
    {
        QFETCH(ExportKind, kind);
        Fixture f(m_stations);
        const QByteArray suffix = '.' + extension(kind).toUtf8();
        QByteArray name;
        // For ".xml", three-byte letters are added while the name plus another letter plus the
        // 4-byte suffix stays within 255: 83 letters make 249 bytes, then 255 - 249 - 4 = 2 x's
        // pad it to exactly 255.
        while (name.size() + 3 + suffix.size() <= 255)
            name += "\xE5\xA0\xB1"; // a CJK letter, three bytes
        name += QByteArray(255 - name.size() - suffix.size(), 'x') + suffix;
        QCOMPARE(name.size(), 255);
        const QString path = out(QString::fromUtf8(name));
        f.window.dialog.inner.answer = path;

        QVERIFY2(f.exporter.ExportSelection(kind), qPrintable(f.window.sink.errors.join('\n')));
        QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));
        QVERIFY(QFileInfo(path).size() > 100);
        QStringList expected{QFileInfo(path).fileName()};
        // For the HTML report the listing also holds the assets and the feed, named from the
        // page's path by feedName.
        if (kind == ExportKind::Html)
            expected += reportAssetNames() << HtmlReportWriter::feedName(path);
        expected.sort();
        QCOMPARE(listing(m_out->path()), expected);
    }

    // A name that is a symbolic link stays one: the file it leads to, in another folder,
    // takes the new content, whether it exists or not yet.
    void exportThroughALink_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<bool>("targetExists");
        for (ExportKind kind : AllKinds) {
            const QByteArray k = extension(kind).toLatin1();
            QTest::addRow("%s", k.constData()) << kind << true;
            QTest::addRow("%s, link to a new file", k.constData()) << kind << false;
        }
    }
    // The link is relative, resolved from the link's own folder; symLinkTarget gives the absolute
    // target path.
    void exportThroughALink()
    {
        QFETCH(ExportKind, kind);
        QFETCH(bool, targetExists);
        Fixture f(m_stations);
        QVERIFY(QDir().mkpath(out(QStringLiteral("elsewhere"))));
        const QString target = out(QStringLiteral("elsewhere/target.") + extension(kind));
        if (targetExists) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Three bytes of old content; the checks then require new content larger than 100
            // bytes.
            old.write("old");
        }
        const QString link = out(QStringLiteral("link.") + extension(kind));
        QVERIFY(QFile::link(QStringLiteral("elsewhere/target.") + extension(kind), link));
        f.window.dialog.inner.answer = link;

        QVERIFY(f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.panels[3], link + QStringLiteral(" saved"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        QVERIFY(content.size() > 100);
        QVERIFY(content != "old");
        // The link keeps its name and stays a link, the target's folder holds only the target, and
        // for HTML the feed is named after the link.
        QStringList expected{QStringLiteral("elsewhere"), QFileInfo(link).fileName()};
        if (kind == ExportKind::Html)
            expected += reportAssetNames() << QStringLiteral("link.rss");
        expected.sort();
        QCOMPARE(listing(m_out->path()), expected);
        QCOMPARE(listing(out(QStringLiteral("elsewhere"))),
                 QStringList{QFileInfo(target).fileName()});
    }

    void recordPositionKept_data() { addKinds(); }
    // Every currentChanged sent during the export names record 3, so the grid never showed another
    // row while the writer walked the records.
    void recordPositionKept()
    {
        QFETCH(ExportKind, kind);
        Fixture f(m_stations);
        QSignalSpy moves(&f.rows, &ResultSet::currentChanged);
        f.window.dialog.inner.answer = out(QStringLiteral("walk"));
        QVERIFY(f.exporter.ExportSelection(kind));
        verifyRestored(f);
        for (const QList<QVariant>& move : std::as_const(moves))
            QCOMPARE(move.at(0).toInt(), 3);
    }

    void xmlListsRowsInTitleClickOrder()
    {
        Fixture f(m_stations);
        QueryComposer& composer = f.window.data.composer();
        // The first title sort on a fresh composer sorts descending; running it moves the current
        // record, so it is set back to the fourth.
        f.window.data.runQuery(composer.composeTitleSort(QStringLiteral("AADT"))); // descending
        f.rows.setRecNo(3);
        f.window.dialog.inner.answer = out(QStringLiteral("sorted.xml"));
        QVERIFY(f.exporter.ExportSelection(ExportKind::Xml));

        QFile file(out(QStringLiteral("sorted.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&file);
        QStringList counts;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("ROW"))
                counts << reader.attributes().value(QStringLiteral("AADT")).toString();
        }
        // AADT values from highest to lowest, as in the fixture, showing the file follows the
        // grid's order.
        QCOMPARE(counts, QStringList({"70000", "65000", "30000", "1200", "500"}));
    }

    // The progress window names the kind and counts its steps one by one up to all of
    // them: a step a record, twice for the workbook, which passes over the records twice.
    void progressCountsTheRecords_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("steps");
        QTest::newRow("xml") << ExportKind::Xml << QStringLiteral("Saving the XML file\u2026")
                             << qint64(5);
        QTest::newRow("xls") << ExportKind::Xls << QStringLiteral("Saving the Excel sheet\u2026")
                             << qint64(10);
        QTest::newRow("html") << ExportKind::Html << QStringLiteral("Saving the HTML report\u2026")
                              << qint64(5);
        QTest::newRow("geojson") << ExportKind::GeoJson
                                 << QStringLiteral("Saving the GeoJSON file\u2026") << qint64(5);
        QTest::newRow("kml") << ExportKind::Kml << QStringLiteral("Saving the KML file\u2026")
                             << qint64(5);
        QTest::newRow("gpkg") << ExportKind::GeoPackage
                              << QStringLiteral("Saving the GeoPackage\u2026") << qint64(5);
        QTest::newRow("csv") << ExportKind::Csv << QStringLiteral("Saving the CSV file\u2026")
                             << qint64(5);
    }
    void progressCountsTheRecords()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, text);
        QFETCH(qint64, steps);
        Fixture f(m_stations);
        f.window.dialog.inner.answer = out(QStringLiteral("progress"));

        QVERIFY(f.exporter.ExportSelection(kind));
        const RecordingProgressDialog& progress = f.window.progress;
        // One progress window per export, begun with the kind's text and ended once.
        QCOMPARE(progress.texts, QStringList{text});
        QCOMPARE(progress.ends, 1);
        QList<qint64> done;
        QList<qint64> expected;
        for (const RecordingProgressDialog::Report& report : progress.reports) {
            QCOMPARE(report.total, steps);
            done << report.done;
            // expected grows as 0, 1, 2, …, so the reports must count up by one from zero with no
            // gap and no repeat, ending at all steps.
            expected << expected.size();
        }
        QCOMPARE(done, expected);
        QCOMPARE(done.last(), steps);
    }

    // The user cancels at the first report, half-way or at the last one. The writer stops
    // at that report; the folder holds what it held (with the HTML report's assets, which
    // are written before the walk) and an earlier file at the path is untouched; the
    // status says so, without an error box. The next export of the file succeeds.
    void cancelWhileWriting_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("earlierFile");
        for (ExportKind kind : AllKinds) {
            const QByteArray k = extension(kind).toLatin1();
            for (const char* moment : {"first", "half-way", "last"}) {
                QTest::addRow("%s, %s, new file", k.constData(), moment)
                    << kind << QString::fromLatin1(moment) << false;
                QTest::addRow("%s, %s, earlier file", k.constData(), moment)
                    << kind << QString::fromLatin1(moment) << true;
            }
        }
    }
    void cancelWhileWriting()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, moment);
        QFETCH(bool, earlierFile);
        Fixture f(m_stations);
        const QString path = out(QStringLiteral("cancelled.") + extension(kind));
        if (earlierFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const QStringList before = listing(m_out->path());
        f.window.dialog.inner.answer = path;
        // Five records give five steps; the workbook walks them twice, giving ten.
        const qint64 steps = kind == ExportKind::Xls ? 10 : 5;
        qint64 stop = 0;
        if (moment == QLatin1String("half-way")) {
            // The predicate first holds when twice the done count reaches the total: with 5 steps
            // at done 3, with 10 at done 5, the values (steps + 1) / 2 gives.
            stop = (steps + 1) / 2;
            f.window.progress.cancelWhen = [](qint64 done, qint64 total) {
                return 2 * done >= total;
            };
        } else if (moment == QLatin1String("last")) {
            stop = steps;
            f.window.progress.cancelWhen = [](qint64 done, qint64 total) { return done == total; };
        } else {
            // Cancelling at the first report stops at done 0.
            f.window.progress.cancelWhen = [](qint64, qint64) { return true; };
        }

        QVERIFY(!f.exporter.ExportSelection(kind));
        const RecordingProgressDialog& progress = f.window.progress;
        // Reports start at done 0, so stopping at report stop makes stop + 1 reports.
        QCOMPARE(progress.reports.size(), stop + 1);
        QCOMPARE(progress.reports.last().done, stop);
        QCOMPARE(progress.ends, 1);
        QCOMPARE(f.window.panels[3], QStringLiteral("Saving cancelled"));
        QCOMPARE(f.window.panels[1], QStringLiteral("Last operation duration: 5 ms"));
        QVERIFY(f.window.sink.messages.isEmpty() && f.window.sink.errors.isEmpty());
        verifyRestored(f);

        QStringList after = listing(m_out->path());
        // Only the HTML report's assets may be new in the folder; each must be there, and removing
        // them lets the rest be compared with the listing before.
        if (kind == ExportKind::Html) {
            for (const QString& name : reportAssetNames())
                QVERIFY2(after.removeOne(name), qPrintable(name));
        }
        QCOMPARE(after, before);
        if (earlierFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        }

        // With no predicate the same exporter writes the whole file; reports keep accumulating, so
        // the last one is this export's final report.
        f.window.progress.cancelWhen = {};
        QVERIFY(f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));
        QCOMPARE(f.window.progress.reports.last().done, steps);
        QVERIFY(QFileInfo(path).size() > 100);
    }

    // Values with characters that XML cannot hold (controls other than tab and line ends,
    // bytes that are not UTF-8, an encoded lone surrogate) still make well-formed files:
    // each such character is written as U+FFFD, what XML allows is kept, and the status
    // bar tells how many values were changed.
    void xmlFilesStayWellFormed_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("file"); // the XML file that the export writes
        QTest::newRow("data packet") << ExportKind::Xml << "hostile.xml";
        QTest::newRow("report's feed") << ExportKind::Html << "hostile.rss";
        QTest::newRow("KML") << ExportKind::Kml << "hostile.kml";
    }
    void xmlFilesStayWellFormed()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, file);
        const QString database = m_dir.filePath(QStringLiteral("hostile.db"));
        // Built once: 1-1-101's location is an x followed by every control character from 1 to 31,
        // and 1-1-102 gets byte strings cast to text. The database is kept and reused by the other
        // data rows.
        if (!QFile::exists(database)) {
            const QString t = QStringLiteral("all data");
            QStringList controls;
            for (int c = 1; c < 32; ++c)
                controls << QString::number(c);
            create(database,
                   {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                    station(t, QStringLiteral("1-1-101"), QStringLiteral("A"), QStringLiteral("B"),
                            100, QStringLiteral("'1-1-101a-08'")),
                    station(t, QStringLiteral("1-1-102"), QStringLiteral("A"), QStringLiteral("B"),
                            200, QStringLiteral("'1-1-102a-08'")),
                    station(t, QStringLiteral("1-1-103"), QStringLiteral("A"), QStringLiteral("B"),
                            300, QStringLiteral("'1-1-103a-08'")),
                    QStringLiteral("UPDATE \"all data\" SET si_location = 'x' || char(%1) WHERE "
                                   "si_station_num = '1-1-101'")
                        .arg(controls.join(QLatin1Char(','))),
                    QStringLiteral("UPDATE \"all data\" SET si_location = CAST(x'41ff42' AS TEXT), "
                                   "si_street_name = CAST(x'41eda08042' AS TEXT) WHERE "
                                   "si_station_num = '1-1-102'")});
        }
        Fixture f(database);
        // Each kind's file is named hostile with its own suffix; for the report, the feed named in
        // the row sits beside the page.
        const QString path =
            out(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension(kind));
        f.window.dialog.inner.answer = path;
        QVERIFY(f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));

        // Only the data packet has ROW elements, so for the feed and the KML this checks
        // well-formedness alone.
        const XmlReading reading =
            readXml(out(file), QStringLiteral("ROW"), QStringLiteral("Location"));
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        // Three values changed: 1-1-101's location and both values of 1-1-102.
        QCOMPARE(f.window.note, QStringLiteral("3 values held characters that the file cannot "
                                               "hold; they were written as \uFFFD."));
        if (kind == ExportKind::Xml) {
            QString controls = QStringLiteral("x");
            // Tab, line feed and carriage return are kept; every other control becomes U+FFFD.
            for (char16_t c = 1; c < 32; ++c)
                controls +=
                    c == '\t' || c == '\n' || c == '\r' ? QChar(c) : QChar::ReplacementCharacter;
            QCOMPARE(reading.values, QStringList({controls, QStringLiteral("A\uFFFDB"),
                                                  QStringLiteral("BET OAK RD & ELM ST")}));
        }

        // A later export without such values clears the note.
        Fixture plain(m_stations);
        // The note is seeded so that clearing it can be seen.
        plain.window.note = QStringLiteral("left from before");
        plain.window.dialog.inner.answer = out(QStringLiteral("plain.") + extension(kind));
        QVERIFY(plain.exporter.ExportSelection(kind));
        QCOMPARE(plain.window.note, QString());
    }

    // The formats that hold every character (GeoJSON, CSV, the GeoPackage, the workbook)
    // keep the controls that XML cannot hold, and write only bytes that are not UTF-8 as
    // U+FFFD; the status bar tells how many values.
    void utf8FilesTellOfChangedValues_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::newRow("geojson") << ExportKind::GeoJson;
        QTest::newRow("gpkg") << ExportKind::GeoPackage;
        QTest::newRow("csv") << ExportKind::Csv;
        QTest::newRow("xls") << ExportKind::Xls;
    }
    void utf8FilesTellOfChangedValues()
    {
        QFETCH(ExportKind, kind);
        const QString database = m_dir.filePath(QStringLiteral("notutf8.db"));
        if (!QFile::exists(database)) {
            const QString t = QStringLiteral("all data");
            // 1-1-102's location keeps its bell character in these formats and only its street
            // name's bytes need replacing, hence the singular "1 value".
            create(database,
                   {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                    station(t, QStringLiteral("1-1-101"), QStringLiteral("A"), QStringLiteral("B"),
                            100),
                    station(t, QStringLiteral("1-1-102"), QStringLiteral("A"), QStringLiteral("B"),
                            200),
                    QStringLiteral("UPDATE \"all data\" SET si_location = 'bell' || char(7), "
                                   "si_street_name = CAST(x'41ff42' AS TEXT) WHERE "
                                   "si_station_num = '1-1-102'")});
        }
        Fixture f(database);
        const QString path = out(QStringLiteral("notutf8.") + extension(kind));
        f.window.dialog.inner.answer = path;
        QVERIFY(f.exporter.ExportSelection(kind));
        QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));
        QCOMPARE(f.window.note, QStringLiteral("1 value held characters that the file cannot "
                                               "hold; they were written as \uFFFD."));
    }

    // A selection still being read when the file is chosen is read to its end under the
    // progress window, its bar busy as the count is not known; every row is written.
    // Cancelled while reading, nothing is written and the reading goes on in the
    // background.
    void exportWhileTheSelectionIsRead_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("carried out") << false;
        QTest::newRow("cancelled while reading") << true;
    }
    void exportWhileTheSelectionIsRead()
    {
        QFETCH(bool, cancel);
        // Three first batches of rows, so the result set is still loading when the fixture's query
        // returns.
        const int total = 3 * ResultSet::FirstBatchRows;
        const QString database = m_dir.filePath(QStringLiteral("many.db"));
        if (!QFile::exists(database))
            create(database,
                   {QStringLiteral("CREATE TABLE \"all data\" ") + stationColumns(),
                    QStringLiteral("INSERT INTO \"all data\" WITH RECURSIVE c(i) AS (SELECT 1 "
                                   "UNION ALL SELECT i + 1 FROM c WHERE i < %1) SELECT "
                                   "printf('%07d', i), '00000202__', 1.5, 'MAIN ST', 'OAK RD', "
                                   "40.5, -74.5, i, 'r.html', 'Town', 'County', NULL FROM c")
                        .arg(total)});
        Fixture f(database);
        QVERIFY(f.rows.isLoading());
        const QString path = out(QStringLiteral("many.xml"));
        f.window.dialog.inner.answer = path;
        if (cancel)
            f.window.progress.cancelWhen = [](qint64, qint64 all) { return all == 0; };

        QCOMPARE(f.exporter.ExportSelection(ExportKind::Xml), !cancel);
        const QList<RecordingProgressDialog::Report>& reports = f.window.progress.reports;
        QVERIFY(!reports.isEmpty());
        // The first report has no total, so the bar is busy while the selection is read.
        QCOMPARE(reports.first().total, 0);
        QCOMPARE(f.window.progress.ends, 1);
        if (cancel) {
            QCOMPARE(reports.size(), 1);
            QCOMPARE(f.window.panels[3], QStringLiteral("Saving cancelled"));
            QVERIFY(!QFile::exists(path));
            QVERIFY(f.rows.isLoading());
            QSignalSpy finished(&f.rows, &ResultSet::loadFinished);
            // Cancelling the export leaves the reading running; it must finish within ten seconds
            // with every row read.
            QVERIFY(finished.wait(10000));
            QCOMPARE(f.rows.recordCount(), total);
        } else {
            QVERIFY(!f.rows.isLoading());
            // Once reading ends, the reports count every row and the file holds one ROW element
            // per row.
            QCOMPARE(reports.last().total, total);
            QCOMPARE(reports.last().done, total);
            QCOMPARE(f.window.panels[3], path + QStringLiteral(" saved"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll().count("<ROW "), total);
        }
        // In both cases the fourth record is current again.
        QCOMPARE(f.rows.recNo(), 3);
    }

    // The HTML report writes its assets first: those written before the failure stay,
    // whole; the page and the feed are written only together.
    void failures_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        for (ExportKind kind : AllKinds) {
            if (kind == ExportKind::Html)
                continue;
            const QByteArray k = extension(kind).toLatin1();
            // For non-HTML kinds the error has to name the path and contain a text that the reason
            // column holds.
            QTest::addRow("%s, missing folder", k.constData()) << kind << "missing/out"
                                                               << "does not exist";
            QTest::addRow("%s, read-only file", k.constData()) << kind << "read-only"
                                                               << "read-only";
            QTest::addRow("%s, folder in the way", k.constData()) << kind << "folder"
                                                                  << "folder";
            // A pipe stands for a device too: the name is no file to replace.
            QTest::addRow("%s, pipe in the way", k.constData()) << kind << "pipe"
                                                                << "a device, a pipe or a socket";
            // The GeoPackage is made by SQLite in a temporary file, and SQLite names no
            // more than a failed write.
            QTest::addRow("%s, full disk", k.constData())
                << kind << "full"
                << (kind == ExportKind::GeoPackage ? "disk I/O error" : "File too large");
        }
        // The HTML report names the file it could not make.
        QTest::newRow("html, missing folder")
            << ExportKind::Html << "missing/out"
            << QDir::toNativeSeparators(QStringLiteral("missing/lytebox.js")) +
                   ": No such file or directory";
        QTest::newRow("html, read-only file") << ExportKind::Html << "read-only"
                                              << "read-only.html: the file is read-only";
        QTest::newRow("html, folder in the way") << ExportKind::Html << "folder"
                                                 << "folder.html: Filename refers to a directory";
        QTest::newRow("html, folder in the way of the feed")
            << ExportKind::Html << "feed-blocked"
            << "feed-blocked.rss: Filename refers to a directory";
        QTest::newRow("html, pipe in the way")
            << ExportKind::Html << "pipe"
            << "pipe.html: the name belongs to a device, a pipe or a socket";
        QTest::newRow("html, pipe in the way of the feed")
            << ExportKind::Html << "feed-pipe"
            << "feed-pipe.rss: the name belongs to a device, a pipe or a socket";
        QTest::newRow("html, full disk") << ExportKind::Html << "full"
                                         << "File too large";
    }
    void failures()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        Fixture f(m_stations);
        // Each row sets up what the target name meets: a folder, a pipe, an old file made
        // read-only or left writable, or no folder at all.
        const QString path = out(target + QLatin1Char('.') + extension(kind));
        // A name of a pipe is written to the pipe, or replaced by a file, at the reader's
        // peril; it is left alone.
        const QString pipe = target == QLatin1String("feed-pipe")
                                 ? out(target + QStringLiteral(".rss"))
                             : target == QLatin1String("pipe") ? path
                                                               : QString();
        if (target == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (!pipe.isEmpty()) {
            // The pipe takes the page's name, or for feed-pipe the feed's name beside an old page
            // file.
            QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        } else if (target != QLatin1String("missing/out")) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        if (target == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (target == QLatin1String("feed-blocked"))
            QVERIFY(QDir().mkpath(out(target + QStringLiteral(".rss"))));
        const QStringList before = listing(m_out->path());
        f.window.dialog.inner.answer = path;

        {
            // The size limit lives only inside these braces, so the checks that follow read and
            // list files without it.
            std::optional<FileSizeLimit> fullDisk;
            // The CSV of the five stations is smaller than a kilobyte.
            if (target == QLatin1String("full"))
                fullDisk.emplace(kind == ExportKind::Csv ? 256 : 1024);
            QVERIFY(!f.exporter.ExportSelection(kind));
        }
        // Exactly one error box, naming the native path and the reason, shown after the busy
        // cursor and the progress window were gone; the status names the failure and the duration
        // panel keeps its old value.
        QCOMPARE(f.window.sink.errors.size(), 1);
        const QString error = f.window.sink.errors.constFirst();
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)) && error.contains(reason),
                 qPrintable(error));
        QCOMPARE(f.window.sink.busyWhenShown, QList<bool>{false});
        QCOMPARE(f.window.sink.progressWhenShown, QList<bool>{false});
        QCOMPARE(f.window.panels[3],
                 QStringLiteral("Save failed: ") + QDir::toNativeSeparators(path));
        QCOMPARE(f.window.panels[1], QStringLiteral("Last operation duration: 5 ms"));
        verifyRestored(f);

        // Nothing half-written: the folder holds what it held and the report assets
        // written before the failure, each of them whole; an old file is untouched.
        QStringList after = listing(m_out->path());
        if (kind == ExportKind::Html) {
            const ReportAssets assets(Config::defaults());
            // Any asset that exists after the failure must equal its resource in full; assets that
            // could not be opened are not checked.
            for (const ReportAsset& asset : ReportAssets::table()) {
                QFile written(out(QString::fromLatin1(asset.path)));
                if (written.open(QIODevice::ReadOnly))
                    QVERIFY2(written.readAll() == assets.resource(QString::fromLatin1(asset.name),
                                                                  QString::fromLatin1(asset.type)),
                             asset.path);
            }
            // Asset names that were absent before may have been added; any other difference from
            // the earlier listing fails.
            for (const QString& name : reportAssetNames())
                if (!before.contains(name))
                    after.removeOne(name);
        }
        QCOMPARE(after, before);
        if (!pipe.isEmpty()) {
            struct stat status;
            // lstat looks at the name itself, so the pipe must still be a pipe and not a file or a
            // link put in its place.
            QCOMPARE(lstat(QFile::encodeName(pipe).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        }
        // Where the path still names a regular file, it still holds the three bytes written before
        // the export.
        if (QFileInfo(path).isFile()) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
        }
    }
};

// The export runs with no widgets shown, so a core application is enough.
QTEST_GUILESS_MAIN(TestSelectionExporter)
#include "test_selectionexporter.moc"
