/*
 * Packs argument bytes as a 32-bit length followed by a zlib stream, and unpacks them under strict
 * limits. Packing reuses one deflater per thread and falls back to qCompress if that cannot be
 * used. Unpacking checks the announced length first, then runs a new inflater whose buffer grows
 * with the real output. Both helpers assign the result only on success.
 */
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
    // A copy would share zlib's internal state, and both destructors would then free it.
    CompressedArgsInflater(const CompressedArgsInflater &) = delete;
    CompressedArgsInflater &operator=(const CompressedArgsInflater &) = delete;

    bool run(const char *input, qsizetype inputSize, qint64 expectedSize, QByteArray *output)
    {
        if (!m_ok)
            return false;
        // One byte beyond the announced length shows a stream that is longer.
        const qint64 limit = expectedSize + 1;
        // Starts at four times the input, but at least 64 KiB and at most the limit. For 1000
        // input bytes announcing 200000, the buffer is 65536 bytes, then 131072, then 200001.
        QByteArray buffer(qsizetype(std::min(limit, std::max(CompressedArgsFirstBuffer, qint64(inputSize) * 4))),
                          Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
        m_stream.avail_in = uInt(inputSize);
        qint64 produced = 0;
        for (;;) {
            // A full buffer either grows or, at the limit, proves that the stream gives more than
            // was announced.
            if (produced == buffer.size()) {
                if (buffer.size() == limit)
                    return false;
                buffer.resize(qsizetype(std::min(limit, qint64(buffer.size()) * 2)));
            }
            // Set anew in each round, because resize may have moved the buffer.
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer.data() + produced);
            m_stream.avail_out = uInt(buffer.size() - produced);
            // A truncated stream can still return Z_OK while it makes progress. The next round
            // then makes none and gets Z_BUF_ERROR with room left, which ends the loop.
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            produced = buffer.size() - qint64(m_stream.avail_out);
            if (result == Z_STREAM_END)
                break;
            // Z_BUF_ERROR with room left means the input ended mid-stream.
            if (result != Z_OK && !(result == Z_BUF_ERROR && m_stream.avail_out == 0))
                return false;
        }
        // Catches a stream that ended short of the announced length, and bytes left over after its
        // end.
        if (produced != expectedSize || m_stream.avail_in != 0)
            return false;
        buffer.truncate(qsizetype(produced));
        *output = buffer;
        return true;
    }

private:
    // Zeroed before the constructor body runs, since inflateInit reads the allocator and input
    // fields.
    z_stream m_stream{};
    bool m_ok = false;
};

// Setting up a deflate stream costs far more than compressing a message
// (its ~270 KiB of tables are fresh pages every time), so each thread keeps
// one and resets it. Same level and parameters as qCompress: same bytes.
class CompressedArgsDeflater
{
public:
    CompressedArgsDeflater() { m_ok = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK; }
    ~CompressedArgsDeflater()
    {
        if (m_ok)
            deflateEnd(&m_stream);
    }
    CompressedArgsDeflater(const CompressedArgsDeflater &) = delete;
    CompressedArgsDeflater &operator=(const CompressedArgsDeflater &) = delete;

    bool run(const QByteArray &input, QByteArray *output)
    {
        // The previous run left the stream finished; the reset makes it usable again, keeps its
        // tables and sets total_out back to zero.
        if (!m_ok || deflateReset(&m_stream) != Z_OK)
            return false;
        // With deflateBound bytes of room, a single Z_FINISH call can complete the stream, so any
        // result but Z_STREAM_END is a failure.
        const uLong bound = deflateBound(&m_stream, uLong(input.size()));
        QByteArray result(CompressedArgsLengthSize + qsizetype(bound), Qt::Uninitialized);
        qToBigEndian(quint32(input.size()), result.data());
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(result.data() + CompressedArgsLengthSize);
        m_stream.avail_out = uInt(bound);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return false;
        // total_out counts the zlib bytes alone, so the length prefix is added.
        result.truncate(CompressedArgsLengthSize + qsizetype(m_stream.total_out));
        *output = result;
        return true;
    }

private:
    z_stream m_stream{};
    bool m_ok = false;
};

} // namespace

QByteArray CompressedArgs::compress(const QByteArray &args)
{
    // qCompress writes the length alone for empty input.
    if (args.isEmpty())
        return QByteArray(CompressedArgsLengthSize, '\0');
    // avail_in is a uInt, so larger input goes to qCompress, as does input on which the deflater
    // fails.
    if (args.size() <= qsizetype(std::numeric_limits<uInt>::max())) {
        thread_local CompressedArgsDeflater deflater;
        QByteArray compressed;
        if (deflater.run(args, &compressed))
            return compressed;
    }
    return qCompress(args, -1);
}

bool CompressedArgs::uncompress(const QByteArray &compressed, QByteArray *args)
{
    if (compressed.size() < CompressedArgsLengthSize)
        return false;
    // Read as unsigned into 64 bits, so a large length cannot turn negative and slip under the
    // limit check, which comes before any buffer is allocated.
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
