#pragma once

#include <QByteArray>
#include <QByteArrayView>

// One frame of the binary protocols on TCP: the signature "DIDERAZ:", the
// payload length and the payload checksum (both signed 32-bit little-endian),
// then the payload.
class DataFrame
{
public:
    static constexpr qint32 HeaderSize = 16;
    // The largest payload both protocols accept.
    static constexpr qint32 DefaultMaxDataLength = 8388608;

    DataFrame(); // null
    explicit DataFrame(QByteArray payload);

    bool isNull() const;
    QByteArray payload() const;
    QByteArray toByteArray() const &;
    // The header goes in front of the payload's own bytes where they have
    // room for it (ArgList::Headroom): the payload is not copied again.
    QByteArray toByteArray() &&;

    // Takes the next frame off the front of *buffer. Null when no complete
    // frame is there yet or when the frame was dropped for a wrong checksum;
    // the caller calls again as long as the buffer got shorter. Garbage before
    // a signature and false headers are dropped with a log line; a buffer
    // without a signature keeps only its last 7 bytes, which may be the start
    // of one. To cut all frames of one read, DataFrameReader avoids moving
    // the rest of the buffer after each frame.
    static DataFrame readFrom(QByteArray *buffer, qint32 maxDataLength);

    static qint32 checksum(QByteArrayView bytes);

private:
    bool m_isNull;
    QByteArray m_payload;
};
