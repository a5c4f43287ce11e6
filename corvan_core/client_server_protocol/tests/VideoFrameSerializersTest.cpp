/*
 * Checks the binary form of two kinds of video frame: a scalable one made of several layers, and a
 * single stream. Writing is compared with fixed bytes; reading is checked by result, log lines and
 * a full description of the target. Targets start with a known value, so a refused input can be
 * seen to leave them unchanged. Many of the scalable rows vary the layer count against the layers
 * present, because that count decides where the reader looks for the picture size.
 */
#include "HexBytes.h"
#include "ItemBytes.h"
#include "LogCapture.h"
#include "SvcVideoFrameSerializer.h"
#include "VideoFrameSerializer.h"

#include <QStringList>
#include <QTest>

using client_server_protocol_impl::SvcVideoFrameSerializer;
using client_server_protocol_impl::VideoFrameSerializer;

namespace {

namespace ib = item_bytes;

// Every field, the data that debug texts show only by size included.
QString describe(const SvcVideoFrame &frame)
{
    // Appends each layer with its data in hex; the first sample layer adds " {320x180,0,01}".
    QString text = frame.toString();
    for (const SvcVideoFrameLayer &layer : frame.layers())
        text += QStringLiteral(" {%1x%2,%3,%4}")
                    .arg(layer.size().width())
                    .arg(layer.size().height())
                    .arg(layer.layerValue())
                    .arg(QString::fromLatin1(layer.encodedData().toHex()));
    return text;
}

QString describe(const CorvanVideoFrame &frame)
{
    return frame.toString() + QLatin1Char(' ') + QString::fromLatin1(frame.encodedData().toHex()) + QLatin1Char(' ')
           + QString::fromLatin1(frame.auxiliaryData().toHex());
}

// Sizes, values and data lengths differ from layer to layer, so swapped or repeated layers change
// the bytes. Their order here is the order on the wire.
const QList<SvcVideoFrameLayer> threeLayers{SvcVideoFrameLayer(QSize(320, 180), 0, hex("01")),
                                            SvcVideoFrameLayer(QSize(640, 360), 1, hex("0202")),
                                            SvcVideoFrameLayer(QSize(1280, 720), 2, hex("030303"))};

QByteArray layerItems(int index)
{
    const SvcVideoFrameLayer &layer = threeLayers.at(index);
    return ib::size(layer.size().width(), layer.size().height()) + ib::int32(layer.layerValue())
           + ib::byteArray(layer.encodedData());
}

// Header items, then the given layers' items, then the full picture's size.
QByteArray svcRecord(qint32 count, int layersPresent)
{
    // The count is independent of the layers really appended, so a test can make the two disagree;
    // svcRecord(3, 3) is the consistent record.
    QByteArray bytes = ib::int32(77) + ib::boolean(true) + ib::int32(count);
    for (int i = 0; i < layersPresent; ++i)
        bytes += layerItems(i);
    return bytes + ib::size(1920, 1080);
}

// Shares no timestamp or picture size with a frame that the tests expect from a successful read.
const SvcVideoFrame svcBefore(-1, false, {}, QSize(1, 1));

CorvanVideoFrame h265Frame()
{
    return CorvanVideoFrame(VideoCodingFormat::H265, hex("abcd"), 1, true, 40, -3, -5, QSize(0, 0), QByteArray());
}

// Nine items. The format value is byte 1 and the key-frame flag's type byte is byte 14, and tests
// below overwrite both. FD and FB followed by seven FF bytes are -3 and -5 as little-endian 64-bit
// numbers.
const QByteArray h265Record = hex("02 02  18 02000000 ABCD  06 01000000  01 01  08 2800000000000000"
                                  "08 FDFFFFFFFFFFFFFF  08 FBFFFFFFFFFFFFFF  1E 00000000 00000000  18 00000000");

const CorvanVideoFrame frameBefore(VideoCodingFormat::VP9, "x", 9, false, 9, 9, 9, QSize(9, 9), "y");

} // namespace

