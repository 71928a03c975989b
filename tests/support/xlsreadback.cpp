/*
 * Runs helper tools as child processes for the export tests: a Python script that reads an .xls
 * file and prints what it finds as JSON, and the file command.
 */
#include "support/xlsreadback.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTest>

QJsonObject readXlsBack(const QString& path, QString* error)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(STRADEX_TEST_DATA "/export/readxls.py"), path});
    // Waits up to five minutes; a timeout, a crash or a non-zero exit code each report the
    // script's standard error.
    if (!python.waitForFinished(300000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        *error = QStringLiteral("xlrd could not read %1: %2")
                     .arg(path, QString::fromUtf8(python.readAllStandardError()));
        return {};
    }
    QJsonParseError parsing;
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &parsing);
    if (parsing.error != QJsonParseError::NoError) {
        *error = parsing.errorString();
        return {};
    }
    return doc.object();
}

QJsonObject readXlsBack(const QString& path)
{
    QString error;
    const QJsonObject book = readXlsBack(path, &error);
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return book;
}

QString fileTypeOf(const QString& path)
{
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-b"), path});
    // Waits with the default timeout and checks no result, so a file command that cannot run gives
    // whatever text was read, possibly none.
    file.waitForFinished();
    return QString::fromUtf8(file.readAllStandardOutput()).trimmed();
}
