/*
 * Makes uploaded files out of multipart parts and marks copies of them for their last use. Copies
 * share one temporary file through the shared pointer, so the contents are not duplicated.
 */
#include "UploadedFile.h"

#include "MultipartParts.h"

#include "HttpMultipartFormDataPart.h"

namespace http_request_processor_impl {

UploadedFile::UploadedFile(const QString &fileName, const QByteArray &fileChecksum,
                           const QSharedPointer<QIODevice> &file, const QByteArray &receivedSha1)
    : m_isNull(false)
    , m_fileName(fileName)
    , m_fileChecksum(fileChecksum)
    , m_file(file)
    , m_receivedSha1(receivedSha1)
{
}

UploadedFile UploadedFile::fromPart(const HttpMultipartFormDataPart &part)
{
    // fromHex turns 40 digits into 20 raw bytes and an absent header into an empty checksum. It
    // skips characters that are not hex, so a malformed header has to be refused beforehand, as
    // uploadedFilesFromParts does.
    return UploadedFile(partFileName(part), QByteArray::fromHex(partChecksumHex(part)), part.body(),
                        part.bodySha1());
}

UploadedFile UploadedFile::forLastUse() const
{
    // Only the copy is marked. Both still refer to the same file, which may be gone for the other
    // copies once the marked one has been stored.
    UploadedFile file = *this;
    file.m_isLastUse = true;
    return file;
}

QList<UploadedFile> forLastUse(const QList<UploadedFile> &files)
{
    QList<UploadedFile> lastUses;
    lastUses.reserve(files.size());
    for (const UploadedFile &file : files)
        lastUses.append(file.forLastUse());
    return lastUses;
}

} // namespace http_request_processor_impl
