// links: qtaux_core_base
// Random bytes in random chunks into the frame cutter, as a socket delivers
// them. The first byte picks the largest accepted payload, the next two seed
// the chunk sizes, the rest is the stream.
#include "DataFrame.h"
#include "DataFrameReader.h"
#include "FuzzSupport.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace {

void cutWithReader(QByteArray *buffer, qint32 maxDataLength, QList<QByteArray> *payloads)
{
    DataFrameReader reader(buffer, maxDataLength);
    for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
        payloads->append(frame.payload());
}

void cutWithReadFrom(QByteArray *buffer, qint32 maxDataLength, QList<QByteArray> *payloads)
{
    for (;;) {
        const qsizetype before = buffer->size();
        const DataFrame frame = DataFrame::readFrom(buffer, maxDataLength);
        if (!frame.isNull())
            payloads->append(frame.payload());
        else if (buffer->size() == before)
            return;
    }
}

void checkRest(const QByteArray &buffer, qint32 maxDataLength)
{
    // What stays is at most 7 bytes without a signature or one incomplete frame.
    check(buffer.size() <= 7 || buffer.startsWith(DataFrameReader::Signature));
    check(buffer.size() < DataFrame::HeaderSize + qsizetype(maxDataLength) || buffer.size() <= 7);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    if (size < 3)
        return 0;

    static const qint32 limits[] = {0, 1, 3, 16, 255, 4096, DataFrame::DefaultMaxDataLength};
    const qint32 maxDataLength = limits[data[0] % (sizeof(limits) / sizeof(limits[0]))];
    quint32 random = quint32(data[1]) << 8 | data[2] | 0x10000;
    const QByteArray stream(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    QByteArray readerBuffer;
    QByteArray readFromBuffer;
    QList<QByteArray> viaReader;
    QList<QByteArray> viaReadFrom;
    for (qsizetype pos = 0; pos < stream.size();) {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        const qsizetype chunk = (random & 0x100) ? 1 + random % 7 : 1 + random % 97;
        const QByteArray piece = stream.mid(pos, chunk);
        pos += piece.size();
        readerBuffer.append(piece);
        readFromBuffer.append(piece);
        cutWithReader(&readerBuffer, maxDataLength, &viaReader);
        cutWithReadFrom(&readFromBuffer, maxDataLength, &viaReadFrom);
        checkRest(readerBuffer, maxDataLength);
        check(readFromBuffer == readerBuffer);
    }

    // How the bytes were split must not change what comes out.
    QByteArray whole = stream;
    QList<QByteArray> atOnce;
    cutWithReader(&whole, maxDataLength, &atOnce);
    check(whole == readerBuffer);
    check(atOnce == viaReader);
    check(viaReadFrom == viaReader);

    for (const QByteArray &payload : viaReader) {
        check(payload.size() <= maxDataLength);
        QByteArray again = DataFrame(payload).toByteArray();
        check(again.size() == DataFrame::HeaderSize + payload.size());
        const DataFrame frame = DataFrame::readFrom(&again, maxDataLength);
        check(!frame.isNull() && frame.payload() == payload && again.isEmpty());
    }
    return 0;
}
