// The photo viewer's widgets against the site stand-in's photo server on a loopback
// port: the web image's downloads and faults, and the panel as the user drives it.

#include "dbresource.h"
#include "photos/imagenames.h"
#include "photos/widgets/photopanel.h"
#include "photos/widgets/webimage.h"
#include "platform/config.h"
#include "platform/recordingseams.h"
#include "siteserver.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Runs a SiteServer over a temporary copy of the station database on a port chosen at listen time.
// The WebImage tests and PhotoPanel tests then load photos from its photo path.
class TestPhotoPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Created in initTestCase, once the database copy exists, and kept for every test.
    std::unique_ptr<SiteServer> m_server;
    QString m_photoServer;

    QString address(const QString& name) const
    {
        return ImageNames::photoAddress(m_photoServer, name);
    }

    // Loads a picture and waits until the download ends; returns whether it completed.
    static bool loadAndWait(WebImage& image, const QString& address)
    {
        // The spies exist before load(), so a signal emitted during load() itself is still caught.
        QSignalSpy completed(&image, &WebImage::downloadCompleted);
        QSignalSpy failed(&image, &WebImage::downloadFailed);
        image.load(address);
        // False both on a 15-second timeout and on a failed download.
        if (!QTest::qWaitFor([&] { return !completed.isEmpty() || !failed.isEmpty(); }, 15000))
            return false;
        return !completed.isEmpty();
    }

    // A loopback port that nothing listens on.
    static quint16 closedPort()
    {
        // The probe binds an ephemeral loopback port, reports it and releases it on return, so
        // nothing is listening there afterwards.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    // The buttons state is NoButton for a release and LeftButton otherwise, so moves arrive as
    // drags with the left button held. The event goes straight to the widget.
    static void sendMouse(QWidget* target, QEvent::Type type, QPoint local)
    {
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void initTestCase()
    {
        const QString db = m_dir.filePath(QStringLiteral("stations.sqlite"));
        QVERIFY(QFile::copy(stationDatabaseResource(), db));
        // QFile::copy keeps the source's permissions, so the copy is made owner-writable.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        m_server = std::make_unique<SiteServer>(
            SiteServer::Options{db, SiteServer::defaultWebModules(), m_dir.filePath("state"), {}});
        // Port 0 lets the system pick a free port; a nonzero result means the server is listening.
        QVERIFY(m_server->listen(0) != 0);
        // The program's own photo path, on the test's port.
        m_photoServer = m_server->baseAddress() + QUrl(Config::defaults().photoServer).path();
    }

    void downloadReportsProgressAndCompletes()
    {
        WebImage image;
        QSignalSpy progress(&image, &WebImage::downloadProgressed);
        QSignalSpy completed(&image, &WebImage::downloadCompleted);
        image.load(address(QStringLiteral("1-8-163a-07")));
        QVERIFY(image.downloading());
        QVERIFY(completed.wait(15000));
        QVERIFY(!image.downloading());
        // This photo in the database is 800 by 550.
        QCOMPARE(image.picture().size(), QSize(800, 550));
        QVERIFY(!progress.isEmpty());
        const qint64 total = progress.last().at(1).toLongLong();
        QVERIFY(total > 10000); // the server announces the length
        QCOMPARE(progress.last().at(0).toLongLong(), total);
        // Each report carries the same total, so the length is known from the first report on.
        for (const QList<QVariant>& report : progress)
            QCOMPARE(report.at(1).toLongLong(), total);
    }

    void slowReplyArrivesInPiecesAndLoadsWhileRunningAreDropped()
    {
        WebImage image;
        QSignalSpy progress(&image, &WebImage::downloadProgressed);
        QSignalSpy completed(&image, &WebImage::downloadCompleted);
        // Pieces further apart than the reply's 100 ms choke on progress reports.
        const QString slow = m_photoServer + QStringLiteral("fault-slow.jpg?pieces=6&interval=150");
        image.load(slow);
        // Sent while the slow download runs, so it must not replace the current address.
        image.load(address(QStringLiteral("1-8-163b-07"))); // dropped: one download at a time
        QCOMPARE(image.address(), slow);
        QVERIFY(completed.wait(15000));
        QCOMPARE(completed.size(), 1);
        // Repeated reports of the same byte count are collapsed, leaving one entry for each
        // distinct amount received.
        QList<qint64> received;
        for (const QList<QVariant>& report : progress) {
            if (received.isEmpty() || received.last() != report.at(0).toLongLong())
                received << report.at(0).toLongLong();
        }
        QVERIFY2(received.size() >= 4, qPrintable(QString::number(received.size())));
        QVERIFY(std::is_sorted(received.begin(), received.end()));
        // The first count is below the total, so the body was reported as it arrived rather than
        // all at once.
        QVERIFY(received.first() < progress.last().at(1).toLongLong());
        // Waits longer than the slow pieces' interval, so a second download, had it started, could
        // have completed.
        QTest::qWait(300);
        QCOMPARE(completed.size(), 1); // the dropped load never ran
    }

    void faultsLeaveThePicture_data()
    {
        QTest::addColumn<QString>("address"); // a photo name, or a whole address
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        using PhotoFailure::Kind;
        QTest::newRow("not found") << "fault-notfound" << int(Kind::NotFound) << 0;
        QTest::newRow("server error") << "fault-error" << int(Kind::ServerError) << 500;
        QTest::newRow("not an image") << "fault-notimage" << int(Kind::NotAnImage) << 0;
        QTest::newRow("empty reply") << "fault-empty" << int(Kind::Empty) << 0;
        QTest::newRow("empty name") << "" << int(Kind::NotFound) << 0;
        QTest::newRow("name the server lacks") << "9-9-999z-07" << int(Kind::NotFound) << 0;
        QTest::newRow("no server on the port")
            << "http://127.0.0.1:" + QString::number(closedPort()) + "/a.jpg"
            << int(Kind::NoConnection) << 0;
    }
    void faultsLeaveThePicture()
    {
        QFETCH(QString, address);
        QFETCH(int, kind);
        QFETCH(int, status);
        WebImage image;
        // A good picture is loaded first, so the test can show that the failure leaves it in
        // place.
        QVERIFY(loadAndWait(image, this->address(QStringLiteral("4-0-663a-07"))));
        const QImage before = image.picture();
        QSignalSpy failed(&image, &WebImage::downloadFailed);
        QSignalSpy completed(&image, &WebImage::downloadCompleted);
        // Names are turned into photo addresses; whole http addresses are used as they are.
        image.load(address.startsWith(QLatin1String("http:")) ? address : this->address(address));
        QVERIFY(failed.wait(15000));
        QCOMPARE(completed.size(), 0);
        QVERIFY(!image.downloading());
        QCOMPARE(image.picture(), before);
        // The Failure travels as the signal's first argument, inside a QVariant.
        QCOMPARE(failed.first().at(0).value<PhotoFailure::Failure>(),
                 (PhotoFailure::Failure{PhotoFailure::Kind(kind), status}));
    }

    void stalledDownloadEndsSoLaterLoadsRun()
    {
        WebImage image;
        // A 300 ms timeout against 5-second gaps between pieces makes the transfer stall well
        // before failed.wait gives up.
        image.setTransferTimeout(300);
        QSignalSpy failed(&image, &WebImage::downloadFailed);
        image.load(m_photoServer + QStringLiteral("fault-slow.jpg?pieces=4&interval=5000"));
        QVERIFY(failed.wait(5000));
        QVERIFY(!image.downloading());
        QCOMPARE(failed.first().at(0).value<PhotoFailure::Failure>().kind,
                 PhotoFailure::Kind::Stalled);
        // With the default timeout back, a normal load must complete, which shows the stalled
        // download no longer blocks new loads.
        image.setTransferTimeout(WebImage::DefaultTransferTimeout);
        QVERIFY(loadAndWait(image, address(QStringLiteral("1-8-163a-07"))));
    }

    void panelOpensStepsAndShowsProgress()
    {
        // The window, grid panel and grid are laid out so the panel can place itself over the
        // grid.
        QWidget window;
        window.resize(1200, 800);
        auto* pnlGrid = new QWidget(&window);
        pnlGrid->setGeometry(230, 40, 950, 700);
        auto* grid = new QWidget(pnlGrid);
        grid->setGeometry(0, 0, 901, 650);
        RecordingMessageSink messages;
        RecordingAddressOpener opener;
        auto* panel = new PhotoPanel(m_photoServer, messages, opener, &window);
        panel->setPlacementWidgets(grid, pnlGrid);
        // Before any photo opens, the labels are empty and the bar stands at 50 of 100.
        panel->clearLabels();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Children are found by the object names the panel gives them.
        auto* pb = panel->findChild<QProgressBar*>(QStringLiteral("pb"));
        auto* station = panel->findChild<QLabel*>(QStringLiteral("Label6"));
        auto* count = panel->findChild<QLabel*>(QStringLiteral("Label5"));
        QVERIFY(pb && station && count);
        QVERIFY(!panel->isVisible());
        QCOMPARE(station->text(), QString());
        QCOMPARE(pb->value(), 50);
        QCOMPARE(pb->maximum(), 100);

        QSignalSpy completed(panel->webImage(), &WebImage::downloadCompleted);
        // The names are comma-separated, and the first one loads at once.
        panel->openPhotos(QStringLiteral("1-8-163"),
                          QStringLiteral("1-8-163a-07,1-8-163b-07,1-8-163sketch-07"));
        QVERIFY(panel->isVisible());
        // 450 is half the 901-wide grid rounded down, 230 the grid panel's left edge, and 328 half
        // the panel's width. The result centres the panel over the grid at the design top.
        QCOMPARE(panel->pos(), QPoint(450 + 230 - 328, PhotoPanel::DesignTop));
        QCOMPARE(station->text(), QStringLiteral("Station 1-8-163"));
        QCOMPARE(count->text(), QStringLiteral("Images 1 of 3"));
        QVERIFY(completed.wait(15000));
        // Once the picture arrives, the bar is at 0 and its maximum is the announced byte count.
        QCOMPARE(pb->value(), 0);
        QVERIFY(pb->maximum() > 10000);
        QCOMPARE(panel->webImage()->picture().size(), QSize(800, 550));

        auto* next = panel->findChild<QPushButton*>(QStringLiteral("rzBtnNext"));
        auto* previous = panel->findChild<QPushButton*>(QStringLiteral("RzBitBtn1"));
        auto* fullView = panel->findChild<QPushButton*>(QStringLiteral("fullviewBtn"));
        // Each click waits for its download, because a load started while another runs is dropped.
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(completed.wait(15000));
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(completed.wait(15000));
        QCOMPARE(count->text(), QStringLiteral("Images 3 of 3"));
        QCOMPARE(panel->webImage()->address(), address(QStringLiteral("1-8-163sketch-07")));
        // The count updates at once, before the picture arrives.
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(count->text(), QStringLiteral("Images 2 of 3"));
        QVERIFY(completed.wait(15000));

        QTest::mouseClick(fullView, Qt::LeftButton);
        QTest::mouseDClick(panel->webImage(), Qt::LeftButton);
        // The full-view button and a double click on the photo each open the current photo's
        // address, giving two entries.
        QCOMPARE(opener.opened, QStringList(2, address(QStringLiteral("1-8-163b-07"))));

        // A station without names only gets the message.
        const QImage shown = panel->webImage()->picture();
        // With no names, the sink gets a message, the panel keeps the previous station and count,
        // and Next does nothing.
        panel->openPhotos(QStringLiteral("2-2-222"), QString());
        QCOMPARE(messages.messages, QStringList{"There is no picture for station: 2-2-222"});
        QVERIFY(panel->isVisible());
        QCOMPARE(station->text(), QStringLiteral("Station 1-8-163"));
        QCOMPARE(count->text(), QStringLiteral("Images 2 of 3"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(count->text(), QStringLiteral("Images 2 of 3"));
        QCOMPARE(panel->webImage()->picture(), shown);

        // A failing download keeps the picture and the bar; the frame says why, with no
        // message box, until the next picture arrives.
        auto* state = panel->frameStateLabel();
        QVERIFY(!state->isVisible());
        const int barBefore = pb->value();
        QSignalSpy failed(panel->webImage(), &WebImage::downloadFailed);
        panel->openPhotos(QStringLiteral("3-3-333"),
                          QStringLiteral("fault-error,fault-empty,4-0-663a-07"));
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), QStringLiteral("Loading…"));
        // While loading, the state text lies inside the photo's area.
        QVERIFY(panel->webImage()->geometry().contains(state->geometry()));
        QVERIFY(failed.wait(15000));
        QCOMPARE(state->text(), QStringLiteral("The photo could not be loaded: the photo "
                                               "server answered with an error (status 500)."));
        QCOMPARE(state->geometry(), panel->webImage()->geometry());
        QCOMPARE(panel->webImage()->picture(), shown);
        QCOMPARE(pb->value(), barBefore);
        // Next still advances past a failed photo to the next name.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(state->text(), QStringLiteral("Loading…"));
        QVERIFY(failed.wait(15000));
        QCOMPARE(
            state->text(),
            QStringLiteral("The photo could not be loaded: the photo server's reply is empty."));
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(completed.wait(15000));
        QVERIFY(!state->isVisible());
        QCOMPARE(panel->webImage()->picture().size(), QSize(800, 550));
        // The only message is the earlier "no picture" one; download failures show in the frame
        // only.
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(messages.errors.isEmpty());
        // The text lets a double click through to the photo.
        QVERIFY(state->testAttribute(Qt::WA_TransparentForMouseEvents));

        auto* close = panel->findChild<QPushButton*>(QStringLiteral("RzBitBtn2"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        // Closing hides the panel and drops its picture.
        QVERIFY(panel->webImage()->picture().isNull());
    }

    void panelDragsByItsSurfaceOnly()
    {
        QWidget window;
        window.resize(1200, 800);
        RecordingMessageSink messages;
        RecordingAddressOpener opener;
        auto* panel = new PhotoPanel(m_photoServer, messages, opener, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->openPhotos(QStringLiteral("1-8-163"), QStringLiteral("1-8-163a-07"));
        // No placement widgets: the panel centres on the window.
        const QPoint opened(600 - 328, PhotoPanel::DesignTop);
        QCOMPARE(panel->pos(), opened);

        // Beside the photo frame, left of it: the panel's own surface.
        const QPoint grip(10, 300);
        sendMouse(panel, QEvent::MouseButtonPress, grip);
        sendMouse(panel, QEvent::MouseMove, grip + QPoint(37, -21));
        // While the button is held, the panel moves by exactly the pointer's offset from the
        // press.
        QCOMPARE(panel->pos(), opened + QPoint(37, -21));
        sendMouse(panel, QEvent::MouseMove, grip + QPoint(-500, 700));
        QCOMPARE(panel->pos(), opened + QPoint(37 - 500, -21 + 700)); // also out of the window
        sendMouse(panel, QEvent::MouseButtonRelease, grip);
        const QPoint dropped = panel->pos();
        // After the release, moves no longer drag the panel.
        sendMouse(panel, QEvent::MouseMove, grip + QPoint(5, 5));
        QCOMPARE(panel->pos(), dropped);

        // A press on a label is not on the surface.
        auto* label = panel->findChild<QLabel*>(QStringLiteral("Label6"));
        // The press goes to the label, so the panel never starts a drag, and the following move
        // leaves it where it is.
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
        sendMouse(panel, QEvent::MouseMove, label->pos() + QPoint(40, 40));
        QCOMPARE(panel->pos(), dropped);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));

        // The next open centres again and keeps the dragged top edge.
        panel->openPhotos(QStringLiteral("4-0-663"), QStringLiteral("4-0-663a-07"));
        // The panel is centred horizontally again, while the dragged top edge is kept.
        QCOMPARE(panel->pos(), QPoint(opened.x(), dropped.y()));
    }
};

// Unlike the other tests, this one needs a full QApplication because it shows widgets.
QTEST_MAIN(TestPhotoPanel)
#include "test_photopanel.moc"
