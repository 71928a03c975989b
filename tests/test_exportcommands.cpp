// The export commands: each thread hands its kind's export to the user-interface
// thread and waits for it, a format of the grid's menu is handed over by a queued call;
// requests that arrive during an export wait their turn.

#include "data/querycomposer.h"
#include "data/stationdata.h"
#include "export/exportcommands.h"
#include "export/selectionexporter.h"
#include "platform/recordingseams.h"
#include "support/fixturedb.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ExportKind)

namespace {

// A save dialog that is always cancelled, and notes where and when it ran.
class NotingSaveDialog final : public SaveDialog
{
public:
    bool run(const SaveDialogOptions& options) override
    {
        titles << options.title;
        threads << QThread::currentThread();
        if (onRun)
            onRun();
        return false;
    }
    QString fileName() const override { return {}; }
    void clearFileName() override {}

    QStringList titles;
    QList<QThread*> threads;
    std::function<void()> onRun;
};

class FakeMainWindow final : public ExportHost
{
public:
    ResultSet& resultSet() override { return data.resultSet(); }
    Cursor& stationQuery() override { return data.stationQuery(); }
    QString currentTable() const override { return QStringLiteral("ALL DATA"); }
    void setPanelText(int, const QString&) override {}
    void setExportNote(const QString&) override {}
    void setBusyCursor(bool) override {}
    void focusCommandDock() override {}
    SaveDialog& saveDialog() override { return dialog; }
    ProgressDialog& progressDialog() override { return progress; }
    MessageSink& messages() override { return sink; }
    QList<int> visibleGridColumns() const override { return {0}; }

    StationData data;
    NotingSaveDialog dialog;
    RecordingProgressDialog progress;
    RecordingMessageSink sink;
};

const QString XmlTitle = QStringLiteral("save your xml file as ...");
const QString XlsTitle = QStringLiteral("save your xls file as ...");
const QString HtmlTitle = QStringLiteral("save your html file as ...");

// Lets queued calls run until the condition holds or five seconds have passed.
bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The command of the kind.
void click(ExportCommands& commands, ExportKind kind)
{
    switch (kind) {
    case ExportKind::Xml:
        commands.tbtnXMLClick();
        break;
    case ExportKind::Xls:
        commands.tbnXLSClick();
        break;
    case ExportKind::Html:
        commands.tbtnHTMLClick();
        break;
    default:
        commands.exportSelectionAs(kind);
        break;
    }
}

} // namespace

