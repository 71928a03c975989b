#include "export/atomicfile.h"

#include "platform/stradexerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

QString notAFileReason()
{
    return QStringLiteral("the name belongs to a device, a pipe or a socket, not a file");
}

namespace {

// Raises StradexError when the file at path cannot be written.
void checkTarget(const QString& path)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    if (!target.absoluteDir().exists())
        throw StradexError(QStringLiteral("the folder \"%1\" does not exist").arg(folder));
    if (target.isDir())
        throw StradexError(QStringLiteral("a folder of that name exists"));
    // A device or a pipe would not be written but replaced by a file of that name.
    if (target.exists() && !target.isFile())
        throw StradexError(notAFileReason());
    // The owner's write permission, not the process's: a file marked read-only is left
    // alone even by a user whom the system would let replace it.
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        throw StradexError(QStringLiteral("the file is read-only"));
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    checkTarget(path);
    QSaveFile file(path);
    // Unbuffered, so that a write the disk takes only in part fails at once: through
    // the device's own buffer a short write can go unnoticed until after the commit.
    // The writers hand over large blocks anyway.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StradexError(file.errorString());
    write(file); // on an error the unfinished temporary file is removed with `file`
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw StradexError(file.errorString());
}

QString linkedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.symLinkTarget() : resolved;
}

void makeFileAtomically(const QString& path,
                        const std::function<void(const QString& temporary)>& make)
{
    checkTarget(path);
    // Renaming over a link would replace the link, not the file it leads to.
    const QString target = linkedFile(path);
    // A short name of its own: the target's name with a suffix would be too long for a
    // target whose name is as long as the system allows.
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.stradex-XXXXXX"));
    if (!file.open())
        throw StradexError(file.errorString());
    file.close();
    make(file.fileName());
    // Renaming over the target replaces it in one step.
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        throw StradexError(QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
}
