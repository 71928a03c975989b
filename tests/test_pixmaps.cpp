/*
 * Checks the two Pixmaps helpers. greyed must keep the size and alpha and turn each colour into an
 * even grey lighter than the colour's own; renderSvg must stretch a drawing over the requested
 * size, leaving uncovered parts and any unreadable file transparent. Each test makes its input
 * itself, a filled pixmap or an SVG written into the temporary folder, and reads single pixels
 * after converting to ARGB32.
 */
#include "platform/widgets/pixmaps.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestPixmaps : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Converting to ARGB32 first lets qAlpha and qRed read the pixel in the same way whatever the
    // pixmap's own format is.
    static QRgb pixel(const QPixmap& picture, int x, int y)
    {
        return picture.toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
    }

private slots:
    // Greys are lighter and flatter than the colour's own grey: black becomes 96, white
    // stays white; transparency is kept.
    void greyedKeepsAlphaAndLightens_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("alpha");
        // The expected greys are the table's values; a transparent pixel is checked for alpha
        // only.
        QTest::newRow("black") << QColor(0, 0, 0) << 96 << 255;
        QTest::newRow("white") << QColor(255, 255, 255) << 255 << 255;
        QTest::newRow("red") << QColor(255, 0, 0) << 150 << 255;
        QTest::newRow("green") << QColor(0, 255, 0) << 175 << 255;
        QTest::newRow("half-transparent blue") << QColor(0, 0, 255, 128) << 120 << 128;
        QTest::newRow("transparent") << QColor(Qt::transparent) << 96 << 0;
    }
    void greyedKeepsAlphaAndLightens()
    {
        QFETCH(QColor, colour);
        QFETCH(int, grey);
        QFETCH(int, alpha);
        // A 3 by 2 pixmap filled with one colour, sampled at (2, 1), its last pixel.
        QPixmap source(3, 2);
        source.fill(colour);
        const QPixmap greyed = Pixmaps::greyed(source);
        QCOMPARE(greyed.size(), source.size());
        const QRgb p = pixel(greyed, 2, 1);
        QCOMPARE(qAlpha(p), alpha);
        if (alpha == 0)
            return; // no colour is left to compare
        QVERIFY2(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p), qPrintable(QString::number(p, 16)));
        // Allows 1 either way for rounding in the conversion.
        QVERIFY2(qAbs(qRed(p) - grey) <= 1, qPrintable(QString::number(qRed(p))));
    }

    // The drawing fills the requested size; what it leaves is transparent, and so is all
    // of a picture from a file that cannot be read.
    void renderSvgFillsTheSize()
    {
        const QString file = m_dir.filePath(QStringLiteral("half.svg"));
        QFile svg(file);
        QVERIFY(svg.open(QIODevice::WriteOnly));
        // A 10 by 10 view box with its left half red; drawn at 40 by 20 it stretches sideways, so
        // red covers x 0 to 19 and (22, 0) is past its edge.
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' "
                  "viewBox='0 0 10 10'><rect x='0' y='0' width='5' height='10' "
                  "fill='#ff0000'/></svg>");
        svg.close();

        const QPixmap picture = Pixmaps::renderSvg(file, QSize(40, 20));
        QCOMPARE(picture.size(), QSize(40, 20));
        QCOMPARE(pixel(picture, 0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(pixel(picture, 18, 19), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(pixel(picture, 22, 0)), 0);
        QCOMPARE(qAlpha(pixel(picture, 39, 19)), 0);

        // Qt Test also fails the test if no warning naming missing.svg appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing\\.svg")));
        const QPixmap missing =
            Pixmaps::renderSvg(m_dir.filePath(QStringLiteral("missing.svg")), QSize(8, 4));
        QCOMPARE(missing.size(), QSize(8, 4));
        const QImage image = missing.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
};

QTEST_MAIN(TestPixmaps)
#include "test_pixmaps.moc"
