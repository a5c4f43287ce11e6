/*
 * Stores the chunks of one attachment in a single file and reads them back through the same QFile
 * handle. A write makes the handle writable, brings the end of the file to the chunk's offset,
 * checks the declared size, then writes and feeds the bytes that were accepted into a running
 * SHA-1. The append routine calls again with the rest after a partial write, and asks for the
 * digest once its offset reaches the declared size. An empty digest sends the checksum calculator
 * to the file itself.
 */
#include "AttachmentFile.h"

#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"
#include "FileUtil.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>

namespace attachment_file_storage_impl {

AttachmentFile::AttachmentFile(qint64 attachmentId, CorvanServer *server)
    : m_attachmentId(attachmentId)
    , m_server(server)
{
    m_file.setFileName(
        AttachmentFileStorageImpl::composeFilePath(attachmentId, server->settings().attachmentsDirPath()));
}

AppendAttachmentChunkError AttachmentFile::openForWriting()
{
    if (m_file.isOpen()) {
        // ReadWrite includes the WriteOnly bit, so a handle opened here passes and is reused. One
        // opened by a read fails the test and is closed first, because QFile cannot change its
        // mode while open.
        if (m_file.openMode().testFlag(QIODevice::WriteOnly))
            return AppendAttachmentChunkError::NoError;
        m_file.close();
    }
    const QString dirPath = QFileInfo(m_file.fileName()).absolutePath();
    if (!AttachmentFileStorageImpl::ensureDirectoryExists(dirPath)) {
        qCritical() << "Cannot create directory:" << dirPath;
        return AppendAttachmentChunkError::FileWriteError;
    }
    // ReadWrite creates a missing file but keeps the bytes of an existing one, which a resumed
    // upload builds on. WriteOnly alone would truncate it.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        qCritical() << "Cannot open the file for read/write:" << m_file.fileName() << ";" << m_file.errorString();
        return AppendAttachmentChunkError::FileWriteError;
    }
    return AppendAttachmentChunkError::NoError;
}

AppendAttachmentChunkError AttachmentFile::writeAttachmentChunk(qint64 chunkOffset, const QByteArray &chunkData,
                                                                qint64 attachmentFileSizeReportedByClient,
                                                                qint64 *actuallyWritten)
{
    *actuallyWritten = 0;
    if (const AppendAttachmentChunkError error = openForWriting(); error != AppendAttachmentChunkError::NoError)
        return error;

    if (chunkOffset < 0) {
        qCritical() << "Negative chunk offset:" << m_file.fileName() << "; chunkOffset:" << chunkOffset;
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    }
    // With 300 bytes on disk, a chunk at 200 cuts the file to 200 and replaces the tail, one at
    // 300 simply appends, and one at 400 is refused because it would leave a gap.
    if (chunkOffset < m_file.size()) {
        if (!m_file.resize(chunkOffset)) {
            qCritical() << "Cannot resize file:" << m_file.fileName() << ";" << m_file.errorString()
                        << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
            return AppendAttachmentChunkError::FileWriteError;
        }
    } else if (chunkOffset > m_file.size()) {
        qCritical() << "Chunk offset is greater than file size:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    }
    if (chunkOffset != m_file.size()) {
        qCritical() << "Chunk offset differs from file size:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset << "; m_file.size():" << m_file.size();
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    }
    // The file now ends at chunkOffset, so the sum is where this chunk would end. For a declared
    // size of 1000 and an offset of 900, 100 bytes pass and 101 are refused before any is written.
    if (attachmentFileSizeReportedByClient < m_file.size() + chunkData.size()) {
        qCritical() << "chunkData too long:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; attachmentFileSizeReportedByClient:" << attachmentFileSizeReportedByClient
                    << "; m_file.size():" << m_file.size() << "; chunkData.length():" << chunkData.size();
        return AppendAttachmentChunkError::ChunkDataTooLongError;
    }
    // Reads share this handle and move its position, so the write cannot rely on where the last
    // one stopped.
    if (!m_file.seek(chunkOffset)) {
        qCritical() << "Cannot seek the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset;
        return AppendAttachmentChunkError::FileWriteError;
    }
    if (m_file.pos() != chunkOffset) {
        qCritical() << "m_file.pos() != chunkOffset:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; m_file.pos():" << m_file.pos() << "; chunkOffset:" << chunkOffset;
        return AppendAttachmentChunkError::FileWriteError;
    }
    const qint64 written = m_file.write(chunkData);
    if (written < 0) {
        qCritical() << m_file.fileName() << ";" << m_file.errorString();
        return AppendAttachmentChunkError::FileWriteError;
    }
    *actuallyWritten = written;
    // Hashes what was written, not the whole chunk: if 600 of 1000 bytes at offset 0 go out, the
    // hash ends at 600, just where the retry continues.
    hashWritten(chunkOffset, chunkData.constData(), written);
    m_flushes.written(int(m_file.handle()), written);
    if (!m_file.flush()) {
        qCritical() << "m_file.flush() failed:" << m_file.fileName() << ";" << m_file.errorString();
        return AppendAttachmentChunkError::FileWriteError;
    }
    return AppendAttachmentChunkError::NoError;
}

void AttachmentFile::hashWritten(qint64 offset, const char *bytes, qint64 count)
{
    // A file started anew starts the hash anew; a chunk anywhere else than
    // where the hash ends (a resumed upload) leaves the hash to the file.
    if (offset == 0)
        m_hashedBytes = m_hash && EVP_DigestInit_ex(m_hash.get(), EVP_sha1(), nullptr) == 1 ? 0 : -1;
    // Once at -1 the count stays there until a chunk at offset 0 restarts the hash. Going back to
    // 500 after 800 hashed bytes also ends here, since a digest cannot be rewound.
    if (m_hashedBytes < 0 || offset != m_hashedBytes)
        m_hashedBytes = -1;
    else if (EVP_DigestUpdate(m_hash.get(), bytes, size_t(count)) == 1)
        m_hashedBytes += count;
    else
        m_hashedBytes = -1;
}

QByteArray AttachmentFile::sha1Of(qint64 size) const
{
    // The match with a positive size also proves that m_hash exists, as the count rises above zero
    // only after a successful update.
    if (m_hashedBytes != size || size <= 0)
        return QByteArray();
    // A copy finishes: later chunks may still follow.
    const std::unique_ptr<EVP_MD_CTX, HashFree> copy(EVP_MD_CTX_new());
    QByteArray sha1(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_hash.get()) != 1
        || EVP_DigestFinal_ex(copy.get(), reinterpret_cast<unsigned char *>(sha1.data()), &length) != 1)
        return QByteArray();
    // The buffer has room for the largest digest; SHA-1 fills 20 bytes, and the rest is
    // uninitialised.
    sha1.truncate(length);
    return sha1;
}

