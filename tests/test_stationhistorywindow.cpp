/*
 * Tests the station history window against a small SQLite fixture: one station appears in three
 * year tables, one of which lacks a column, and a second station is counted once. Each test gets a
 * fresh window from make(). make() wires recording seams for messages, opened addresses and save
 * dialogs into the environment, and attaches a fatal QAbstractItemModelTester to the window's
 * model. Tests drive the window through showStation, mouse clicks and the save buttons, then read
 * back the model, labels, recorded seams and written files. The PDF test either serves a JPEG from
 * a local PhotoServer or points at a closed port, and inspects the output with the poppler
 * command-line tools.
 */
#include "data/database.h"
#include "data/stationhistory.h"
#include "history/historytablemodel.h"
#include "history/widgets/historychart.h"
#include "history/widgets/stationhistorywindow.h"
#include "platform/recordingseams.h"
#include "support/fixturedb.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using FixtureDb::station;

namespace {

const QString Station = QStringLiteral("1-4-201");
// Two photo names joined by a comma; they are stored as one value in the 2008 row and expected
// back unchanged as the second argument of photoRequested.
const QString Photos2008 = QStringLiteral("1-4-201a-08,1-4-201b-08");
const QString ReportServer = QStringLiteral("http://reports.test");
// Fill colour of the served JPEG; shareOf's tolerance of 30 per channel lets small shifts from
// compression and PDF rendering still count as this colour.
const QColor PhotoColour(20, 160, 40);

QString createTable(const QString& table, const QString& columns = FixtureDb::stationColumns())
{
    // Table names contain a space, so they are wrapped in double quotes; columns defaults to the
    // fixture's full station column list.
    return QStringLiteral("CREATE TABLE \"%1\" %2").arg(table, columns);
}

// Answers every request with a photo in one colour, and remembers the paths asked for.
class PhotoServer final : public QObject
{
public:
    // The JPEG is encoded once at quality 95 and served for every request; the server listens on a
    // loopback port chosen by the system, which base() reads back.
    PhotoServer()
    {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(PhotoColour);
        QBuffer buffer(&m_jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 95);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection each time the signal fires, since several may be
            // queued by then.
            while (QTcpSocket* s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString base() const
    {
        // Has the same shape as the photo server setting passed to make(), so the window's
        // requests arrive under /images/.
        return QStringLiteral("http://127.0.0.1:%1/images/").arg(m_server.serverPort());
    }
    // Request paths in arrival order; the PDF test expects exactly one.
    QStringList paths;

private:
    void answer(QTcpSocket* s)
    {
        // A request may arrive over several readyRead signals, so the bytes so far are kept in a
        // dynamic property on the socket until the blank line ending the headers appears.
        const QByteArray request = s->property("request").toByteArray() + s->readAll();
        s->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // The second space-separated token of the request line is the path, e.g. "GET
        // /images/x.jpg HTTP/1.1" gives "/images/x.jpg".
        paths << QString::fromLatin1(request.split(' ').value(1));
        // Content-Length and Connection: close tell the client where the body ends and that the
        // socket is not reused.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n"
                 "Content-Length: " +
                 QByteArray::number(m_jpeg.size()) + "\r\n\r\n" + m_jpeg);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_jpeg;
};

// A loopback address where nothing answers.
QString silentServer()
{
    // Listening lets the system pick a free port; closing it right away leaves an address where no
    // one accepts connections.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1/images/").arg(port);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A 30-second timeout or a non-zero exit gives an empty string, so later contains() checks
    // fail instead of the test hanging.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The share of a picture's pixels that are near a colour.
double shareOf(const QImage& image, const QColor& colour)
{
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when each of red, green and blue is within 29 of the colour; the
            // result is a fraction from 0 to 1 of all pixels.
            if (std::abs(c.red() - colour.red()) < 30 &&
                std::abs(c.green() - colour.green()) < 30 &&
                std::abs(c.blue() - colour.blue()) < 30)
                ++near;
        }
    }
    return double(near) / (double(image.width()) * image.height());
}

} // namespace

class TestStationHistoryWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Database m_db;
    RecordingMessageSink m_messages;
    RecordingAddressOpener m_addresses;
    RecordingSaveDialog m_saves;
    std::unique_ptr<StationHistoryWindow> m_window;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // Rebuilds the window for the given photo server; the default is a fixed loopback address used
    // by every test that writes no PDF.
    void make(const QString& photoServer = QStringLiteral("http://127.0.0.1:9/images/"))
    {
        StationHistoryEnvironment env;
        env.config.reportServer = ReportServer;
        env.config.photoServer = photoServer;
        env.database = &m_db;
        env.messages = &m_messages;
        env.addresses = &m_addresses;
        env.saveDialog = &m_saves;
        env.version = QStringLiteral("3.0.0.0");
        // A fixed clock keeps the sheet's "Made on" line predictable; the version string likewise
        // appears in the PDF text.
        env.today = [] { return QDate(2025, 1, 13); };
        // The old tester is dropped before the old window is replaced, so no tester outlives the
        // window whose model it watches; Fatal mode aborts the test on any broken model rule.
        m_tester.reset();
        m_window = std::make_unique<StationHistoryWindow>(env);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_window->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QStringList column(int c) const
    {
        QStringList texts;
        // Reads the display text of one column from the window's own model, top row first, using
        // HistoryTableModel's column constants.
        for (int r = 0; r < m_window->model()->rowCount(); ++r)
            texts << m_window->model()->index(r, c).data().toString();
        return texts;
    }

private slots:
    void initTestCase()
    {
        // US English formatting gives the expected number forms, e.g. 1000 shown as "1,000".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString path = m_dir.filePath(QStringLiteral("stations.sqlite"));
        // The 2006 table is built without SI_LOCATION so that year cannot be read, and it gets
        // only a station number and AADT.
        QString withoutLocation = FixtureDb::stationColumns();
        withoutLocation.replace(QStringLiteral("SI_LOCATION TEXT, "), QString());
        // Station appears in 2005, 2006, 2008 and the "all data" table; the expected years show
        // that "all data" is not taken as a year. 9-9-901 is only in 2008. The photo list is
        // wrapped in single quotes to form an SQL literal.
        FixtureDb::create(
            path,
            {createTable(QStringLiteral("aadt 2005")), createTable(QStringLiteral("aadt 2008")),
             createTable(QStringLiteral("all data")),
             createTable(QStringLiteral("aadt 2006"), withoutLocation),
             station(QStringLiteral("aadt 2005"), Station, QStringLiteral("HUNTERDON"),
                     QStringLiteral("RARITAN TWP"), 1000),
             station(QStringLiteral("aadt 2008"), Station, QStringLiteral("SOMERSET"),
                     QStringLiteral("RARITAN TWP"), 1331, QLatin1Char('\'') + Photos2008 + '\''),
             station(QStringLiteral("all data"), Station, QStringLiteral("SOMERSET"),
                     QStringLiteral("RARITAN TWP"), 1331),
             QStringLiteral("INSERT INTO \"aadt 2006\" (SI_STATION_NUM, AADT) VALUES ('%1', 1100)")
                 .arg(Station),
             station(QStringLiteral("aadt 2008"), QStringLiteral("9-9-901"),
                     QStringLiteral("WARREN"), QStringLiteral("HOPE TWP"), 52000)});
        m_db.open(path);
    }

    void init()
    {
        // Recorders are emptied and a window is built afresh before every test, so no result
        // carries over.
        m_messages = {};
        m_addresses = {};
        m_saves.answer.clear();
        m_saves.runs.clear();
        make();
    }

    void cleanup()
    {
        // The tester goes first, for the same reason as in make().
        m_tester.reset();
        m_window.reset();
    }

    void showsTheStationAcrossTheYears()
    {
        m_window->showStation(Station);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Station history - 1-4-201"));
        QCOMPARE(m_window->headingLabel()->text(), QStringLiteral("Station 1-4-201"));
        QCOMPARE(column(HistoryTableModel::YearColumn), (QStringList{"2005", "2006", "2008"}));
        // Row 1 is the unreadable 2006 table; row 2 changes from 1,000 to 1,331, i.e. +331, which
        // is 33.1 % of 1,000.
        QCOMPARE(column(HistoryTableModel::AadtColumn),
                 (QStringList{"1,000", "cannot be read", "1,331"}));
        QCOMPARE(column(HistoryTableModel::ChangeColumn), (QStringList{"", "", "+331"}));
        QCOMPARE(column(HistoryTableModel::PercentColumn), (QStringList{"", "", "+33.1 %"}));
        QCOMPARE(column(HistoryTableModel::PhotosColumn), (QStringList{"none", "", "2"}));
        QCOMPARE(column(HistoryTableModel::CountyColumn),
                 (QStringList{"HUNTERDON", "", "SOMERSET"}));
        // Only 2005 and 2008 count: 1,000 to 1,331 over three years is a factor of 1.331, which is
        // 1.1 cubed, so +10.0 % a year.
        QCOMPARE(m_window->summaryLabel()->text(),
                 QStringLiteral("Counted in 2 years from 2005 to 2008: average annual growth "
                                "+10.0 % (compound)."));
        // The unreadable table: its message, in the table across the columns it leaves
        // empty and below it; the other years are shown all the same.
        const QString problem = QStringLiteral(
            "Table \"aadt 2006\" lacks the column SI_LOCATION, so its year is left out.");
        QVERIFY(!m_window->problemsLabel()->isHidden());
        QCOMPARE(m_window->problemsLabel()->text(), problem);
        QCOMPARE(column(HistoryTableModel::RouteColumn).at(1), problem);
        // The message fills every column from Route to Report inclusive, hence the +1.
        QCOMPARE(m_window->table()->columnSpan(1, HistoryTableModel::RouteColumn),
                 HistoryTableModel::ReportColumn - HistoryTableModel::RouteColumn + 1);
        // The county that changed is marked in the table as shown.
        const QAbstractItemModel* shown = m_window->table()->model();
        // Row 2's county differs from 2005's, so it gets a background and a tooltip naming the
        // earlier value; row 0 has nothing before it to differ from.
        QVERIFY(
            shown->index(2, HistoryTableModel::CountyColumn).data(Qt::BackgroundRole).isValid());
        QVERIFY(
            !shown->index(0, HistoryTableModel::CountyColumn).data(Qt::BackgroundRole).isValid());
        QCOMPARE(shown->index(2, HistoryTableModel::CountyColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("HUNTERDON in 2005"));
        QVERIFY(m_window->pdfButton()->isEnabled());
    }

    void anotherStationReplacesTheContent_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("saveable");
        // A station counted once can still be saved; one in no table has nothing to save.
        QTest::newRow("counted once") << "9-9-901" << QStringList{"2008"}
                                      << "Counted in one year only (2008): no change and no "
                                         "growth to show."
                                      << true;
        QTest::newRow("in no year table")
            << "0-0-000" << QStringList{} << "Station 0-0-000 is in no count year's table."
            << false;
    }

    void anotherStationReplacesTheContent()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, years);
        QFETCH(QString, summary);
        QFETCH(bool, saveable);
        // Station is shown first, so the test also checks that its rows, problem label and column
        // span are cleared.
        m_window->showStation(Station);
        m_window->showStation(number);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Station history - ") + number);
        QCOMPARE(column(HistoryTableModel::YearColumn), years);
        // No row has a change: with one counted year or none there is nothing to compare.
        QCOMPARE(column(HistoryTableModel::ChangeColumn), QStringList(years.size(), QString()));
        QCOMPARE(m_window->summaryLabel()->text(), summary);
        QVERIFY(m_window->problemsLabel()->isHidden());
        // Row 1's span must be reset even when the new station has fewer rows.
        QCOMPARE(m_window->table()->columnSpan(1, HistoryTableModel::RouteColumn), 1);
        QCOMPARE(m_window->pdfButton()->isEnabled(), saveable);
        QCOMPARE(m_window->csvButton()->isEnabled(), saveable);
    }

    void chartLeavesYearsWithoutACountEmpty()
    {
        QList<StationYear> years;
        // 2006 and 2007 are absent, so the chart's axis has gaps between counted years.
        for (const auto& [year, aadt] : {std::pair{2004, 1000}, {2005, 1100}, {2008, 2000}}) {
            StationYear y;
            y.table = QStringLiteral("aadt %1").arg(year);
            y.year = year;
            y.counted = true;
            y.aadt = aadt;
            years << y;
        }
        const StationHistory h = StationHistory::fromYears(Station, years);
        QImage image(600, 240, QImage::Format_RGB32);
        // The same font goes to the painter and to barRect, so the rectangles checked match the
        // layout that was painted.
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(11);
        {
            // The painter is scoped so it ends before the image is read.
            QPainter p(&image);
            p.setFont(font);
            HistoryChart::paint(p, image.rect(), h);
        }
        const auto colourAt = [&](const QRectF& r) {
            return image.pixelColor(r.center().toPoint());
        };
        QCOMPARE(colourAt(HistoryChart::barRect(image.rect(), h, font, 2004)),
                 HistoryChart::BarColour);
        // 2008 changed by 82 % from 1,100, beyond the 35 % of its band.
        QCOMPARE(colourAt(HistoryChart::barRect(image.rect(), h, font, 2008)),
                 HistoryChart::FlagColour);
        // 2006 and 2007 have a place on the axis but no bar, not even one of height 0.
        const QRectF b2005 = HistoryChart::barRect(image.rect(), h, font, 2005);
        const QRectF b2008 = HistoryChart::barRect(image.rect(), h, font, 2008);
        QVERIFY(HistoryChart::barRect(image.rect(), h, font, 2006).isEmpty());
        QVERIFY(b2008.left() - b2005.right() > 2 * b2005.width());
        // The strip runs from 2 pixels right of the 2005 bar to 2 pixels left of the 2008 bar over
        // the full height, keeping the bars' edges out.
        const QRect gap(QPoint(int(b2005.right()) + 2, 0),
                        QPoint(int(b2008.left()) - 2, image.height() - 1));
        QCOMPARE(shareOf(image.copy(gap), HistoryChart::BarColour), 0.0);
        QCOMPARE(shareOf(image.copy(gap), HistoryChart::FlagColour), 0.0);
    }

    void cellClicksOpenPhotosAndReports()
    {
        m_window->showStation(Station);
        // The window must be shown and exposed for mouse clicks to reach the view.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QSignalSpy photos(m_window.get(), &StationHistoryWindow::photoRequested);
        QTableView* table = m_window->table();
        const auto click = [&](int row, int column) {
            const QModelIndex cell = table->model()->index(row, column);
            // Scrolling first puts the cell inside the viewport, so the centre of its visualRect
            // is a point that can be clicked.
            table->scrollTo(cell);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(cell).center());
        };
        click(2, HistoryTableModel::PhotosColumn);
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos.at(0), (QVariantList{Station, Photos2008}));
        click(2, HistoryTableModel::ReportColumn);
        QCOMPARE(m_addresses.opened,
                 QStringList{ReportServer + "/zarnweb/Report/1-4-201-wrpt-08_01_02_08.html"});
        // The unreadable year and the other columns open nothing.
        click(1, HistoryTableModel::PhotosColumn);
        // AADT is not a clickable column, and row 1 has no photos to open.
        click(2, HistoryTableModel::AadtColumn);
        QCOMPARE(photos.size(), 1);
        QCOMPARE(m_addresses.opened.size(), 1);
    }

    void savesTheTableAsCsv()
    {
        m_window->showStation(Station);
        // m_saves.answer is the path the recording dialog returns as the user's choice.
        const QString path = m_dir.filePath(QStringLiteral("history.csv"));
        m_saves.answer = path;
        QTest::mouseClick(m_window->csvButton(), Qt::LeftButton);
        QCOMPARE(m_saves.runs.size(), 1);
        QCOMPARE(m_saves.runs.at(0).defaultSuffix, QStringLiteral("csv"));
        QCOMPARE(m_messages.errors, QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Lines end in CRLF, including the last; every newline belongs to a CRLF pair, and the
        // final CRLF leaves an empty fifth piece after the header and three rows.
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.split('\n').size(), 5);
        const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(0),
                 QStringLiteral("Station Number,Year,Table,AADT,Change,Change %,Allowed %,"
                                "Beyond Band,Street-Route Name,SRI,Location,Mile Post,"
                                "Municipality,County,Photos,AADT Report,Differs From Year "
                                "Before,Problem"));
        // Numbers are written raw, without thousands separators or signs, and empty cells stay
        // empty rather than quoted.
        QCOMPARE(lines.at(1), QStringLiteral("1-4-201,2005,aadt 2005,1000,,,,,MAIN ST,00000202__,"
                                             "BET OAK RD & ELM ST,31.28,RARITAN TWP,HUNTERDON,0,"
                                             "1-4-201-wrpt-08_01_02_08.html,,"));
        // A field holding quotes is itself quoted and its inner quotes are doubled.
        QCOMPARE(lines.at(2), QStringLiteral("1-4-201,2006,aadt 2006,,,,,,,,,,,,,,,\"Table "
                                             "\"\"aadt 2006\"\" lacks the column SI_LOCATION, so "
                                             "its year is left out.\""));
        // 33.1 lies within the allowed 35, so Beyond Band is "no"; the last filled column names
        // County as the field that differs from the year before.
        QCOMPARE(lines.at(3), QStringLiteral("1-4-201,2008,aadt 2008,1331,331,33.1,35,no,MAIN ST,"
                                             "00000202__,BET OAK RD & ELM ST,31.28,RARITAN TWP,"
                                             "SOMERSET,2,1-4-201-wrpt-08_01_02_08.html,County,"));
    }

    void aSaveThatFailsOrIsCancelledLeavesNoFile_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("error");
        // An empty answer stands for a cancelled dialog; a path in a folder that does not exist
        // makes the write fail.
        QTest::newRow("cancelled") << "" << false;
        QTest::newRow("folder missing") << "missing/history" << true;
    }

    void aSaveThatFailsOrIsCancelledLeavesNoFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, error);
        m_window->showStation(Station);
        // Both savers are tried, and each must return false; recorded messages are cleared between
        // them.
        for (const bool pdf : {false, true}) {
            m_messages = {};
            const QString path = answer.isEmpty() ? QString() : m_dir.filePath(answer);
            m_saves.answer = path;
            QVERIFY(!(pdf ? m_window->savePdf() : m_window->saveCsv()));
            QCOMPARE(m_messages.errors.size(), error ? 1 : 0);
            // The error text must contain the chosen path.
            if (error)
                QVERIFY2(m_messages.errors.at(0).contains(path),
                         qPrintable(m_messages.errors.at(0)));
        }
        // Neither save may create the missing folder.
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("missing"))).exists());
    }

    void savesTheStationSheetAsPdf_data()
    {
        QTest::addColumn<bool>("photoServerAnswers");
        QTest::newRow("photo server answers") << true;
        QTest::newRow("photo server silent") << false;
    }

    void savesTheStationSheetAsPdf()
    {
        QFETCH(bool, photoServerAnswers);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdftotext.isEmpty() || pdftoppm.isEmpty() || pdfinfo.isEmpty())
            QSKIP("poppler-utils (pdftotext, pdftoppm, pdfinfo) is not installed");
        // The server is created in both rows but only given to the window when it should answer;
        // otherwise a closed port is used.
        PhotoServer server;
        make(photoServerAnswers ? server.base() : silentServer());
        m_window->showStation(Station);
        const QString path = m_dir.filePath(QStringLiteral("sheet.pdf"));
        m_saves.answer = path;
        QTest::mouseClick(m_window->pdfButton(), Qt::LeftButton);
        QCOMPARE(m_messages.errors, QStringList());
        QCOMPARE(m_saves.runs.size(), 1);
        QCOMPARE(m_saves.runs.at(0).defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(QFile::exists(path));
        // Only the first of the two 2008 photos is fetched, as a .jpg under /images/.
        if (photoServerAnswers)
            QCOMPARE(server.paths, QStringList{"/images/1-4-201a-08.jpg"});

        // The whole sheet must fit on one page.
        QVERIFY(
            run(pdfinfo, {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString text = run(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("Station 1-4-201"),
              QStringLiteral("Route: MAIN ST (SRI 00000202__), "
                             "mile post 31.28"),
              QStringLiteral("Location: BET OAK RD & ELM ST"), QStringLiteral("RARITAN TWP"),
              QStringLiteral("County: SOMERSET"), QStringLiteral("2005"), QStringLiteral("1,000"),
              QStringLiteral("1,331"), QStringLiteral("+331"), QStringLiteral("+33.1 %"),
              QStringLiteral("average annual growth +10.0 % (compound)"),
              QStringLiteral("lacks the column SI_LOCATION"), QStringLiteral("AADT by year"),
              QStringLiteral("Made on 2025-01-13"), QStringLiteral("Stradex 3.0.0.0"),
              photoServerAnswers
                  ? QStringLiteral("Photo 1-4-201a-08 (2008)")
                  : QStringLiteral("No photo: the photo server did not answer for 1-4-201a-08.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in:\n" + text));

        // The page as a picture: the chart's bars, and the photo when there is one.
        const QString png = m_dir.filePath(QStringLiteral("sheet"));
        // Renders at 40 dpi into one PNG; -singlefile names the output after png plus ".png", with
        // no page number.
        run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), path, png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // At least 0.3 % of pixels must be in the bar colour and 2 % in the photo colour; with no
        // photo, no pixel may match the photo colour.
        QVERIFY(shareOf(page, HistoryChart::BarColour) > 0.003);
        if (photoServerAnswers)
            QVERIFY(shareOf(page, PhotoColour) > 0.02);
        else
            QCOMPARE(shareOf(page, PhotoColour), 0.0);
    }
};

// QTEST_MAIN creates the QApplication that widgets and exposure waits need; the moc include
// supplies the Q_OBJECT code for this class defined in a .cpp.
QTEST_MAIN(TestStationHistoryWindow)
#include "test_stationhistorywindow.moc"
