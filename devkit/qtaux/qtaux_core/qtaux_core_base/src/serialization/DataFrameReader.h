#pragma once

#include "DataFrame.h"

#include <QByteArray>

// Cuts the frames of a receive buffer in one pass: it reads at a position
// and removes the consumed bytes from the buffer once, when compacted or
// destroyed, so a buffer of many small frames costs linear time. While it
// is open the buffer may only grow at its end.
//
//     DataFrameReader reader(&m_inBuffer, DataFrame::DefaultMaxDataLength);
//     for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
//         handle(frame.payload());
class DataFrameReader
{
public:
    static constexpr char Signature[] = "DIDERAZ:";
    static constexpr qsizetype SignatureSize = sizeof(Signature) - 1;

    DataFrameReader(QByteArray *buffer, qint32 maxDataLength);
    ~DataFrameReader();
    Q_DISABLE_COPY_MOVE(DataFrameReader)

    // The next frame with a matching checksum; frames dropped on the way are
    // logged and skipped. Null when no complete frame is left.
    DataFrame next();

    // Removes the bytes read so far from the buffer.
    void compact();

private:
    friend class DataFrame;

    // One step of DataFrame::readFrom: the next frame, or null when none is
    // complete or the one read had a wrong checksum.
    DataFrame readOne();

    QByteArray *m_buffer;
    qint32 m_maxDataLength;
    qsizetype m_pos = 0;
};
