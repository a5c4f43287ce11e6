#pragma once

// Small images for the tests of decoders: valid ones, and valid ones whose
// header declares a size far beyond their bytes.
#include <QBuffer>
#include <QColor>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtEndian>

namespace test_images {

inline QByteArray encode(int width, int height, const char *format, Qt::GlobalColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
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

// One PNG chunk: length, type, data and checksum.
inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    QByteArray checksum(4, Qt::Uninitialized);
    qToBigEndian(crc32(chunk.mid(4)), checksum.data());
    return chunk + checksum;
}

// A PNG of encode's with the chunks given right after its header, where
// libpng reads them before any pixel.
inline QByteArray pngWithChunks(int width, int height, const QByteArray &chunks)
{
    const QByteArray png = encode(width, height, "PNG");
    // Signature (8) and the IHDR chunk (25).
    return png.left(33) + chunks + png.mid(33);
}

// The bytes as one zlib stream, as PNG's compressed chunks hold them.
inline QByteArray zlibStream(const QByteArray &bytes)
{
    // qCompress puts the length in front.
    return qCompress(bytes, 9).mid(4);
}

// The ICC profile with one more tag of its own, making it size bytes or
// a few more: readers skip tags they do not know.
inline QByteArray iccProfilePadded(const QByteArray &profile, int size)
{
    // Header (128), tag count, then 12 bytes a tag: signature, offset, size.
    const quint32 count = qFromBigEndian<quint32>(profile.constData() + 128);
    const qsizetype tableEnd = 132 + 12 * qsizetype(count);
    // The new entry moves every tag's data by 12 bytes.
    QByteArray table = profile.mid(132, tableEnd - 132);
    for (quint32 tag = 0; tag < count; ++tag)
        qToBigEndian(qFromBigEndian<quint32>(table.constData() + 12 * tag + 4) + 12, table.data() + 12 * tag + 4);
    QByteArray data = profile.mid(tableEnd);
    data.append((4 - data.size() % 4) % 4, '\0');
    const QByteArray padding = QByteArray("zzzz\0\0\0\0", 8) + QByteArray(qMax(0, size - 160 - int(data.size())), 'p');
    QByteArray entry("zzzz\0\0\0\0\0\0\0\0", 12);
    qToBigEndian(quint32(tableEnd + 12 + data.size()), entry.data() + 4);
    qToBigEndian(quint32(padding.size()), entry.data() + 8);
    QByteArray result = profile.left(132) + table + entry + data + padding;
    qToBigEndian(count + 1, result.data() + 128);
    qToBigEndian(quint32(result.size()), result.data());
    return result;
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

// A valid 16 x 16 grey progressive JPEG of the given number of scans: the
// DC scan, then one scan per AC coefficient (after the 63rd they repeat),
// each a single run of empty blocks.
inline QByteArray progressiveJpeg(int scans)
{
    auto segment = [](uchar marker, const QByteArray &body) {
        QByteArray bytes("\xFF");
        bytes.append(char(marker));
        bytes.append(char((body.size() + 2) >> 8));
        bytes.append(char((body.size() + 2) & 0xFF));
        return bytes + body;
    };
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment(0xDB, QByteArray(1, 0) + QByteArray(64, 1));
    jpeg += segment(0xC2, QByteArray("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9));
    // One code each: DC difference 0, AC "four empty blocks".
    jpeg += segment(0xC4, QByteArray("\x00\x01", 2) + QByteArray(15, 0) + QByteArray(1, 0x00));
    jpeg += segment(0xC4, QByteArray("\x10\x01", 2) + QByteArray(15, 0) + QByteArray(1, 0x20));
    jpeg += segment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6)) + QByteArray("\x0F");
    for (int scan = 1; scan < scans; ++scan) {
        const char coefficient = char(1 + (scan - 1) % 63);
        jpeg += segment(0xDA, QByteArray("\x01\x01\x00", 3) + coefficient + coefficient + QByteArray(1, 0))
                + QByteArray("\x1F");
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// A JPEG of Qt's with a comment segment ahead of its frame.
inline QByteArray jpegWithComment(const QByteArray &comment)
{
    const QByteArray jpeg = encode(16, 16, "JPEG");
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char((comment.size() + 2) >> 8));
    segment.append(char((comment.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + comment + jpeg.mid(2);
}

// An icon whose directory names 16 x 16 entries, each the PNG given.
inline QByteArray iconHoldingPng(const QByteArray &png, int entries = 1)
{
    QByteArray icon(6 + 16 * entries, 0);
    qToLittleEndian<quint16>(1, icon.data() + 2);
    qToLittleEndian<quint16>(quint16(entries), icon.data() + 4);
    for (int entry = 0; entry < entries; ++entry) {
        char *row = icon.data() + 6 + 16 * entry;
        row[0] = 16;
        row[1] = 16;
        qToLittleEndian<quint16>(1, row + 4);
        qToLittleEndian<quint16>(32, row + 6);
        qToLittleEndian<quint32>(quint32(png.size()), row + 8);
        qToLittleEndian<quint32>(quint32(6 + 16 * entries), row + 12);
    }
    return icon + png;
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

// "red" or "blue" for a thumbnail of a picture of encode's in that colour,
// within what JPEG keeps of it; "empty", or "other".
inline QString thumbnailColor(const QByteArray &thumbnail)
{
    if (thumbnail.isEmpty())
        return QStringLiteral("empty");
    const QImage image = QImage::fromData(thumbnail);
    if (image.isNull())
        return QStringLiteral("other");
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    const bool isLow = centre.green() < 60;
    if (isLow && centre.red() > 200 && centre.blue() < 60)
        return QStringLiteral("red");
    if (isLow && centre.blue() > 200 && centre.red() < 60)
        return QStringLiteral("blue");
    return QStringLiteral("other");
}

} // namespace test_images