class VideoFrameSerializersTest : public QObject
{
    Q_OBJECT

private slots:
    void writes_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        // Layers are not wrapped in blobs of their own: 3 header items, 3 items for each of 3
        // layers and the picture size make 13. The width 320 is 0x140, written 40010000.
        QTest::newRow("scalable: three layers inline, 13 items")
            << SvcVideoFrameSerializer::toByteArray(SvcVideoFrame(77, true, threeLayers, QSize(1920, 1080)))
            << hex("06 4D000000  01 01  06 03000000"
                   "1E 40010000 B4000000  06 00000000  18 01000000 01"
                   "1E 80020000 68010000  06 01000000  18 02000000 0202"
                   "1E 00050000 D0020000  06 02000000  18 03000000 030303"
                   "1E 80070000 38040000");
        // With count 0 the picture size follows the header directly: 3 + 1 items.
        QTest::newRow("scalable: no layers, 4 items")
            << SvcVideoFrameSerializer::toByteArray(SvcVideoFrame(77, true, {}, QSize(1920, 1080)))
            << svcRecord(0, 0);
        QTest::newRow("scalable: null") << SvcVideoFrameSerializer::toByteArray(SvcVideoFrame()) << QByteArray();
        QTest::newRow("single stream: negative timestamps, zero time base, no auxiliary data")
            << VideoFrameSerializer::toByteArray(h265Frame()) << h265Record;
        QTest::newRow("single stream: null") << VideoFrameSerializer::toByteArray(CorvanVideoFrame()) << QByteArray();
    }

    void writes()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    // Neither reader logs: the message that carries the frame reports it.
    void readsScalableFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three layers") << svcRecord(3, 3) << true
                                      << describe(SvcVideoFrame(77, true, threeLayers, QSize(1920, 1080)));
        QTest::newRow("empty bytes are the null frame") << QByteArray() << true << describe(SvcVideoFrame());
        // Two layers use up items 3 to 8, counted from 0, so item 9, the third layer's 1280x720,
        // is taken as the picture size. The rest is ignored, including the real 1920x1080.
        QTest::newRow("count 2 over three layers: the third layer's size is the picture's")
            << svcRecord(2, 3) << true
            << describe(SvcVideoFrame(77, true, threeLayers.mid(0, 2), QSize(1280, 720)));
        // The third layer would take the picture size as its own size and then finds no layer
        // value, so the read fails.
        QTest::newRow("count 3 over two layers") << svcRecord(3, 2) << false << describe(svcBefore);
        // Three items per layer times this count does not fit into 32 bits, so the row also guards
        // against arithmetic on an unchecked count.
        QTest::newRow("count far beyond the items") << svcRecord(2147483647, 3) << false << describe(svcBefore);
        // A count below zero acts like 0, and the picture size is read right after the header.
        QTest::newRow("negative count: no layers read") << svcRecord(-5, 0) << true
                                                        << describe(SvcVideoFrame(77, true, {}, QSize(1920, 1080)));
        // A size item is 1 type byte and two 4-byte numbers, so cutting 9 bytes removes exactly
        // the picture size.
        QTest::newRow("picture size missing") << svcRecord(3, 3).chopped(9) << false << describe(svcBefore);
        // A size item's type byte followed by too few bytes for its two numbers.
        QTest::newRow("not a list") << hex("1E 00") << false << describe(svcBefore);
    }

    void readsScalableFrame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        SvcVideoFrame read = svcBefore;
        LogCapture capture;
        QCOMPARE(SvcVideoFrameSerializer::fromByteArray(bytes, &read), ok);
        // No row of this test, refused or not, may log a line.
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(describe(read), expected);
    }

    void readsFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("frame") << h265Record << true << describe(h265Frame()) << QStringList();
        QTest::newRow("empty bytes are the null frame") << QByteArray() << true << describe(CorvanVideoFrame())
                                                        << QStringList();
        QTest::newRow("tenth item ignored") << h265Record + ib::int8(0) << true << describe(h265Frame())
                                            << QStringList();
        // Byte 1 is the format's value; its type byte before it stays intact, so the read succeeds
        // with a fallback and one log line.
        QByteArray format9 = h265Record;
        format9[1] = 9;
        QTest::newRow("unknown coding format falls back to Undefined")
            << format9 << true
            << describe(CorvanVideoFrame(VideoCodingFormat::Undefined, hex("abcd"), 1, true, 40, -3, -5, QSize(0, 0),
                                         QByteArray()))
            << QStringList{"critical Unexpected intValue: 9"};
        // Byte 14 changes from 01, boolean, to 02, Int8. The flag's value stays 1, and the type
        // mismatch refuses the frame without a log line.
        QByteArray keyFrameAsInt8 = h265Record;
        keyFrameAsInt8[14] = 0x02;
        QTest::newRow("key-frame flag as Int8") << keyFrameAsInt8 << false << describe(frameBefore) << QStringList();
        // The empty auxiliary data still takes 5 bytes, and leaving the item out is an error even
        // though it would hold nothing.
        QTest::newRow("auxiliary data missing") << h265Record.chopped(5) << false << describe(frameBefore)
                                                << QStringList();
    }

    void readsFrame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // A fresh copy per row, so one row's result cannot affect the next.
        CorvanVideoFrame read = frameBefore;
        LogCapture capture;
        QCOMPARE(VideoFrameSerializer::fromByteArray(bytes, &read), ok);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(describe(read), expected);
    }
};

QTEST_GUILESS_MAIN(VideoFrameSerializersTest)
#include "VideoFrameSerializersTest.moc"
