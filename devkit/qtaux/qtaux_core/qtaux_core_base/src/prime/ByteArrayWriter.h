#pragma once

#include <QByteArray>

// Appends raw little-endian integers without tags; the layout is the caller's.
class ByteArrayWriter
{
public:
    void appendInt8(qint8 value);
    void appendInt16(qint16 value);
    void appendInt64(qint64 value);

    const QByteArray &data() const;

private:
    template<typename T>
    void append(T value);

    QByteArray m_data;
};
