/*
 * Builds a byte array by appending integers through one template, which fixes the byte order
 * whatever the host's: the qint16 value 258 is stored as bytes 2, 1.
 */
#include "ByteArrayWriter.h"

#include <QtEndian>

template<typename T>
void ByteArrayWriter::append(T value)
{
    const T littleEndian = qToLittleEndian(value);
    m_data.append(reinterpret_cast<const char *>(&littleEndian), sizeof(T));
}

void ByteArrayWriter::appendInt8(qint8 value)
{
    append(value);
}

void ByteArrayWriter::appendInt16(qint16 value)
{
    append(value);
}

void ByteArrayWriter::appendInt64(qint64 value)
{
    append(value);
}

const QByteArray &ByteArrayWriter::data() const
{
    return m_data;
}
