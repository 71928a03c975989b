/*
 * Checks the program's start-up: the splash screen's layout, how it hands over to the main window
 * and when it removes itself. It also checks that the main window still opens when its station
 * database is missing. initTestCase registers the program fonts and puts a writable copy of the
 * packaged database in a temporary folder. The splash tests create the splash with new and watch
 * it through a QPointer, which turns null once the splash object is destroyed, so its own teardown
 * can be observed without a dangling pointer.
 */
#include "app/recordingupdateprompts.h"
#include "app/widgets/fonts.h"
#include "app/widgets/uSplash.h"
#include "app/widgets/uStradexMain.h"
#include "data/stationdata.h"
#include "dbresource.h"
#include "platform/recordingseams.h"
#include "support/fakemapbrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// Calls back at each paint of a widget.
class PaintWatch final : public QObject
{
public:
    // The callback runs on every paint event the widget receives, from the first one on, for as
    // long as the watch lives.
    PaintWatch(QWidget* widget, std::function<void()> painted)
        : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        // Returning false passes the event on to the widget, so watching never stops the widget
        // from painting.
        return false;
    }

private:
    std::function<void()> m_painted;
};
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_db;

private slots:
    void initTestCase()
    {
        registerProgramFonts();
        m_db = m_dir.filePath(QStringLiteral("KORVAZARN.dat"));
        QVERIFY(QFile::copy(stationDatabaseResource(), m_db));
        // A file copied out of Qt's resource system keeps the resource's read-only permission.
        // Owner write is granted so the copy can be opened for writing.
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
    }

    void splashShowsTheVersionAndTakesThePictureSize()
    {
        TfrmSplash splash;
        QCOMPARE(splash.versionLabel()->text(), QStringLiteral("Version 3.0.0.0"));
        QCOMPARE(splash.versionLabel()->pos(), QPoint(262, 266));
        QCOMPARE(splash.imgSplash()->pixmap().size(), QSize(400, 300));
        // The requested 640 × 480 must not stick: once shown, the splash is back at the picture's
        // 400 × 300.
        splash.resize(640, 480);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.size(), QSize(400, 300));
        QCOMPARE(splash.imgSplash()->pos(), QPoint(0, 0));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    }

    // The splash stays while the window it hands over to has not drawn, and
    // goes once the window has drawn its first frame.
    void splashGoesOnceTheWindowHasDrawn()
    {
        auto* splash = new TfrmSplash;
        const QPointer<TfrmSplash> watched(splash);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QWidget window;
        window.resize(800, 600);
        splash->handOverTo(&window);
        // For 200 ms the window has not been shown, so the splash must still exist and be visible.
        QTest::qWait(200);
        QVERIFY(watched);
        QVERIFY(splash->isVisible());

        bool windowPainted = false;
        bool splashGoneBeforePaint = false;
        // The flag is overwritten at each paint, so it reflects only the latest paint. The final
        // check requires that this paint still found the splash alive.
        PaintWatch watch(&window, [&] {
            windowPainted = true;
            splashGoneBeforePaint = watched.isNull();
        });
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), 5000);
        QVERIFY(windowPainted);
        QVERIFY(!splashGoneBeforePaint);
    }

    void splashGoesAfterItsLimitWhenTheWindowNeverDraws()
    {
        auto* splash = new TfrmSplash;
        const QPointer<TfrmSplash> watched(splash);
        splash->show();
        QWidget window; // never shown
        splash->handOverTo(&window);
        // Halfway through the limit the splash must remain. Within one more full limit it must be
        // gone, even though the window stays hidden.
        QTest::qWait(TfrmSplash::HandOverLimitMs / 2);
        QVERIFY(watched);
        QTRY_VERIFY_WITH_TIMEOUT(watched.isNull(), TfrmSplash::HandOverLimitMs);
    }

    void missingDatabaseIsReportedAndTheWindowStillOpens()
    {
        RecordingMessageSink messages;
        RecordingAddressOpener addresses;
        const QString missing = m_dir.filePath(QStringLiteral("gone/KORVAZARN.dat"));
        RecordingSaveDialog saves;
        RecordingUpdatePrompts prompts;
        FakeMapBrowser browser;
        // Every outside service the window uses is a recording object. The database path points
        // into a folder that does not exist.
        TfrmMainStradex w({Config::defaults(), &messages, &addresses, &saves, missing, &prompts,
                           &browser, [] { return true; }});
        // The failure must be reported exactly once, as an error naming the path. The window is
        // then left empty: no AADT choices, the design caption and a bare record-count label.
        QCOMPARE(messages.errors.size(), 1);
        QVERIFY(messages.errors.first().contains(missing));
        QCOMPARE(w.AADTCB()->count(), 0);
        QCOMPARE(w.windowTitle(), QString::fromLatin1(TfrmMainStradex::DesignCaption));
        QCOMPARE(w.panelText(0), QStringLiteral("Number of records:"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
