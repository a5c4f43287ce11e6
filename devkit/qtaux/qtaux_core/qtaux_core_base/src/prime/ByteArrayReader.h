#pragma once

#include <QByteArray>

// Forward cursor over raw little-endian integers without tags. The buffer is
// not copied and must outlive the reader.
class ByteArrayReader
{
public:
    explicit ByteArrayReader(const QByteArray &buffer);
    ByteArrayReader(QByteArray &&) = delete; // would point into a temporary

    qint64 bytesAvailable() const;

    // 0 and no move when the value does not fit into the rest of the buffer.
    quint16 readUInt16();
    qint64 readInt64();

    // false, with output and position unchanged, when too few bytes remain.
    bool tryReadInt16(qint16 *value);
    bool tryReadInt64(qint64 *value);

    QByteArray readAll();

private:
    template<typename T>
    bool tryRead(T *value);

    const QByteArray *m_buffer;
    qint64 m_pos = 0;
};
