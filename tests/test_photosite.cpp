// The photo server on the site stand-in: a picture for every image name the program can
// ask for, made once and kept, announced with its length.

#include "data/cursor.h"
#include "data/database.h"
#include "dbresource.h"
#include "photos/imagenames.h"
#include "photosstore.h"
#include "siteserver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Starts one SiteServer on a copy of the station database and checks its image path: the names it
// serves against those split from the database, the replies' type, size and look, reuse of a kept
// picture, HEAD requests that make no picture, and 404 for unknown names.
class TestPhotoSite : public QObject
{
    Q_OBJECT

private:
    // Holds both the database copy and the server's state folder, so every picture the server
    // makes lands under this one temporary folder.
    QTemporaryDir m_dir;
    QString m_db;
    // Built in initTestCase because the server needs the copied database path, which exists only
    // after the copy.
    std::unique_ptr<SiteServer> m_server;
    QNetworkAccessManager m_network;

    // The server's state folder; aPictureIsMadeOnceAndKept and headAnswersWithoutMakingThePicture
    // look for made pictures in its "photos" subfolder.
    QString state() const { return m_dir.filePath(QStringLiteral("state")); }

    struct Reply
    {
        int status = 0;
        QByteArray type;
        qint64 length = -1;
        QByteArray body;
    };
    // Sends a GET for one file name under the fixed image path and waits up to 15 seconds for it
    // to finish; for "1-8-163a-07.jpg" the address is baseAddress() followed by the path and that
    // name. The status, content type and announced length come from the reply's attributes and
    // headers, and the body from readAll().
    Reply get(const QString& file)
    {
        const QString path =
            QStringLiteral("/transportation/refdata/roadway/traffic_counts/Stradex/images/");
        QNetworkReply* reply =
            m_network.get(QNetworkRequest(QUrl(m_server->baseAddress() + path + file)));
        // The spy is connected before the event loop runs, and wait() runs that loop so the
        // request can make progress and finish.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(15000);
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        r.length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        r.body = reply->readAll();
        // The body has already been read into r, so the reply only needs to be scheduled for
        // deletion.
        reply->deleteLater();
        return r;
    }

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("stations.sqlite"));
        // Copying from a resource leaves the copy read-only, so it is given owner read and write
        // permission before the server opens it.
        QVERIFY(QFile::copy(stationDatabaseResource(), m_db));
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
        m_server = std::make_unique<SiteServer>(
            SiteServer::Options{m_db, SiteServer::defaultWebModules(), state(), {}});
        // Port 0 asks for any free port; a result of 0 counts as a failed listen.
        QVERIFY(m_server->listen(0) != 0);
    }

    // Every name that the program splits out of an image-names text of any table.
    void everyImageNameOfTheDatabaseIsServed()
    {
        Database db;
        db.open(m_db);
        QSet<QString> expected;
        // The set merges the three tables, so a name in several tables counts once.
        for (const char* table : {"aadt 2007", "aadt 2008", "all data"}) {
            Cursor names(db);
            names.setSql(QStringLiteral("SELECT IMAGENAMES FROM \"%1\"").arg(table));
            for (names.open(); !names.eof(); names.next()) {
                for (const QString& name : ImageNames::split(names.fieldText(0)))
                    expected.insert(name);
            }
        }
        // Keeps the comparison from passing on a set that came out empty or almost empty.
        QVERIFY(expected.size() > 1000);

        // With an empty second argument the store is asked only for the names it would serve.
        PhotosStore store(m_db, QString());
        const QStringList served = store.names();
        QCOMPARE(QSet<QString>(served.begin(), served.end()), expected);
        // Equal sets alone would accept a list with a repeated name; matching sizes as well rule
        // that out.
        QCOMPARE(served.size(), expected.size()); // each name once
    }

    void picturesAreJpegsWithTheirLength_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sketch");
        QTest::newRow("photo") << "1-8-163a-07.jpg" << QSize(800, 550) << false;
        QTest::newRow("later photo of a station") << "1-8-163e-07.jpg" << QSize(800, 550) << false;
        QTest::newRow("sketch") << "1-8-163sketch-07.jpg" << QSize(800, 550) << true;
        // Names ending in "-tb" are thumbnails and expected at 160 by 110 instead of 800 by 550.
        QTest::newRow("thumbnail") << "4-0-663a-07-tb.jpg" << QSize(160, 110) << false;
        QTest::newRow("sketch thumbnail") << "4-0-663sketch-07-tb.jpg" << QSize(160, 110) << true;
    }
    void picturesAreJpegsWithTheirLength()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, sketch);
        const Reply r = get(file);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.type, QByteArray("image/jpeg"));
        QCOMPARE(r.length, qint64(r.body.size()));
        // Every JPEG begins with the start-of-image marker FF D8 followed by the FF of the next
        // marker.
        QVERIFY(r.body.startsWith("\xFF\xD8\xFF"));
        const QImage image = QImage::fromData(r.body, "JPEG");
        QCOMPARE(image.size(), size);
        // A sketch is pencil on paper; a photo has a blue sky at its top.
        const QColor corner = image.pixelColor(size.width() / 20, size.height() / 30);
        // Paper is light and nearly grey; sky has blue at least 40 above red. The failure message
        // names the colour found.
        if (sketch)
            QVERIFY2(corner.lightness() > 200 && corner.hslSaturation() < 80,
                     qPrintable(corner.name()));
        else
            QVERIFY2(corner.blue() > corner.red() + 40, qPrintable(corner.name()));
    }

    // After the first GET the file under state/photos must match the served body byte for byte.
    // Overwriting it with extra bytes and getting those bytes back, with a matching length, shows
    // that later replies come from the kept file and not from a newly made picture.
    void aPictureIsMadeOnceAndKept()
    {
        const Reply first = get(QStringLiteral("3-5-750a-07.jpg"));
        QCOMPARE(first.status, 200);
        QFile kept(state() + QStringLiteral("/photos/3-5-750a-07.jpg"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), first.body);
        kept.close();
        // What is kept is what is served from then on.
        QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kept.write(first.body + QByteArray("kept"));
        kept.close();
        const Reply second = get(QStringLiteral("3-5-750a-07.jpg"));
        QCOMPARE(second.body, first.body + QByteArray("kept"));
        QCOMPARE(second.length, qint64(second.body.size()));
    }

    // A HEAD request answers whether a picture exists and makes none.
    void headAnswersWithoutMakingThePicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::newRow("photo") << "1-3-131a-07.jpg" << 200;
        QTest::newRow("thumbnail") << "1-3-131a-07-tb.jpg" << 200;
        QTest::newRow("unknown name") << "9-9-999a-07.jpg" << 404;
        QTest::newRow("thumbnail of unknown name") << "9-9-999a-07-tb.jpg" << 404;
        QTest::newRow("not a picture name") << "1-3-131a-07.png" << 404;
    }
    void headAnswersWithoutMakingThePicture()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        const QString path =
            QStringLiteral("/transportation/refdata/roadway/traffic_counts/Stradex/images/");
        QNetworkReply* reply =
            m_network.head(QNetworkRequest(QUrl(m_server->baseAddress() + path + file)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(15000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        reply->deleteLater();
        // Every row uses the "1-3-131" prefix or a name the server does not know, so after each
        // row no file with that prefix may exist in the photos folder.
        QVERIFY(QDir(state() + QStringLiteral("/photos")).entryList({"1-3-131*"}).isEmpty());
    }

    void unknownNamesAreNotFound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("unknown name") << "9-9-999a-07.jpg";
        // Leaves nothing before the extension.
        QTest::newRow("empty name") << ".jpg";
        QTest::newRow("not a picture name") << "1-8-163a-07.png";
        QTest::newRow("thumbnail of unknown name") << "9-9-999a-07-tb.jpg";
    }
    void unknownNamesAreNotFound()
    {
        QFETCH(QString, file);
        QCOMPARE(get(file).status, 404);
    }
};

QTEST_MAIN(TestPhotoSite)
#include "test_photosite.moc"
