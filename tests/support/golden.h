#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

// Golden files: the exact bytes that a writer is expected to produce, kept under
// tests/data. A test run with STRADEX_UPDATE_GOLDEN=1 first rewrites every golden file it
// compares with the bytes just produced; read the diff before committing them.
namespace Golden {

// The path of a golden file; name is relative to tests/data, or absolute.
QString path(const QString& name);

// The golden file's bytes; empty when it cannot be read.
QByteArray read(const QString& name);

// Where two texts first differ, for a person to read: line, column and byte offset, the
// line before and the differing line on both sides (control characters and bytes beyond
// ASCII as escapes) and both sizes. Empty when the texts are equal.
QString firstDifference(const QByteArray& expected, const QByteArray& actual);

// Compares actual with the golden file (after rewriting the file when
// STRADEX_UPDATE_GOLDEN=1). Empty when they match; otherwise says what is wrong: the file
// is missing, or where they first differ.
QString mismatch(const QString& name, const QByteArray& actual);

} // namespace Golden

// Fails the test when actual differs from the golden file, showing the first difference.
#define COMPARE_GOLDEN(actual, name)                                                               \
    do {                                                                                           \
        const QString goldenMismatch_ = Golden::mismatch((name), (actual));                        \
        QVERIFY2(goldenMismatch_.isEmpty(), qPrintable(goldenMismatch_));                          \
    } while (false)
