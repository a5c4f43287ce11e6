#include "UploadedFile.h"

#include "MultipartParts.h"

#include "HttpMultipartFormDataPart.h"

namespace http_request_processor_impl {

UploadedFile::UploadedFile(const QString &fileName, const QByteArray &fileChecksum,
                           const QSharedPointer<QIODevice> &file)
    : m_isNull(false)
    , m_fileName(fileName)
    , m_fileChecksum(fileChecksum)
    , m_file(file)
{
}

UploadedFile UploadedFile::fromPart(const HttpMultipartFormDataPart &part)
{
    return UploadedFile(partFileName(part), QByteArray::fromHex(partChecksumHex(part)), part.body());
}

} // namespace http_request_processor_impl
