#include "CompressedArgs.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace client_server_protocol_impl {

namespace {

constexpr qsizetype CompressedArgsLengthSize = 4;
constexpr qint64 CompressedArgsFirstBuffer = 64 * 1024;

class CompressedArgsInflater
{
public:
    CompressedArgsInflater() { m_ok = inflateInit(&m_stream) == Z_OK; }
    ~CompressedArgsInflater()
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    CompressedArgsInflater(const CompressedArgsInflater &) = delete;
    CompressedArgsInflater &operator=(const CompressedArgsInflater &) = delete;

    bool run(const char *input, qsizetype inputSize, qint64 expectedSize, QByteArray *output)
    {
        if (!m_ok)
            return false;
        // One byte beyond the announced length shows a stream that is longer.
        const qint64 limit = expectedSize + 1;
        QByteArray buffer(qsizetype(std::min(limit, std::max(CompressedArgsFirstBuffer, qint64(inputSize) * 4))),
                          Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
        m_stream.avail_in = uInt(inputSize);
        qint64 produced = 0;
        for (;;) {
            if (produced == buffer.size()) {
                if (buffer.size() == limit)
                    return false;
                buffer.resize(qsizetype(std::min(limit, qint64(buffer.size()) * 2)));
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer.data() + produced);
            m_stream.avail_out = uInt(buffer.size() - produced);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            produced = buffer.size() - qint64(m_stream.avail_out);
            if (result == Z_STREAM_END)
                break;
            // Z_BUF_ERROR with room left means the input ended mid-stream.
            if (result != Z_OK && !(result == Z_BUF_ERROR && m_stream.avail_out == 0))
                return false;
        }
        if (produced != expectedSize || m_stream.avail_in != 0)
            return false;
        buffer.truncate(qsizetype(produced));
        *output = buffer;
        return true;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

QByteArray CompressedArgs::compress(const QByteArray &args)
{
    return qCompress(args, -1);
}

bool CompressedArgs::uncompress(const QByteArray &compressed, QByteArray *args)
{
    if (compressed.size() < CompressedArgsLengthSize)
        return false;
    const qint64 expectedSize = qFromBigEndian<quint32>(compressed.constData());
    if (expectedSize > MaxUncompressedSize)
        return false;
    // qCompress writes the length alone for empty input.
    if (expectedSize == 0 && compressed.size() == CompressedArgsLengthSize) {
        *args = QByteArray();
        return true;
    }
    // zlib counts in 32 bits; a larger input cannot be a valid payload anyway.
    if (compressed.size() - CompressedArgsLengthSize > qsizetype(std::numeric_limits<uInt>::max()))
        return false;
    CompressedArgsInflater inflater;
    return inflater.run(compressed.constData() + CompressedArgsLengthSize,
                        compressed.size() - CompressedArgsLengthSize, expectedSize, args);
}

} // namespace client_server_protocol_impl