class TestExportCommands : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeMainWindow m_window;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("stations.db"));
        const QString t = QStringLiteral("all data");
        FixtureDb::create(
            db, {QStringLiteral("CREATE TABLE \"all data\" ") + FixtureDb::stationColumns(),
                 FixtureDb::station(t, QStringLiteral("1-1-101"), QStringLiteral("Bramton"),
                                    QStringLiteral("Town"), 500)});
        m_window.data.open(db);
        m_window.data.runQuery(QueryComposer::selectHead(QStringLiteral("ALL DATA")));
    }
    void init()
    {
        m_window.dialog.titles.clear();
        m_window.dialog.threads.clear();
        m_window.dialog.onRun = nullptr;
    }

    void commandRunsTheExportOnTheUserInterfaceThread_data()
    {
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("tbtnXMLClick") << ExportKind::Xml << XmlTitle;
        QTest::newRow("tbnXLSClick") << ExportKind::Xls << XlsTitle;
        QTest::newRow("tbtnHTMLClick") << ExportKind::Html << HtmlTitle;
    }
    void commandRunsTheExportOnTheUserInterfaceThread()
    {
        QFETCH(ExportKind, kind);
        QFETCH(QString, title);
        SelectionExporter exporter(m_window, Config());
        ExportCommands commands(exporter);
        QSignalSpy finished(&commands, &ExportCommands::exportFinished);
        bool threadWaited = false;
        m_window.dialog.onRun = [&] {
            threadWaited = commands.thread(kind) && commands.thread(kind)->isRunning();
        };

        click(commands, kind);
        QVERIFY(commands.thread(kind));
        // The command returns at once; the export waits for the event loop.
        QVERIFY(m_window.dialog.titles.isEmpty());

        QTRY_COMPARE(m_window.dialog.titles, QStringList{title});
        QCOMPARE(m_window.dialog.threads, QList<QThread*>{QThread::currentThread()});
        QVERIFY(threadWaited);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<ExportKind>(), kind);
        QCOMPARE(finished.at(0).at(1).toBool(), false);
        // The finished thread is freed.
        QTRY_VERIFY(!commands.thread(kind));
    }

    // A format of the grid's menu runs its export once the event that chose it is
    // handled, on the user-interface thread, with the format's dialog; it starts no
    // thread.
    void menuFormatRunsAfterTheChoosingEvent_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<ExportKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("GeoJSON") << 0 << "GeoJSON\u2026" << ExportKind::GeoJson
                                 << "save your geojson file as ...";
        QTest::newRow("KML") << 1 << "KML\u2026" << ExportKind::Kml << "save your kml file as ...";
        QTest::newRow("GeoPackage") << 2 << "GeoPackage\u2026" << ExportKind::GeoPackage
                                    << "save your geopackage file as ...";
        QTest::newRow("CSV") << 3 << "CSV\u2026" << ExportKind::Csv << "save your csv file as ...";
    }
    void menuFormatRunsAfterTheChoosingEvent()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(ExportKind, kind);
        QFETCH(QString, title);
        QCOMPARE(ExportCommands::menuFormats().size(), 4);
        const ExportCommands::MenuFormat& format = ExportCommands::menuFormats().at(index);
        QCOMPARE(QString::fromUtf8(format.caption), caption);
        QCOMPARE(format.kind, kind);

        SelectionExporter exporter(m_window, Config());
        ExportCommands commands(exporter);
        QSignalSpy finished(&commands, &ExportCommands::exportFinished);
        commands.exportSelectionAs(kind);
        QVERIFY(m_window.dialog.titles.isEmpty());
        QVERIFY(!commands.thread(kind));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_window.dialog.titles, QStringList{title});
        QCOMPARE(m_window.dialog.threads, QList<QThread*>{QThread::currentThread()});
        QCOMPARE(finished.at(0).at(0).value<ExportKind>(), kind);
    }

    // Requests that reach the user-interface thread while an export's dialog runs its
    // event loop (made during the first export, or during the second while it runs from
    // the queue) run after the running export, not inside it, one after another in the
    // order in which they arrived.
    void requestsDuringAnExportWaitTheirTurn_data()
    {
        QTest::addColumn<ExportKind>("first");
        QTest::addColumn<QList<ExportKind>>("duringFirst");
        QTest::addColumn<QList<ExportKind>>("duringSecond");
        QTest::addColumn<QList<ExportKind>>("order");
        using K = ExportKind;
        QTest::newRow("one request")
            << K::Xml << QList{K::Xls} << QList<K>() << QList{K::Xml, K::Xls};
        QTest::newRow("two requests")
            << K::Xml << QList{K::Html, K::Xls} << QList<K>() << QList{K::Xml, K::Html, K::Xls};
        QTest::newRow("the running kind again")
            << K::Xls << QList{K::Xls, K::Xml} << QList<K>() << QList{K::Xls, K::Xls, K::Xml};
        QTest::newRow("one kind twice")
            << K::Html << QList{K::Xml, K::Xml} << QList<K>() << QList{K::Html, K::Xml, K::Xml};
        QTest::newRow("more during a waiting export")
            << K::Html << QList{K::Xls, K::Xml} << QList{K::Html, K::Xls}
            << QList{K::Html, K::Xls, K::Xml, K::Html, K::Xls};
        QTest::newRow("menu formats during a dock export")
            << K::Xml << QList{K::GeoJson, K::Csv} << QList<K>()
            << QList{K::Xml, K::GeoJson, K::Csv};
        QTest::newRow("dock and menu during a menu export")
            << K::GeoPackage << QList{K::Xls, K::Kml} << QList{K::GeoPackage}
            << QList{K::GeoPackage, K::Xls, K::Kml, K::GeoPackage};
    }
    void requestsDuringAnExportWaitTheirTurn()
    {
        QFETCH(ExportKind, first);
        QFETCH(QList<ExportKind>, duringFirst);
        QFETCH(QList<ExportKind>, duringSecond);
        QFETCH(QList<ExportKind>, order);
        SelectionExporter exporter(m_window, Config());
        ExportCommands commands(exporter);
        QSignalSpy finished(&commands, &ExportCommands::exportFinished);
        int depth = 0; // dialogs open at once
        int deepest = 0;
        QList<qsizetype> finishedBefore; // exports ended when each dialog opened
        m_window.dialog.onRun = [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            finishedBefore << finished.size();
            const qsizetype dialog = m_window.dialog.titles.size();
            for (ExportKind kind : dialog == 1   ? duringFirst
                                   : dialog == 2 ? duringSecond
                                                 : QList<ExportKind>()) {
                click(commands, kind);
                // The request has reached this thread once its export thread has ended.
                QPointer<QThread> thread = commands.thread(kind);
                QVERIFY(spinUntil([&] { return !thread || thread->isFinished(); }));
            }
            --depth;
        };

        click(commands, first);
        QTRY_COMPARE(finished.size(), order.size());
        QList<ExportKind> ran;
        QStringList titles;
        for (const QList<QVariant>& signal : std::as_const(finished)) {
            ran << signal.at(0).value<ExportKind>();
            titles << SelectionExporter::dialogOptions(ran.last()).title;
        }
        QCOMPARE(ran, order);
        QCOMPARE(m_window.dialog.titles, titles);
        QCOMPARE(deepest, 1);
        QList<qsizetype> oneAfterAnother;
        for (qsizetype i = 0; i < order.size(); ++i)
            oneAfterAnother << i;
        QCOMPARE(finishedBefore, oneAfterAnother);
        // Nothing more runs afterwards.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), order.size());
    }

    // Closing the window before a started export reached it: the thread is released
    // rather than left waiting for ever, and the export does not run.
    void deletingTheCommandsReleasesAWaitingThread()
    {
        SelectionExporter exporter(m_window, Config());
        auto commands = std::make_unique<ExportCommands>(exporter);
        QPointer<QThread> thread;
        {
            commands->tbtnXMLClick();
            thread = commands->thread(ExportKind::Xml);
            QVERIFY(thread);
        }
        commands.reset();
        QVERIFY(!thread || thread->isFinished());
        QCoreApplication::processEvents();
        QVERIFY(m_window.dialog.titles.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExportCommands)
#include "test_exportcommands.moc"
