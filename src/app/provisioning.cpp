#include "app/provisioning.h"

#include "platform/stradexerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

HeldDataFile& HeldDataFile::operator=(HeldDataFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

HeldDataFile::~HeldDataFile()
{
    release();
}

void HeldDataFile::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QString DataFolder::localDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DataFolder::dataFolderFor(const QString& localDataFolder)
{
    // Everything up to and including the last separator, then the folder's own name.
    QString path = QDir::fromNativeSeparators(localDataFolder);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("korva");
}

QString DataFolder::stationDatabaseFileFor(const QString& localDataFolder)
{
    return dataFolderFor(localDataFolder) + QStringLiteral("/KORVAZARN.dat");
}

namespace {
[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw StradexError(
        QStringLiteral("Cannot write the station database file %1: %2").arg(path, reason));
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether the open file holds exactly these bytes. It is read in blocks, so that a large
// database is compared without a second copy of it in memory.
bool holdsBytes(int fd, QByteArrayView bytes)
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_size != bytes.size())
        return false;
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype wanted = std::min(block.size(), bytes.size() - at);
        const ssize_t n = ::pread(fd, block.data(), std::size_t(wanted), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || std::memcmp(block.constData(), bytes.constData() + at, std::size_t(n)) != 0)
            return false;
        at += n;
    }
    return true;
}
// Whether the addresses [begin, end) lie in one read-only mapping of a file.
bool inReadOnlyFileMapping(quintptr begin, quintptr end)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // Each line: "start-end permissions offset device inode path". The file's size shows
    // as 0, so it is read until a line comes back empty.
    for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        const quintptr from = range.value(0).toULongLong(nullptr, 16);
        const quintptr to = range.value(1).toULongLong(nullptr, 16);
        if (from <= begin && end <= to)
            return fields.at(1).size() > 1 && fields.at(1).at(1) == '-' && fields.at(4) != "0";
    }
    return false;
}

// Gives back the memory pages that comparing or writing the embedded database brought
// into the program: they would count in its resident memory for as long as it runs (a
// quarter of a gigabyte for a large database), and the program does not read them again.
// Only whole pages of a read-only mapping of a file are given back, as those are read
// from the file again if they are needed; other memory would come back empty.
void releasePages(QByteArrayView bytes)
{
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(bytes.data()) + page - 1) / page * page;
    const quintptr end = (quintptr(bytes.data()) + quintptr(bytes.size())) / page * page;
    if (end > begin && inReadOnlyFileMapping(begin, end))
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
} // namespace

HeldDataFile provisionStationDatabase(const QString& resourcePath, const QString& localDataFolder)
{
    const QResource resource(resourcePath);
    if (!resource.isValid() || !resource.data())
        throw StradexError(
            QStringLiteral(
                "The program's station database (resource \"zarndatabase\", %1) is missing.")
                .arg(resourcePath));
    // The program stores the database uncompressed, and its bytes are compared and written
    // where they lie in the program's memory; a compressed resource is unpacked first.
    QByteArray unpacked;
    QByteArrayView bytes(reinterpret_cast<const char*>(resource.data()), resource.size());
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        unpacked = resource.uncompressedData();
        bytes = unpacked;
    }
    const auto done = qScopeGuard([&] {
        if (unpacked.isNull())
            releasePages(bytes);
    });

    const QString folder = DataFolder::dataFolderFor(localDataFolder);
    QDir().mkpath(folder); // when it cannot be made, writing the file reports it
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString path = DataFolder::stationDatabaseFileFor(localDataFolder);
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        cannotWrite(path, systemError());
    HeldDataFile held(fd);
    // A running copy holds the file with a shared lock for as long as it runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        cannotWrite(path, errno == EWOULDBLOCK
                              ? QStringLiteral("another running copy of the program is using it.")
                              : systemError());
    // A file that already holds the embedded bytes is left as it is: writing a large
    // database again at every start would only cost time.
    if (holdsBytes(fd, bytes)) {
        ::flock(fd, LOCK_SH);
        return held;
    }
    if (::ftruncate(fd, 0) != 0)
        cannotWrite(path, systemError());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            cannotWrite(path, systemError());
        written += n;
    }
    ::flock(fd, LOCK_SH);
    return held;
}