bool AttachmentFile::readAttachmentChunk(qint64 chunkOffset, int chunkLength, QByteArray *out)
{
    QString openError;
    // A handle already open for writing serves reads as it is, so a read does not disturb the
    // upload's mode.
    if (!m_file.isOpen() && !FileUtil::openRegularFile(&m_file, QIODevice::Unbuffered, &openError)) {
        qCritical() << "Cannot open the file for reading:" << m_file.fileName() << ";" << openError;
        return false;
    }
    if (chunkLength < 0) {
        qCritical() << "Negative chunk length:" << m_file.fileName() << "; chunkLength:" << chunkLength;
        return false;
    }
    if (!m_file.seek(chunkOffset)) {
        qCritical() << "Cannot seek the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkOffset:" << chunkOffset;
        return false;
    }
    if (m_file.pos() != chunkOffset) {
        qCritical() << "m_file.pos() != chunkOffset:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; m_file.pos():" << m_file.pos() << "; chunkOffset:" << chunkOffset;
        return false;
    }
    // Only what the file holds is reserved, whatever length was asked for.
    const qint64 left = qMax<qint64>(0, m_file.size() - chunkOffset);
    // In a file of 10000000 bytes, asking for 5000000 at offset 9000000 gives 1000000, and asking
    // for all of it at 0 gives 8323072. At or past the end the length is 0, the read is skipped
    // and the call succeeds with no bytes.
    const qint64 length = std::min({qint64(chunkLength), left, qint64(MaxReadChunkLength)});
    QByteArray bytes(length, Qt::Uninitialized);
    const qint64 read = length > 0 ? m_file.read(bytes.data(), length) : 0;
    if (read < 0) {
        qCritical() << "Cannot read from the file:" << m_file.fileName() << ";" << m_file.errorString()
                    << "; chunkLength:" << chunkLength << "; chunkOffset:" << chunkOffset;
        return false;
    }
    // A read may return less than requested; the uninitialised tail must not reach the caller.
    bytes.truncate(read);
    *out = bytes;
    return true;
}

} // namespace attachment_file_storage_impl
