#include "headerimage.h"

#include "siteserver.h"

#include <QFont>
#include <QHttpServerResponse>
#include <QPainter>

#include <memory>

namespace {

void appendWord(QByteArray& out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// Packs codes of a fixed width into bytes, lowest bit first, as GIF's LZW data wants.
class CodeWriter
{
public:
    void write(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes += char(m_bits & 0xff);
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes += char(m_bits & 0xff);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

} // namespace

QImage HeaderImage::banner()
{
    QImage image(468, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x46, 0x82, 0xb4));
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(16, 6, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Korva Transportation"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(12);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xdb, 0xea, 0xf5));
    painter.drawText(QRect(16, 36, 440, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Traffic Monitoring Stations"));
    return image;
}

QByteArray HeaderImage::gif(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> colours = indexed.colorTable();
    colours.resize(256, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    appendWord(out, indexed.width());
    appendWord(out, indexed.height());
    out += char(0xf7); // a global colour table of 256 entries, 8 bits a colour
    out += char(0);    // background colour
    out += char(0);    // pixel aspect ratio: not given
    for (const QRgb c : colours) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    out += ',';
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, indexed.width());
    appendWord(out, indexed.height());
    out += char(0); // no local colour table, not interlaced

    // Every pixel is a code of its own. The decoder adds a table entry for each code
    // after the first, and widens its codes to 10 bits at entry 512: a clear code every
    // 254 pixels keeps the table below that.
    constexpr int MinimumCodeSize = 8;
    constexpr int Clear = 256;
    constexpr int End = 257;
    constexpr int Width = 9;
    constexpr int PixelsPerClear = 254;
    out += char(MinimumCodeSize);
    CodeWriter codes;
    int sinceClear = PixelsPerClear;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == PixelsPerClear) {
                codes.write(Clear, Width);
                sinceClear = 0;
            }
            codes.write(line[x], Width);
            ++sinceClear;
        }
    }
    codes.write(End, Width);
    const QByteArray data = codes.finish();
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0); // the end of the image's data
    out += ';';     // the end of the file
    return out;
}

void HeaderImage::add(SiteServer& server)
{
    // Drawn at the first request: drawing text needs a QGuiApplication, which servers
    // that never show the picture need not run.
    auto picture = std::make_shared<QByteArray>();
    server.http().route(QLatin1String(HeaderImagePath), [picture] {
        if (picture->isEmpty())
            *picture = gif(banner());
        return QHttpServerResponse(QByteArrayLiteral("image/gif"), *picture);
    });
}
