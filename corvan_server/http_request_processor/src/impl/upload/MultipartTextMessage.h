#pragma once

#include "UploadedFile.h"

#include <QList>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl {

class JsonResponse;

// A message text from the JSON part of a multipart upload, with the files
// of its other parts.
class MultipartTextMessage
{
public:
    MultipartTextMessage() = default;
    MultipartTextMessage(const QString &text, const QList<UploadedFile> &uploadedFiles);

    // Null, with *response set to the failure, when the body is refused.
    static MultipartTextMessage fromRequest(const HttpRequest &request, JsonResponse *response);

    bool isNull() const { return m_isNull; }
    const QString &text() const { return m_text; }
    const QList<UploadedFile> &uploadedFiles() const { return m_uploadedFiles; }

private:
    bool m_isNull = true;
    QString m_text;
    QList<UploadedFile> m_uploadedFiles;
};

} // namespace http_request_processor_impl
