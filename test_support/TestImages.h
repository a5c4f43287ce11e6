#pragma once

// Small images for the tests of decoders: valid ones, and valid ones whose
// header declares a size far beyond their bytes.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtEndian>

namespace test_images {

inline QByteArray encode(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small valid PNG whose header declares width x height; its chunk
// checksum is right, so only the size gives it away.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray png = encode(8, 8, "PNG");
    // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A small valid JPEG whose frame header declares width x height.
inline QByteArray jpegDeclaring(quint16 width, quint16 height)
{
    QByteArray jpeg = encode(8, 8, "JPEG");
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return QByteArray();
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

// "JPEG 64x64", or "empty".
inline QString thumbnailText(const QByteArray &thumbnail)
{
    if (thumbnail.isEmpty())
        return QStringLiteral("empty");
    QBuffer buffer;
    buffer.setData(thumbnail);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toUpper();
    const QImage image = reader.read();
    return QStringLiteral("%1 %2x%3")
        .arg(QString::fromLatin1(format))
        .arg(image.width())
        .arg(image.height());
}

} // namespace test_images
