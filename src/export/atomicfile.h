#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file completely or not at all: the writer fills a temporary file beside the
// target, which replaces the target only when every byte was written. Raises
// StradexError with the reason when the file cannot be written, or when the target's name
// belongs to something other than a file or a folder, which would be replaced by it; the
// target is then as it was before.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

// The same for a writer that makes the file itself, given its name (a database engine
// does): the writer makes the temporary file at the path it is given, beside the target,
// which takes the target's place once the writer has returned. A target that is a
// symbolic link stays one, as with writeFileAtomically(): the file it leads to is
// replaced. The temporary file is removed however the writing ends.
void makeFileAtomically(const QString& path,
                        const std::function<void(const QString& temporary)>& make);

// The reason given when the target's name belongs to a device, a pipe or a socket, which
// an export leaves alone.
QString notAFileReason();

// The file that writing to path replaces: for a symbolic link the file it leads to, which
// need not exist yet; else path itself.
QString linkedFile(const QString& path);
