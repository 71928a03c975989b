/*
 * Pulls the station numbers out of an HTML report by matching each table cell that holds a
 * new-window link and collecting the link texts in page order.
 */
#include "support/reportreading.h"

#include <QRegularExpression>

QStringList ReportReading::stations(const QByteArray& report)
{
    static const QRegularExpression link(
        QStringLiteral("<td><a target=_blank href=\"[^\"]*\">([^<]*)</a></td>"));
    QStringList numbers;
    for (auto it = link.globalMatch(QString::fromUtf8(report)); it.hasNext();)
        numbers << it.next().captured(1);
    return numbers;
}
