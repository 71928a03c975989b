/*
 * Checks how the station database is provisioned from an embedded resource into a data folder next
 * to the local data location. The tests cover the paths, first and later starts, restoring a
 * deleted file, rewriting only a file that differs, compressed resources, giving back the
 * resource's memory pages, refusal while another copy holds the file, and error messages that name
 * their cause. Each test works in its own temporary home, and provisions again only after any
 * earlier result has been released or has gone out of scope.
 */
#include "app/provisioning.h"
#include "dbresource.h"
#include "platform/stradexerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

class TestProvisioning : public QObject
{
    Q_OBJECT

private:
    // The embedded database bytes, or an empty array if the resource cannot be opened.
    QByteArray embedded()
    {
        QFile f(stationDatabaseResource());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The resident memory of the program's mapping that holds the address, in kB.
    static qint64 residentKbAt(const void* address)
    {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        if (!smaps.open(QIODevice::ReadOnly))
            return -1;
        bool inside = false;
        for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // A header line starts with an address range "start-end" in hex and has more fields;
            // key lines such as "Rss: 123 kB" start with a field ending in ':'.
            if (fields.size() > 4 && !fields.at(0).endsWith(':')) { // a mapping's first line
                const QList<QByteArray> range = fields.at(0).split('-');
                inside = range.value(0).toULongLong(nullptr, 16) <= quintptr(address) &&
                         quintptr(address) < range.value(1).toULongLong(nullptr, 16);
            } else if (inside && fields.at(0) == "Rss:") {
                return fields.value(1).toLongLong();
            }
        }
        return -1;
    }

private slots:
    // The folder is "korva" beside the "share" folder, so a trailing separator is ignored and
    // blanks in names are kept.
    void paths_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("folder");
        QTest::newRow("home") << "/home/ann/.local/share"
                              << "/home/ann/.local/korva";
        QTest::newRow("trailing separator") << "/home/ann/.local/share/"
                                            << "/home/ann/.local/korva";
        QTest::newRow("blank in a name") << "/srv/my home/.local/share"
                                         << "/srv/my home/.local/korva";
    }
    void paths()
    {
        QFETCH(QString, local);
        // QTEST compares against the "folder" column of the current row.
        QTEST(DataFolder::dataFolderFor(local), "folder");
        QCOMPARE(DataFolder::stationDatabaseFileFor(local),
                 DataFolder::dataFolderFor(local) + "/KORVAZARN.dat");
    }

    void firstStartLaterStartAndRestoredFile()
    {
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        const QString folder = home.filePath(QStringLiteral(".local/korva"));
        const QString file = folder + QStringLiteral("/KORVAZARN.dat");
        const QByteArray bytes = embedded();
        QVERIFY(bytes.size() > 100000);

        // A clean profile: the folder is made private and the file written.
        {
            HeldDataFile held = provisionStationDatabase(stationDatabaseResource(), local);
            QVERIFY(held.isHeld());
        }
        QCOMPARE(read(file), bytes);
        // None of group read, other read or other execute may be set on the folder.
        QCOMPARE(QFileInfo(folder).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());

        // A later start: the folder is marked private again, the file overwritten.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(2000);
            f.write("changed outside the program");
            // Writes past the embedded length, so provisioning must also shorten the file and not
            // just overwrite its start.
            f.write(QByteArray(bytes.size(), 'x')); // longer than the original
        }
        provisionStationDatabase(stationDatabaseResource(), local);
        QCOMPARE(read(file), bytes);
        QVERIFY(!(QFileInfo(folder).permissions() & QFile::ReadOther));

        // A deleted file is restored.
        QVERIFY(QFile::remove(file));
        provisionStationDatabase(stationDatabaseResource(), local);
        QCOMPARE(read(file), bytes);
    }

    // A later start finds the file as the program wrote it and leaves it alone; a file
    // that differs in any byte, or is longer, gets the embedded bytes again.
    void fileIsWrittenOnlyWhenItDiffers_data()
    {
        const qint64 size = embedded().size();
        QTest::addColumn<qint64>("changedByte"); // -1: none
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("unchanged") << qint64(-1) << false;
        QTest::newRow("first byte") << qint64(0) << true;
        QTest::newRow("a byte in the middle") << size / 2 << true;
        QTest::newRow("last byte") << size - 1 << true;
        // An offset equal to the size appends one byte past the end.
        QTest::newRow("one byte more") << size << true;
    }
    void fileIsWrittenOnlyWhenItDiffers()
    {
        QFETCH(qint64, changedByte);
        QFETCH(bool, rewritten);
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        const QString file = DataFolder::stationDatabaseFileFor(local);
        const QByteArray bytes = embedded();
        provisionStationDatabase(stationDatabaseResource(), local);

        const QDateTime past = QDateTime::currentDateTime().addDays(-3);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (changedByte >= 0) {
                QVERIFY(f.seek(changedByte));
                // Past the end there is no original byte, so 0 is used and ~0 is written.
                const char original = changedByte < bytes.size() ? bytes.at(changedByte) : 0;
                f.write(QByteArray(1, char(~original)));
            }
            // Moves the modification time three days back; a rewrite brings it back to now, while
            // a file left alone keeps the past time.
            QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
        }
        provisionStationDatabase(stationDatabaseResource(), local);
        QCOMPARE(read(file), bytes);
        QCOMPARE(QFileInfo(file).lastModified().secsTo(past) != 0, rewritten);
    }

    // The program carries the database uncompressed and provisions it from its bytes in
    // place; a compressed resource is unpacked and gives the same file.
    void resourceStorage()
    {
        // The real resource must be stored uncompressed; the test resource must be compressed yet
        // give the same file once unpacked.
        QCOMPARE(QResource(stationDatabaseResource()).compressionAlgorithm(),
                 QResource::NoCompression);
        const QString compressed = QStringLiteral(":/compressed/zarndatabase");
        QVERIFY(QResource(compressed).compressionAlgorithm() != QResource::NoCompression);
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        provisionStationDatabase(compressed, local);
        QCOMPARE(read(DataFolder::stationDatabaseFileFor(local)), embedded());
    }

    // The pages of the embedded copy that comparing or writing the file read are given
    // back to the system, and the copy reads the same afterwards.
    void embeddedPagesAreGivenBack_data()
    {
        QTest::addColumn<bool>("fileInPlace");
        QTest::newRow("first start") << false;
        QTest::newRow("later start") << true;
    }
    void embeddedPagesAreGivenBack()
    {
        QFETCH(bool, fileInPlace);
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        if (fileInPlace)
            provisionStationDatabase(stationDatabaseResource(), local);
        const QResource resource(stationDatabaseResource());
        // Compared with resident kB, so the resource size is converted to kB as well.
        const qint64 sizeKb = resource.size() / 1024;
        // Reading every byte makes every page of the embedded copy resident, which the check below
        // depends on.
        const QByteArray bytes = embedded(); // reads every page of the copy
        const qint64 before = residentKbAt(resource.data());
        QVERIFY2(before > sizeKb, qPrintable(QString::number(before)));
        provisionStationDatabase(stationDatabaseResource(), local);
        const qint64 after = residentKbAt(resource.data());
        // Provisioning must drop the resident size by more than half of the resource size, whether
        // it compared the file or wrote it.
        QVERIFY2(after < before - sizeKb / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // Pages given back must still read as the same bytes.
        QCOMPARE(embedded(), bytes);
    }

    void fileHeldByARunningCopy()
    {
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        // Kept held for the whole test, so it acts as another running copy of the program.
        HeldDataFile running = provisionStationDatabase(stationDatabaseResource(), local);
        const QString file = DataFolder::stationDatabaseFileFor(local);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::Append));
            // Appending makes the file differ from the embedded bytes, so only the hold keeps a
            // second provisioning from rewriting it.
            f.write("the running copy's file");
        }
        const QByteArray before = read(file);
        // The second provisioning must throw a StradexError that names the file and mentions
        // another running copy, and must leave the file unchanged.
        try {
            provisionStationDatabase(stationDatabaseResource(), local);
            QFAIL("a second copy must not overwrite the running copy's file");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("another running copy")),
                     qPrintable(e.message()));
        }
        QCOMPARE(read(file), before);
        running.release();
        // Once the hold is released, provisioning rewrites the appended file to the embedded
        // bytes.
        provisionStationDatabase(stationDatabaseResource(), local);
        QCOMPARE(read(file), embedded());
    }

    void failuresNameTheCause_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<bool>("blockFolder");
        QTest::addColumn<QString>("mentions");
        // A missing resource must be reported with a message containing "zarndatabase"; a folder
        // that cannot be made must be reported with the database file's full path.
        QTest::newRow("missing resource") << ":/rcdata/nothing-here" << false << "zarndatabase";
        QTest::newRow("folder cannot be made") << QString() << true << "KORVAZARN.dat";
    }
    void failuresNameTheCause()
    {
        QFETCH(QString, resource);
        QFETCH(bool, blockFolder);
        QFETCH(QString, mentions);
        QTemporaryDir home;
        const QString local = home.filePath(QStringLiteral(".local/share"));
        if (blockFolder) {
            QDir().mkpath(home.filePath(QStringLiteral(".local")));
            QFile blocker(home.filePath(QStringLiteral(".local/korva")));
            // A plain file where the korva folder would go keeps the folder from being created.
            QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        }
        try {
            // An empty resource column means the real embedded database.
            provisionStationDatabase(resource.isEmpty() ? stationDatabaseResource() : resource,
                                     local);
            QFAIL("provisioning must fail");
        } catch (const StradexError& e) {
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
            if (blockFolder)
                QVERIFY2(e.message().contains(DataFolder::stationDatabaseFileFor(local)),
                         qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestProvisioning)
#include "test_provisioning.moc"
