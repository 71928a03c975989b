/*
 * Compares the bytes a writer produced with golden files under the test data folder and explains
 * where they first differ. mismatch first rewrites the file when updating is on, then reads it
 * back and hands both texts to firstDifference. firstDifference finds the first differing byte and
 * uses shownLine and escaped to print the lines around it. read gives empty bytes for a file it
 * cannot open, so mismatch checks whether the file exists to tell a missing file from an empty
 * one.
 */
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Bytes shown on each side of the first difference in a long line.
constexpr qsizetype Window = 60;

bool updating()
{
    const QByteArray value = qgetenv("STRADEX_UPDATE_GOLDEN");
    // Any non-empty value other than "0" turns updating on; unset or "0" leaves the files alone.
    return !value.isEmpty() && value != "0";
}

QString escaped(QByteArrayView bytes)
{
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Line ends, tabs, backslashes and quotes get C-style escapes; other control bytes and
        // every byte from 0x7F up show as \xNN, so a UTF-8 é appears as \xc3\xa9.
        if (byte == '\r')
            text += QLatin1String("\\r");
        else if (byte == '\n')
            text += QLatin1String("\\n");
        else if (byte == '\t')
            text += QLatin1String("\\t");
        else if (byte == '\\' || byte == '"')
            text += QLatin1String("\\") + QLatin1Char(c);
        else if (byte < 0x20 || byte >= 0x7F)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

// The line of text that starts at start (its line end included), shortened to the
// bytes around offset when it is long.
QString shownLine(const QByteArray& text, qsizetype start, qsizetype offset)
{
    if (start >= text.size())
        return QStringLiteral("(end of file)");
    const qsizetype newline = text.indexOf('\n', start);
    const qsizetype end = newline < 0 ? text.size() : newline + 1;
    // The window is clipped to the line: for offset 100 in a line from byte 10 to byte 300, bytes
    // 40 to 160 are shown, with ... on both sides.
    const qsizetype from = std::max(start, offset - Window);
    const qsizetype to = std::min(end, offset + Window);
    return (from > start ? QStringLiteral("...\"") : QStringLiteral("\"")) +
           escaped(QByteArrayView(text).sliced(from, to - from)) +
           (to < end ? QStringLiteral("\"...") : QStringLiteral("\""));
}

} // namespace

QString Golden::path(const QString& name)
{
    return QDir(QStringLiteral(STRADEX_TEST_DATA)).filePath(name);
}

QByteArray Golden::read(const QString& name)
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Golden::firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return {};
    const qsizetype common = std::min(expected.size(), actual.size());
    qsizetype offset = 0;
    while (offset < common && expected.at(offset) == actual.at(offset))
        ++offset;
    // Both texts agree up to offset, so their lines start at the same places.
    const qsizetype line = expected.first(offset).count('\n') + 1;
    // lastIndexOf from offset - 1 finds the newline that ends the previous line; when there is
    // none it returns -1, and the +1 puts the line start at 0.
    const qsizetype lineStart = offset == 0 ? 0 : expected.lastIndexOf('\n', offset - 1) + 1;

    QString report = QStringLiteral("first difference at line %1, column %2 (byte %3)\n")
                         .arg(line)
                         .arg(offset - lineStart + 1)
                         .arg(offset);
    if (lineStart > 0) {
        const qsizetype previous =
            lineStart == 1 ? 0 : expected.lastIndexOf('\n', lineStart - 2) + 1;
        report += QStringLiteral("   line before: ") + shownLine(expected, previous, previous) +
                  QLatin1Char('\n');
    }
    report += QStringLiteral("   expected:    ") + shownLine(expected, lineStart, offset) +
              QLatin1Char('\n');
    report += QStringLiteral("   actual:      ") + shownLine(actual, lineStart, offset) +
              QLatin1Char('\n');
    report += QStringLiteral("   sizes: expected %1 bytes, actual %2 bytes")
                  .arg(expected.size())
                  .arg(actual.size());
    return report;
}

QString Golden::mismatch(const QString& name, const QByteArray& actual)
{
    const QString file = path(name);
    // The file is rewritten only when it is missing or its bytes differ, so an update run leaves
    // matching files untouched.
    if (updating() && (!QFileInfo::exists(file) || read(name) != actual)) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        // QSaveFile writes to a temporary file and replaces the golden file only on commit, so a
        // failed write keeps the old file.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size() || !out.commit())
            return QStringLiteral("%1 could not be rewritten: %2").arg(file, out.errorString());
        qInfo("rewrote the golden file %s", qPrintable(file));
    }
    // This reports a file that is still missing after the update step; otherwise firstDifference
    // would describe it as a difference against empty bytes.
    if (!QFileInfo::exists(file))
        return QStringLiteral("%1 is missing: run the test with STRADEX_UPDATE_GOLDEN=1 to "
                              "write it")
            .arg(file);
    const QString difference = firstDifference(read(name), actual);
    if (difference.isEmpty())
        return {};
    return QStringLiteral("%1 differs (run with STRADEX_UPDATE_GOLDEN=1 to rewrite it, then "
                          "read the diff)\n%2")
        .arg(file, difference);
}
