/*
 * Turns the stored, deflated or bzip2 data of one ZIP entry back into its content and checks it
 * against the declared size and CRC. The constructor starts the decoder for the entry's method;
 * read() then drives the work: fillInput() loads the next chunk from the archive, decode() moves
 * bytes from it into the caller's buffer, and read() adds them to the running CRC. Once the
 * declared size is out, finish() makes sure that the stream ends there and the CRC matches.
 * Positions, remaining counts and decoder state carry over between calls, so an entry is read
 * once, front to back.
 */
#include "ZipEntryStream.h"

#include "ZipCentralDirectory.h"
#include "ZipError.h"

#include <cstring>

namespace zip_kit_impl {

namespace {

constexpr quint16 ZipStoredMethod = 0;
constexpr quint16 ZipDeflateMethod = 8;
constexpr quint16 ZipBzip2Method = 12;
constexpr qint64 ZipInputChunkSize = 65536;
// zlib and libbz2 count in unsigned int.
constexpr qint64 ZipMaxDecodeStep = qint64(1) << 30;

} // namespace

ZipEntryStream::ZipEntryStream(ZipStorageFile *file, const ZipEntryRecord &entry, qint64 dataOffset)
    : m_file(file)
    , m_entry(entry)
    , m_inputOffset(dataOffset)
    , m_inputRemaining(entry.compressedSize)
    , m_outputRemaining(entry.uncompressedSize)
{
    switch (entry.method) {
    case ZipStoredMethod:
        // Nothing is decoded for a stored entry, so its input must last exactly as long as its
        // output; finish() relies on this and looks only at the CRC.
        if (entry.compressedSize != entry.uncompressedSize)
            throw ZipError(QStringLiteral("Stored entry \"%1\" has two sizes").arg(name()));
        break;
    case ZipDeflateMethod:
        // The negative window size selects raw deflate: ZIP entries carry no zlib header or
        // checksum, so the CRC is compared in finish() instead.
        if (inflateInit2(&m_zlib, -MAX_WBITS) != Z_OK)
            throw ZipError(QStringLiteral("Cannot start inflating \"%1\"").arg(name()));
        m_hasZlib = true;
        break;
    case ZipBzip2Method:
        if (BZ2_bzDecompressInit(&m_bzip2, 0, 0) != BZ_OK)
            throw ZipError(QStringLiteral("Cannot start decompressing \"%1\"").arg(name()));
        m_hasBzip2 = true;
        break;
    default:
        throw ZipError(QStringLiteral("Entry \"%1\" uses the unknown method %2").arg(name()).arg(entry.method));
    }
}

ZipEntryStream::~ZipEntryStream()
{
    if (m_hasZlib)
        inflateEnd(&m_zlib);
    if (m_hasBzip2)
        BZ2_bzDecompressEnd(&m_bzip2);
}

bool ZipEntryStream::isMethodSupported(quint16 method)
{
    return method == ZipStoredMethod || method == ZipDeflateMethod || method == ZipBzip2Method;
}

qint64 ZipEntryStream::read(char *buffer, qint64 count)
{
    if (m_isFinished)
        return 0;
    // Reached first by an entry declared empty: its compressed stream must still end without
    // giving a byte.
    if (m_outputRemaining == 0) {
        finish(false);
        return 0;
    }
    count = std::min(count, m_outputRemaining);
    qint64 produced = 0;
    bool isEnd = false;
    while (produced < count && !isEnd) {
        if (m_inputPos == m_input.size())
            fillInput();
        produced += decode(buffer + produced, std::min(count - produced, ZipMaxDecodeStep), &isEnd);
    }
    // The z_size_t variant of crc32 takes the whole count at once, even where the loop needed
    // several decode steps.
    m_crc32 = crc32_z(m_crc32, reinterpret_cast<const Bytef *>(buffer), z_size_t(produced));
    m_outputRemaining -= produced;
    if (isEnd && m_outputRemaining > 0)
        throw ZipError(QStringLiteral("Entry \"%1\" is shorter than its declared size").arg(name()));
    if (m_outputRemaining == 0)
        finish(isEnd);
    return produced;
}

void ZipEntryStream::fillInput()
{
    if (m_inputRemaining == 0)
        throw ZipError(QStringLiteral("The data of entry \"%1\" ends before its stream does").arg(name()));
    // 150000 compressed bytes come in as 65536, 65536 and 18928.
    const qint64 count = std::min(m_inputRemaining, ZipInputChunkSize);
    m_input = ZipCentralDirectory::readAt(m_file, m_inputOffset, count);
    m_inputOffset += count;
    m_inputRemaining -= count;
    m_inputPos = 0;
}

qint64 ZipEntryStream::decode(char *buffer, qint64 count, bool *isEnd)
{
    const qint64 inputBefore = m_inputPos;
    const qint64 available = m_input.size() - m_inputPos;
    qint64 produced = 0;
    if (m_hasZlib) {
        // The pointers are set anew on each call, since m_input may have been replaced and the
        // caller's buffer has moved on.
        m_zlib.next_in = reinterpret_cast<Bytef *>(m_input.data() + m_inputPos);
        m_zlib.avail_in = uInt(available);
        m_zlib.next_out = reinterpret_cast<Bytef *>(buffer);
        m_zlib.avail_out = uInt(count);
        const int result = inflate(&m_zlib, Z_NO_FLUSH);
        m_inputPos = m_input.size() - m_zlib.avail_in;
        produced = count - m_zlib.avail_out;
        // Z_BUF_ERROR only says that no progress was possible; the check at the end decides
        // whether that is damage.
        if (result == Z_STREAM_END)
            *isEnd = true;
        else if (result != Z_OK && result != Z_BUF_ERROR)
            throw ZipError(QStringLiteral("Entry \"%1\" is damaged: %2")
                               .arg(name(), QString::fromLatin1(m_zlib.msg ? m_zlib.msg : "inflate failed")));
    } else if (m_hasBzip2) {
        m_bzip2.next_in = m_input.data() + m_inputPos;
        m_bzip2.avail_in = uint(available);
        m_bzip2.next_out = buffer;
        m_bzip2.avail_out = uint(count);
        const int result = BZ2_bzDecompress(&m_bzip2);
        m_inputPos = m_input.size() - m_bzip2.avail_in;
        produced = count - m_bzip2.avail_out;
        if (result == BZ_STREAM_END)
            *isEnd = true;
        else if (result != BZ_OK)
            throw ZipError(QStringLiteral("Entry \"%1\" is damaged: bzip2 error %2").arg(name()).arg(result));
    } else {
        produced = std::min(count, available);
        std::memcpy(buffer, m_input.constData() + m_inputPos, size_t(produced));
        m_inputPos += produced;
    }
    // Input left and room left but nothing moved: the stream is stuck.
    if (!*isEnd && produced == 0 && m_inputPos == inputBefore)
        throw ZipError(QStringLiteral("Entry \"%1\" is damaged").arg(name()));
    return produced;
}

void ZipEntryStream::finish(bool isEnd)
{
    if (m_entry.method != ZipStoredMethod) {
        char extra;
        // One spare byte of room: any byte decoded here exceeds the declared size. Input may be
        // used up without output, as by a trailer, so the loop runs until the decoder reports the
        // end.
        while (!isEnd) {
            if (m_inputPos == m_input.size())
                fillInput();
            if (decode(&extra, 1, &isEnd) > 0)
                throw ZipError(QStringLiteral("Entry \"%1\" is larger than its declared size").arg(name()));
        }
    }
    if (m_crc32 != m_entry.crc32)
        throw ZipError(QStringLiteral("Entry \"%1\" fails its CRC check").arg(name()));
    // Set last, so a read that throws never marks the entry as complete.
    m_isFinished = true;
}

QString ZipEntryStream::name() const
{
    return QString::fromUtf8(m_entry.name);
}

} // namespace zip_kit_impl
