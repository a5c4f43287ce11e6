#include "DataFrame.h"

#include "DataFrameChecksum.h"
#include "DataFrameReader.h"

#include <QtEndian>

DataFrame::DataFrame()
    : m_isNull(true)
{
}

DataFrame::DataFrame(const QByteArray &payload)
    : m_isNull(false)
    , m_payload(payload)
{
}

bool DataFrame::isNull() const
{
    return m_isNull;
}

QByteArray DataFrame::payload() const
{
    return m_payload;
}

QByteArray DataFrame::toByteArray() const
{
    Q_ASSERT(m_payload.size() <= std::numeric_limits<qint32>::max());
    QByteArray bytes;
    bytes.reserve(HeaderSize + m_payload.size());
    bytes.append(DataFrameReader::Signature, DataFrameReader::SignatureSize);
    char numbers[8];
    qToLittleEndian<qint32>(qint32(m_payload.size()), numbers);
    qToLittleEndian<qint32>(checksum(m_payload), numbers + 4);
    bytes.append(numbers, sizeof(numbers));
    bytes.append(m_payload);
    return bytes;
}

DataFrame DataFrame::readFrom(QByteArray *buffer, qint32 maxDataLength)
{
    DataFrameReader reader(buffer, maxDataLength);
    return reader.readOne();
}

qint32 DataFrame::checksum(QByteArrayView bytes)
{
    return data_frame_impl::DataFrameChecksum::compute(bytes.data(), bytes.size());
}
