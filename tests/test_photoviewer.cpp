// The photo viewer's rules: open, Previous, Next, close and Full View over a recording
// loader, the progress bar's position, the state over the photo frame, the placement rule
// and dragging.

#include "photos/photofailure.h"
#include "photos/photoloader.h"
#include "photos/photoviewer.h"
#include "platform/recordingseams.h"

#include <QMap>
#include <QTest>

namespace {

// Prefix shared by the viewer and RecordingLoader; the loader strips it to record only bare names.
const QString Server = QStringLiteral("http://photos.test/images/");

// Records the loads; while "downloading" it drops them, as the image widget does.
class RecordingLoader final : public PhotoLoader
{
public:
    void load(const QString& address) override
    {
        if (busy)
            ++dropped;
        else
            loads << address.mid(Server.size()).chopped(4); // the name, without ".jpg"
    }
    bool downloading() const override { return busy; }
    // Each close() of the viewer is expected to clear the loader once (sequences compares clears
    // with the number of close steps).
    void clear() override { ++clears; }

    // Toggled by the "busy" and "idle" steps to stand for a running download.
    bool busy = false;
    QStringList loads;
    int dropped = 0;
    int clears = 0;
};

} // namespace

class TestPhotoViewer : public QObject
{
    Q_OBJECT

private slots:
    // Each step is "open|station|names", "next", "prev", "close", "full", "busy" (a
    // download starts running) or "idle" (it ends); after each step the count label is
    // compared with the next entry of captions.
    void sequences_data()
    {
        // loads lists the names handed to the loader in order; station, current, back and showing
        // are the viewer's final state; messages are what the sink received; opened lists what
        // Full View sent to the opener.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("back");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("showing");

        const QString one = QStringLiteral("Images 1 of 3");
        const QString two = QStringLiteral("Images 2 of 3");
        const QString three = QStringLiteral("Images 3 of 3");

        // Open loads "a"; the next two steps load "b" and "c", while next at the end loads
        // nothing. Previous goes back through "b" and "a" and loads nothing at the start, which
        // leaves current 0 and back -1.
        QTest::newRow("three names, to the end and back")
            << QStringList{"open|S1|a,b,c", "next", "next", "next", "prev", "prev", "prev"}
            << QStringList{one, two, three, three, two, one, one}
            << QStringList{"a", "b", "c", "b", "a"} << "Station S1" << 0 << -1 << QStringList{}
            << QStringList{} << true;
        // The first previous after open loads "a" again and the second loads nothing, giving loads
        // a, a, b and ending at current 1 with back 0.
        QTest::newRow("previous right after open reloads the first photo once")
            << QStringList{"open|S1|a,b,c", "prev", "prev", "next"}
            << QStringList{one, one, one, two} << QStringList{"a", "a", "b"} << "Station S1" << 1
            << 0 << QStringList{} << QStringList{} << true;
        // With a single name the caption never changes, and over the five steps "a" is loaded only
        // twice.
        QTest::newRow("one name") << QStringList{"open|7-1-2|a", "next", "prev", "prev", "next"}
                                  << QStringList{"Images 1 of 1", "Images 1 of 1", "Images 1 of 1",
                                                 "Images 1 of 1", "Images 1 of 1"}
                                  << QStringList{"a", "a"} << "Station 7-1-2" << 0 << -1
                                  << QStringList{} << QStringList{} << true;
        // An open with no names while photos are showing keeps the S1 list, caption and index and
        // only posts a message, so Full View still opens "b".
        QTest::newRow("station without names while showing")
            << QStringList{"open|S1|a,b", "next", "open|S2|", "next", "prev", "full"}
            << QStringList{"Images 1 of 2", "Images 2 of 2", "Images 2 of 2",
                           "Images 2 of 2", "Images 2 of 2", "Images 2 of 2"}
            << QStringList{"a", "b"} << "Station S1" << 1 << 0
            << QStringList{"There is no picture for station: S2"} << QStringList{Server + "b.jpg"}
            << true;
        // Names made only of blanks count as none: nothing is loaded, the captions and station
        // caption stay empty and the viewer is not showing.
        QTest::newRow("station without names while hidden")
            << QStringList{"open|S2|  ", "next", "prev"} << QStringList{"", "", ""} << QStringList{}
            << "" << 0 << 0 << QStringList{"There is no picture for station: S2"} << QStringList{}
            << false;
        // Opening another station with names starts its count again at 1.
        QTest::newRow("another station while showing restarts")
            << QStringList{"open|S1|a,b", "next", "open|S2|x,y,z", "next"}
            << QStringList{"Images 1 of 2", "Images 2 of 2", one, two}
            << QStringList{"a", "b", "x", "y"} << "Station S2" << 1 << 0 << QStringList{}
            << QStringList{} << true;
        // While busy, next moves the caption to 2 and then 3 without loading anything, and Full
        // View opens "c", the name the caption shows. After idle, previous loads "b".
        QTest::newRow("next during a download moves the labels only")
            << QStringList{"open|S1|a,b,c", "busy", "next", "next", "full", "idle", "prev"}
            << QStringList{one, one, two, three, three, three, two} << QStringList{"a", "b"}
            << "Station S1" << 1 << 0 << QStringList{} << QStringList{Server + "c.jpg"} << true;
        // After close the list stays in place: Full View opens "b", and next still loads "c" and
        // moves to 3 of 3, while showing stays false.
        QTest::newRow("close keeps the list and the address")
            << QStringList{"open|S1|a,b,c", "next", "close", "full", "next"}
            << QStringList{one, two, two, two, three} << QStringList{"a", "b", "c"} << "Station S1"
            << 2 << 1 << QStringList{} << QStringList{Server + "b.jpg"} << false;
        // "a,," splits into three names, two of them empty, and the empty names are still loaded
        // and counted.
        QTest::newRow("empty names from commas")
            << QStringList{"open|S1|a,,", "next", "next"} << QStringList{one, two, three}
            << QStringList{"a", "", ""} << "Station S1" << 2 << 1 << QStringList{} << QStringList{}
            << true;
    }
    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, loads);
        QFETCH(QString, station);
        QFETCH(int, current);
        QFETCH(int, back);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, opened);
        QFETCH(bool, showing);
        // The table must give one caption per step, or captions.at(i) would run past its end.
        QCOMPARE(captions.size(), steps.size());

        RecordingLoader loader;
        RecordingMessageSink sink;
        RecordingAddressOpener opener;
        PhotoViewer viewer(Server, loader, sink, opener);
        int closes = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const QStringList step = steps.at(i).split(QLatin1Char('|'));
            const QString& op = step.at(0);
            if (op == QLatin1String("open")) {
                const bool shown = viewer.open(step.at(1), step.at(2));
                // An open without names that keeps an earlier list still has a count, so it
                // reports true (row "station without names while showing").
                QCOMPARE(shown, viewer.count() > 0);
            } else if (op == QLatin1String("next")) {
                viewer.next();
            } else if (op == QLatin1String("prev")) {
                viewer.previous();
            } else if (op == QLatin1String("close")) {
                viewer.close();
                ++closes;
            } else if (op == QLatin1String("full")) {
                viewer.fullView();
            } else {
                // Any other step is "busy" or "idle".
                loader.busy = op == QLatin1String("busy");
            }
            QVERIFY2(viewer.countCaption() == captions.at(i),
                     qPrintable(QStringLiteral("after step %1 (%2): %3")
                                    .arg(i)
                                    .arg(steps.at(i), viewer.countCaption())));
            // The current photo address always names the photo the count label names.
            if (viewer.count() > 0)
                QCOMPARE(viewer.currentAddress(),
                         Server + viewer.photos().at(viewer.currentIndex()) + ".jpg");
        }
        QCOMPARE(loader.loads, loads);
        // Zero means the viewer never called load while the loader reported a download in
        // progress.
        QCOMPARE(loader.dropped, 0);
        QCOMPARE(loader.clears, closes);
        QCOMPARE(viewer.stationCaption(), station);
        QCOMPARE(viewer.currentIndex(), current);
        QCOMPARE(viewer.backIndex(), back);
        QCOMPARE(sink.messages, messages);
        QVERIFY(sink.errors.isEmpty());
        QCOMPARE(opener.opened, opened);
        QCOMPARE(viewer.showing(), showing);
    }

    // The bar starts at its design position; each report sets the position (within
    // the range it has) and then the maximum; completion sets the position to 0.
    void progress_data()
    {
        // Each report sets the position first, within the range the bar has at that moment, and
        // then the maximum. 4096 of 9000 as the first report is held at the design maximum 100
        // before the maximum becomes 9000; a later 8192 of 9000 fits the new range. Completion
        // sets the position to 0 and keeps the maximum.
        QTest::addColumn<QList<qint64>>("reports"); // pairs of received, total; -1, -1 completes
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("maximum");

        QTest::newRow("design") << QList<qint64>{} << 50 << 100;
        QTest::newRow("first report within the design range")
            << QList<qint64>{40, 9000} << 40 << 9000;
        QTest::newRow("first report beyond the design range")
            << QList<qint64>{4096, 9000} << 100 << 9000;
        QTest::newRow("second report") << QList<qint64>{4096, 9000, 8192, 9000} << 8192 << 9000;
        QTest::newRow("completed") << QList<qint64>{4096, 9000, 9000, 9000, -1, -1} << 0 << 9000;
        // A total of 0 gives a range of 0 to 0, so the position ends at 0.
        QTest::newRow("no size announced") << QList<qint64>{700, 0} << 0 << 0;
        QTest::newRow("next download after a completed one")
            << QList<qint64>{9000, 9000, -1, -1, 3000, 12000} << 3000 << 12000;
        // Values above the int range end at 2147483647 for both the position and the maximum.
        QTest::newRow("beyond the integer range")
            << QList<qint64>{100, 5'000'000'000, 4'000'000'000, 5'000'000'000} << 2147483647
            << 2147483647;
    }
    void progress()
    {
        QFETCH(QList<qint64>, reports);
        QFETCH(int, position);
        QFETCH(int, maximum);
        RecordingLoader loader;
        RecordingMessageSink sink;
        RecordingAddressOpener opener;
        PhotoViewer viewer(Server, loader, sink, opener);
        // Walks the list in pairs; a negative received value stands for completion, and an odd
        // trailing value is ignored.
        for (qsizetype i = 0; i + 1 < reports.size(); i += 2) {
            if (reports.at(i) < 0)
                viewer.downloadCompleted();
            else
                viewer.downloadProgressed(reports.at(i), reports.at(i + 1));
        }
        QCOMPARE(viewer.progressPosition(), position);
        QCOMPARE(viewer.progressMaximum(), maximum);
    }

    // Each step is "open|station|names", "next", "prev", "close", "busy", "idle", "done"
    // (the download brings its picture) or "fail|kind" (it fails); after each step the
    // text over the frame is compared with the next entry of texts ("" for none).
    void frameState_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("texts");

        const QString loading = QStringLiteral("Loading…");
        const QString notFound =
            QStringLiteral("The photo could not be loaded: the photo server has no such photo.");
        const QString stalled =
            QStringLiteral("The photo could not be loaded: the download stalled.");
        const QString empty =
            QStringLiteral("The photo could not be loaded: the photo server's reply is empty.");
        const QString serverError = QStringLiteral(
            "The photo could not be loaded: the photo server answered with an error (status 500).");

        QTest::newRow("nothing before the first open")
            << QStringList{"next", "prev"} << QStringList{"", ""};
        // Each open, next or previous that changes the photo shows "Loading…" until
        // downloadCompleted clears it.
        QTest::newRow("loading until each picture arrives")
            << QStringList{"open|S1|a,b", "done", "next", "done", "prev", "done"}
            << QStringList{loading, "", loading, "", loading, ""};
        // A failure's text stays until the next step that changes the photo, which shows
        // "Loading…" again.
        QTest::newRow("a failure stays until the next picture")
            << QStringList{"open|S1|a,b,c", "fail|NotFound", "next", "fail|Stalled", "next", "done"}
            << QStringList{loading, notFound, loading, stalled, loading, ""};
        // Next during a busy download keeps showing "Loading…", and only "done" clears it.
        QTest::newRow("next during a download keeps loading")
            << QStringList{"open|S1|a,b,c", "busy", "next", "next", "idle", "done"}
            << QStringList{loading, loading, loading, loading, loading, ""};
        // On a single photo, next changes nothing and leaves the Empty failure in place; previous
        // right after open reloads the photo and shows "Loading…"; a second previous changes
        // nothing and keeps the ServerError text.
        QTest::newRow("steps that change nothing keep a failure")
            << QStringList{"open|S1|a", "fail|Empty", "next", "prev", "fail|ServerError", "prev"}
            << QStringList{loading, empty, empty, loading, serverError, serverError};
        QTest::newRow("a station without names keeps the failure shown")
            << QStringList{"open|S1|a", "fail|NotFound", "open|S2|"}
            << QStringList{loading, notFound, notFound};
        // Close leaves the failure text as it was; opening a station with names starts loading
        // again.
        QTest::newRow("another station starts loading again")
            << QStringList{"open|S1|a", "fail|Stalled", "close", "open|S2|x"}
            << QStringList{loading, stalled, stalled, loading};
    }
    void frameState()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, texts);
        QCOMPARE(texts.size(), steps.size());

        RecordingLoader loader;
        RecordingMessageSink sink;
        RecordingAddressOpener opener;
        PhotoViewer viewer(Server, loader, sink, opener);
        for (int i = 0; i < steps.size(); ++i) {
            const QStringList step = steps.at(i).split(QLatin1Char('|'));
            const QString& op = step.at(0);
            if (op == QLatin1String("open")) {
                viewer.open(step.at(1), step.at(2));
            } else if (op == QLatin1String("next")) {
                viewer.next();
            } else if (op == QLatin1String("prev")) {
                viewer.previous();
            } else if (op == QLatin1String("close")) {
                viewer.close();
            } else if (op == QLatin1String("done")) {
                viewer.downloadCompleted();
            } else if (op == QLatin1String("fail")) {
                using PhotoFailure::Kind;
                // ServerError carries the status 500 that appears in its text; the other kinds
                // carry none.
                const QMap<QString, PhotoFailure::Failure> failures{
                    {"NotFound", {Kind::NotFound}},
                    {"Stalled", {Kind::Stalled}},
                    {"Empty", {Kind::Empty}},
                    {"ServerError", {Kind::ServerError, 500}},
                };
                viewer.downloadFailed(failures.value(step.at(1)));
            } else {
                loader.busy = op == QLatin1String("busy");
            }
            QVERIFY2(viewer.frameText() == texts.at(i),
                     qPrintable(QStringLiteral("after step %1 (%2): %3")
                                    .arg(i)
                                    .arg(steps.at(i), viewer.frameText())));
            // The expected state follows from the expected text: none means Picture, "Loading…"
            // means Loading, and any other text means Failed.
            const PhotoViewer::FrameState state =
                texts.at(i).isEmpty()                       ? PhotoViewer::FrameState::Picture
                : texts.at(i) == QStringLiteral("Loading…") ? PhotoViewer::FrameState::Loading
                                                            : PhotoViewer::FrameState::Failed;
            QCOMPARE(viewer.frameState(), state);
        }
        // The state never reaches the user as a message box.
        QVERIFY(sink.errors.isEmpty());
    }

    void placement_data()
    {
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("gridPanelLeft");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("left");

        // 657 / 2 = 328.5 rounds to 328 (even); 659 / 2 = 329.5 rounds to 330.
        QTest::newRow("even grid, half panel to even below") << 800 << 215 << 657 << 287;
        QTest::newRow("half grid to even below") << 801 << 215 << 657 << 287;
        QTest::newRow("half grid to even above") << 803 << 215 << 657 << 289;
        QTest::newRow("half panel to even above") << 800 << 215 << 659 << 285;
        // With a panel wider than the grid the result goes negative: 150 - 328 + 0 = -178.
        QTest::newRow("panel wider than grid") << 301 << 0 << 657 << -178;
    }
    void placement()
    {
        QFETCH(int, gridWidth);
        QFETCH(int, gridPanelLeft);
        QFETCH(int, panelWidth);
        QFETCH(int, left);
        QCOMPARE(PhotoViewer::placedLeft(gridWidth, gridPanelLeft, panelWidth), left);
    }

    // Halves of odd negatives go to the even neighbour: -2.5 to -2 and -3.5 to -4; an even number
    // halves exactly.
    void halfRoundedEvenOfNegatives()
    {
        QCOMPARE(PhotoViewer::halfRoundedEven(-5), -2); // -2.5
        QCOMPARE(PhotoViewer::halfRoundedEven(-7), -4); // -3.5
        QCOMPARE(PhotoViewer::halfRoundedEven(-6), -3);
    }

    // While dragging, the offset is the current point minus the press point, for example (25 - 10,
    // 5 - 20) = (15, -15). Before press and after release the offset is the null point.
    void dragging()
    {
        RecordingLoader loader;
        RecordingMessageSink sink;
        RecordingAddressOpener opener;
        PhotoViewer viewer(Server, loader, sink, opener);
        QCOMPARE(viewer.dragOffset(QPoint(30, 40)), QPoint());
        viewer.press(QPoint(10, 20));
        QVERIFY(viewer.dragging());
        QCOMPARE(viewer.pressPoint(), QPoint(10, 20));
        QCOMPARE(viewer.dragOffset(QPoint(25, 5)), QPoint(15, -15));
        QCOMPARE(viewer.dragOffset(QPoint(-100, 300)), QPoint(-110, 280));
        viewer.release();
        QVERIFY(!viewer.dragging());
        QCOMPARE(viewer.dragOffset(QPoint(25, 5)), QPoint());
    }
};

QTEST_GUILESS_MAIN(TestPhotoViewer)
#include "test_photoviewer.moc"
