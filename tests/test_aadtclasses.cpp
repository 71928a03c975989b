// The AADT classes that colour and size stations on the map and in the GIS exports.

#include "data/aadtclasses.h"

#include <QTest>

#include <cmath>

// Relative luminance of a "#rrggbb" colour as contrast rules define it: how light it
// looks, hue aside; -1 when the text is no such colour.
static double luminance(const QString& colour)
{
    // Only the exact form of # followed by six characters is read; shorthand such as #fff gives
    // -1.
    if (colour.size() != 7 || !colour.startsWith(QLatin1Char('#')))
        return -1;
    bool ok = false;
    // toUInt fails on any character that is not a hex digit, so a text such as #12g456 also gives
    // -1.
    const uint rgb = colour.mid(1).toUInt(&ok, 16);
    if (!ok)
        return -1;
    const auto linear = [](uint channel) {
        const double v = channel / 255.0;
        // Undoes the sRGB gamma: channel values up to 0.03928 are scaled linearly, and larger ones
        // follow the 2.4 power curve.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // Weights red, green and blue by how bright each looks; white gives 1 and black gives 0.
    return 0.2126 * linear((rgb >> 16) & 0xff) + 0.7152 * linear((rgb >> 8) & 0xff) +
           0.0722 * linear(rgb & 0xff);
}

class TestAadtClasses : public QObject
{
    Q_OBJECT

private slots:
    void indexOf_data()
    {
        QTest::addColumn<qint64>("aadt");
        QTest::addColumn<int>("index");
        // A negative AADT falls into the first class rather than failing.
        QTest::newRow("below zero") << qint64(-5) << 0;
        QTest::newRow("zero") << qint64(0) << 0;
        QTest::newRow("last of the first") << qint64(999) << 0;
        QTest::newRow("first of the second") << qint64(1000) << 1;
        QTest::newRow("last of the second") << qint64(4999) << 1;
        QTest::newRow("first of the third") << qint64(5000) << 2;
        QTest::newRow("first of the fourth") << qint64(10000) << 3;
        QTest::newRow("last of the fifth") << qint64(49999) << 4;
        // The last class has no upper bound, so very large counts stay in it.
        QTest::newRow("first of the last") << qint64(50000) << 5;
        QTest::newRow("freeway") << qint64(250000) << 5;
    }
    void indexOf()
    {
        QFETCH(qint64, aadt);
        QFETCH(int, index);
        QCOMPARE(AadtClasses::indexOf(aadt), index);
    }

    // Each class starts where the one before it stops, and only the last is open.
    void classesFollowEachOther()
    {
        const QList<AadtClass>& classes = AadtClasses::all();
        // from is the first AADT of a class and below is the first AADT past it; -1 marks the open
        // last class.
        QCOMPARE(classes.first().from, 0);
        for (int i = 1; i < classes.size(); ++i)
            QCOMPARE(classes.at(i).from, classes.at(i - 1).below);
        QCOMPARE(classes.last().below, -1);
    }

    // More traffic is darker and larger, so that the classes stay apart without hue.
    void lightnessAndSizeOrderTheClasses()
    {
        const QList<AadtClass>& classes = AadtClasses::all();
        for (int i = 1; i < classes.size(); ++i) {
            const double lighter = luminance(classes.at(i - 1).colour);
            const double darker = luminance(classes.at(i).colour);
            // A colour that is not in #rrggbb form fails here rather than passing the comparison
            // with -1.
            QVERIFY2(lighter >= 0 && darker >= 0, qPrintable(classes.at(i).colour));
            // Each class must have a luminance more than 1.2 times lower than the class before it,
            // and a larger radius.
            QVERIFY2(lighter > 1.2 * darker, qPrintable(classes.at(i).colour));
            QVERIFY(classes.at(i).radius > classes.at(i - 1).radius);
        }
    }

    void labels_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringList{"Below 1,000",          "1,000 \u2013 4,999",
                                                "5,000 \u2013 9,999",   "10,000 \u2013 24,999",
                                                "25,000 \u2013 49,999", "50,000 and more"};
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringList{"Below 1.000",          "1.000 \u2013 4.999",
                                               "5.000 \u2013 9.999",   "10.000 \u2013 24.999",
                                               "25.000 \u2013 49.999", "50.000 and more"};
    }
    void labels()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, labels);
        // The expected labels keep their group separators even though the locale is told to omit
        // them, so label must group digits regardless of this option.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QStringList made;
        for (const AadtClass& c : AadtClasses::all())
            made << AadtClasses::label(c, locale);
        // The labels follow the locale's separator, a comma in English and a full stop in German,
        // and ranges use an en dash.
        QCOMPARE(made, labels);
    }
};

QTEST_APPLESS_MAIN(TestAadtClasses)
#include "test_aadtclasses.moc"
