/*
 * Generates page images, thumbnails and odd or broken entries and writes them into one folder. The
 * constructor creates the folder, and the add methods return the object so that calls chain.
 * Thumbnails follow the list of pages written so far, so pages have to be added first. The static
 * builders return file bytes without touching the disk.
 */
#include "ComicFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>
#include <zlib.h>

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Builds one PNG chunk. The length counts the data alone while the CRC covers type and data, so 13
// bytes of IHDR data give 4 + 4 + 13 + 4 = 25 bytes.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                          crc.data());
    return out + crc;
}

} // namespace

ComicFixture::ComicFixture(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
}

QByteArray ComicFixture::pageImage(int number, const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    // Stepping the hue by 37 tells neighbouring pages apart: page 1 gets 37, page 10 gets 370 %
    // 360 = 10.
    image.fill(QColor::fromHsv((number * 37) % 360, 60, 240));
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(std::max(8, size.height() / 3));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray ComicFixture::pngHeaderClaiming(int width, int height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // truecolour
    // The chunk checksums match, but the 64 filler bytes are no valid zlib stream, so the size can
    // be read while decoding the pixels fails.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\x01'))
           + chunk("IEND", QByteArray());
}

ComicFixture &ComicFixture::addPages(int count, const QSize &size, const char *format)
{
    const QString suffix = QString::fromLatin1(format).toLower();
    for (int i = 0; i < count; ++i) {
        // Counting from the list lets calls follow on: three pages, then two more, end with p004
        // and p005.
        const int number = int(m_pages.size()) + 1;
        const QString path = m_folder + QStringLiteral("/p%1.%2").arg(number, 3, 10, QLatin1Char('0')).arg(suffix);
        writeBytes(path, pageImage(number, size, format));
        m_pages.append(path);
    }
    return *this;
}

ComicFixture &ComicFixture::addThumbnails(const QSize &size)
{
    // Starting afresh keeps the list parallel to m_pages when this runs again after more pages.
    m_thumbnails.clear();
    for (int i = 0; i < m_pages.size(); ++i) {
        const QString path = m_folder + QStringLiteral("/p%1.thum.jpg").arg(i + 1, 3, 10, QLatin1Char('0'));
        writeBytes(path, pageImage(i + 1, size, "jpg"));
        m_thumbnails.append(path);
    }
    return *this;
}

// None of these entries joins m_pages, so pagePaths() keeps to the numbered pages. The image
// claiming 40000 × 40000 takes 121 bytes on disk, and opening the FIFO for reading normally blocks
// until a writer opens it.
ComicFixture &ComicFixture::addAwkwardEntries()
{
    writeBytes(m_folder + QStringLiteral("/notes.txt"), "not a page\n");
    QDir().mkpath(m_folder + QStringLiteral("/extra"));
    writeBytes(m_folder + QStringLiteral("/extra/p999.png"), pageImage(999, QSize(40, 60), "png"));
    writeBytes(garbagePath(), QByteArrayLiteral("\xff\xd8\xff\xe0 this is not really a JPEG").repeated(8));
    writeBytes(hugePath(), pngHeaderClaiming(40000, 40000));
    ::mkfifo(QFile::encodeName(fifoPath()).constData(), 0600);
    return *this;
}

QByteArray ComicFixture::pcxImage(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    // Each plane's line has an even byte count: width 5 gives 6, the last byte staying 0.
    const int bytesPerLine = width + (width % 2);
    QByteArray header(128, '\0');
    auto put16 = [&header](int at, int value) {
        header[at] = char(value & 0xFF);
        header[at + 1] = char((value >> 8) & 0xFF);
    };
    header[0] = char(0x0A); // manufacturer
    header[1] = char(5);    // version
    header[2] = char(1);    // run-length encoding
    header[3] = char(8);    // bits per pixel and plane
    put16(4, 0);
    put16(6, 0);
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = char(3); // planes: red, green, blue
    put16(66, bytesPerLine);
    put16(68, 1);
    QByteArray out = header;
    for (int y = 0; y < height; ++y) {
        const uchar *line = image.constScanLine(y);
        for (int plane = 0; plane < 3; ++plane) {
            QByteArray raw(bytesPerLine, '\0');
            for (int x = 0; x < width; ++x)
                raw[x] = char(line[x * 3 + plane]);
            for (int x = 0; x < bytesPerLine;) {
                const char value = raw.at(x);
                int run = 1;
                while (x + run < bytesPerLine && run < 63 && raw.at(x + run) == value)
                    ++run;
                // A byte with both top bits set is a count of up to 63, so a lone 0xC5 needs its
                // own count and becomes C1 C5. Five times 0x20 becomes C5 20; a single 0x20 stands
                // bare.
                if (run > 1 || (quint8(value) & 0xC0) == 0xC0)
                    out.append(char(0xC0 | run));
                out.append(value);
                x += run;
            }
        }
    }
    return out;
}
