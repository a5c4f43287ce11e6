/*
 * Reads little-endian integers from a borrowed byte array, with one bounds-checked template behind
 * the typed readers, which moves the position only on success.
 */
#include "ByteArrayReader.h"

#include <QtEndian>

ByteArrayReader::ByteArrayReader(const QByteArray &buffer)
    : m_buffer(&buffer)
{
}

qint64 ByteArrayReader::bytesAvailable() const
{
    return qMax<qint64>(0, m_buffer->size() - m_pos);
}

template<typename T>
bool ByteArrayReader::tryRead(T *value)
{
    // With 5 bytes left a 64-bit read fails and the position stays, so those bytes can still be
    // read as smaller values.
    if (bytesAvailable() < qint64(sizeof(T)))
        return false;
    *value = qFromLittleEndian<T>(m_buffer->constData() + m_pos);
    m_pos += sizeof(T);
    return true;
}

quint16 ByteArrayReader::readUInt16()
{
    quint16 value = 0;
    tryRead(&value);
    return value;
}

qint64 ByteArrayReader::readInt64()
{
    qint64 value = 0;
    tryRead(&value);
    return value;
}

bool ByteArrayReader::tryReadInt16(qint16 *value)
{
    return tryRead(value);
}

bool ByteArrayReader::tryReadInt64(qint64 *value)
{
    return tryRead(value);
}

QByteArray ByteArrayReader::readAll()
{
    const qint64 available = bytesAvailable();
    if (available == 0)
        return {};
    // The copy must be taken before the position moves to the end.
    QByteArray rest = m_buffer->mid(m_pos);
    m_pos = m_buffer->size();
    return rest;
}
