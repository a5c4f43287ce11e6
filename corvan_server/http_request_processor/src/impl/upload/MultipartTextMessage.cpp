/*
 * Builds a message from a multipart request in a fixed order: the JSON part is found, its text
 * read, and then the files gathered. The first step that fails sets the response and yields a null
 * message, so the files are not looked at when the text is refused.
 */
#include "MultipartTextMessage.h"

#include "JsonResponse.h"
#include "MultipartParts.h"

#include "HttpRequest.h"

namespace http_request_processor_impl {

MultipartTextMessage::MultipartTextMessage(const QString &text, const QList<UploadedFile> &uploadedFiles)
    : m_isNull(false)
    , m_text(text)
    , m_uploadedFiles(uploadedFiles)
{
}

MultipartTextMessage MultipartTextMessage::fromRequest(const HttpRequest &request, JsonResponse *response)
{
    const QList<HttpMultipartFormDataPart> parts = request.multipartFormData().parts();
    if (parts.isEmpty()) {
        *response = JsonResponse(QStringLiteral("Empty request body"));
        return MultipartTextMessage();
    }
    const std::optional<HttpMultipartFormDataPart> textPart = findTextMessagePart(parts);
    if (!textPart) {
        *response = JsonResponse(QStringLiteral("Message part not found"));
        return MultipartTextMessage();
    }
    const QString text = readTextMessagePart(*textPart, response);
    // An empty text may be valid, so only the response shows a failure. It must therefore be ok
    // when the caller passes it in.
    if (!response->isOk())
        return MultipartTextMessage();
    // This takes the full list; the JSON part drops out because it is not a file part.
    const QList<UploadedFile> files = uploadedFilesFromParts(parts, response);
    if (!response->isOk())
        return MultipartTextMessage();
    return MultipartTextMessage(text, files);
}

} // namespace http_request_processor_impl
