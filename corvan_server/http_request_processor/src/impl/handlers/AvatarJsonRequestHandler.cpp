/*
 * Answers with a JPEG held in memory: takes over the HTTP response, sets its headers and sends the
 * bytes as the body.
 */
#include "AvatarJsonRequestHandler.h"

#include "HttpResponse.h"

namespace http_request_processor_impl {

void AvatarJsonRequestHandler::finishWithPicture(const QByteArray &picture)
{
    HttpResponse *httpResponse = finishWithOwnAnswer();
    // With no response left to write to, the picture is dropped.
    if (!httpResponse)
        return;
    HttpContent &headers = httpResponse->headers();
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(picture.size()));
    headers.setHeader(QStringLiteral("Content-Type"), QStringLiteral("image/jpeg"));
    headers.setHeader(QStringLiteral("Content-Disposition"), QStringLiteral("inline; filename=\"avatar.jpg\""));
    httpResponse->setStatusCode(200);
    httpResponse->sendMessageBody(picture);
}

} // namespace http_request_processor_impl
