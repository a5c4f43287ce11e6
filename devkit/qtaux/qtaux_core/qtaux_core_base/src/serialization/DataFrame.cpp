/*
 * Writes frames and hands the cutting of received bytes to DataFrameReader. Both forms of
 * toByteArray use the same header writer.
 */
#include "DataFrame.h"

#include "DataFrameChecksum.h"
#include "DataFrameReader.h"

#include <QtEndian>

#include <cstring>

// Null is not the same as empty: a frame with an empty payload is written as a bare 16-byte
// header.
DataFrame::DataFrame()
    : m_isNull(true)
{
}

DataFrame::DataFrame(QByteArray payload)
    : m_isNull(false)
    , m_payload(std::move(payload))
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

namespace {

void writeDataFrameHeader(char *header, QByteArrayView payload)
{
    Q_ASSERT(payload.size() <= std::numeric_limits<qint32>::max());
    // The fields fill HeaderSize exactly: 8 bytes of signature, 4 of length and 4 of checksum.
    std::memcpy(header, DataFrameReader::Signature, DataFrameReader::SignatureSize);
    qToLittleEndian<qint32>(qint32(payload.size()), header + DataFrameReader::SignatureSize);
    qToLittleEndian<qint32>(DataFrame::checksum(payload), header + DataFrameReader::SignatureSize + 4);
}

} // namespace

QByteArray DataFrame::toByteArray() const &
{
    QByteArray bytes(HeaderSize + m_payload.size(), Qt::Uninitialized);
    writeDataFrameHeader(bytes.data(), m_payload);
    if (!m_payload.isEmpty())
        std::memcpy(bytes.data() + HeaderSize, m_payload.constData(), size_t(m_payload.size()));
    return bytes;
}

QByteArray DataFrame::toByteArray() &&
{
    char header[HeaderSize];
    // The header needs the payload's size and checksum, so it is written before the payload is
    // moved out.
    writeDataFrameHeader(header, m_payload);
    QByteArray bytes = std::move(m_payload);
    bytes.prepend(header, HeaderSize);
    return bytes;
}

DataFrame DataFrame::readFrom(QByteArray *buffer, qint32 maxDataLength)
{
    // The reader's destructor removes the consumed bytes from *buffer when this function returns.
    DataFrameReader reader(buffer, maxDataLength);
    return reader.readOne();
}

qint32 DataFrame::checksum(QByteArrayView bytes)
{
    return data_frame_impl::DataFrameChecksum::compute(bytes.data(), bytes.size());
}
