#include "DataFrameReader.h"

#include <QDebug>
#include <QtEndian>

#include <string_view>

DataFrameReader::DataFrameReader(QByteArray *buffer, qint32 maxDataLength)
    : m_buffer(buffer)
    , m_maxDataLength(maxDataLength)
{
}

DataFrameReader::~DataFrameReader()
{
    compact();
}

DataFrame DataFrameReader::next()
{
    for (;;) {
        const qsizetype before = m_pos;
        DataFrame frame = readOne();
        // A null frame that consumed bytes was dropped; the rest may hold more.
        if (!frame.isNull() || m_pos == before)
            return frame;
    }
}

void DataFrameReader::compact()
{
    if (m_pos > 0) {
        m_buffer->remove(0, qMin(m_pos, m_buffer->size()));
        m_pos = 0;
    }
}

DataFrame DataFrameReader::readOne()
{
    for (;;) {
        const qsizetype size = m_buffer->size();
        m_pos = qMin(m_pos, size);
        if (m_pos == size)
            return {};

        const char *data = m_buffer->constData();
        const std::string_view rest(data + m_pos, size_t(size - m_pos));
        const size_t found = rest.find(std::string_view(Signature, SignatureSize));
        if (found == std::string_view::npos) {
            // Only the last 7 bytes can be the start of a signature; keeping
            // more would let a peer grow the buffer without end.
            m_pos = qMax(m_pos, size - (SignatureSize - 1));
            return {};
        }
        if (found > 0) {
            qCritical() << "Data frame signature " << Signature << " found at index" << qsizetype(found)
                        << " while expected at zero index. All previous data will be ignored.";
            m_pos += qsizetype(found);
        }
        if (size - m_pos < DataFrame::HeaderSize)
            return {};

        const qint32 dataLength = qFromLittleEndian<qint32>(data + m_pos + SignatureSize);
        const qint32 expectedChecksum = qFromLittleEndian<qint32>(data + m_pos + SignatureSize + 4);
        // The caller's limit holds for every header of the call, also after
        // a false one.
        if (dataLength < 0 || dataLength > m_maxDataLength) {
            qCritical() << "Invalid dataLength: " << dataLength;
            m_pos += SignatureSize;
            continue;
        }
        if (size - m_pos - DataFrame::HeaderSize < dataLength)
            return {};

        QByteArray payload;
        if (m_pos == 0 && size == DataFrame::HeaderSize + dataLength) {
            // The buffer is this one frame, as a large frame's mostly is:
            // its bytes become the payload without a copy of megabytes.
            payload = std::move(*m_buffer);
            *m_buffer = QByteArray();
            payload.remove(0, DataFrame::HeaderSize);
        } else {
            payload = QByteArray(data + m_pos + DataFrame::HeaderSize, dataLength);
            m_pos += DataFrame::HeaderSize + dataLength;
        }
        const qint32 actualChecksum = DataFrame::checksum(payload);
        if (actualChecksum != expectedChecksum) {
            qCritical() << "Wrong checksum: " << actualChecksum << ", while" << expectedChecksum << "expected";
            return {};
        }
        return DataFrame(payload);
    }
}
