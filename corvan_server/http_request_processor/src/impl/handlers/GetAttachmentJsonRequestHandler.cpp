/*
 * Looks up one attachment through the engine's request and response, then answers with its record
 * as JSON or with its file, depending on how many parts the path has. Errors are answered as JSON
 * until the file is open and may be kept open; only then is the HTTP response taken over. The
 * download goes on after the handler's methods have returned, so the file and the guard that can
 * withdraw it leave the handler's ownership on the way.
 */
#include "GetAttachmentJsonRequestHandler.h"

#include "AttachmentFileStorage.h"
#include "ContentDisposition.h"
#include "EntityJson.h"
#include "FileUtil.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "TcpListener.h"
#include "download/AttachmentDownloadGuard.h"
#include "download/WithdrawableFile.h"

#include "client_server_protocol/AttachmentsRequest.h"
#include "client_server_protocol/AttachmentsResponse.h"

#include <QDebug>
#include <QFile>
#include <QMimeDatabase>

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetAttachmentJsonRequestHandler::createRequest()
{
    qint64 attachmentId = 0;
    if (!parsePathId(&attachmentId))
        return nullptr;
    // A set of one id, so the answer holds at most the attachment asked for.
    return new AttachmentsRequest(Request::nextRequestId(), FlatSet<qint64>(QList<qint64>{attachmentId}));
}

void GetAttachmentJsonRequestHandler::onResponseCreated(Response *response)
{
    // The response is this method's to delete, on every return path.
    const std::unique_ptr<Response> owned(response);
    const auto *attachments = dynamic_cast<const AttachmentsResponse *>(owned.get());
    if (!attachments) {
        finish(JsonResponse(500, QString()));
        return;
    }
    if (attachments->error().errorCode() != ResponseErrorCode::NoError) {
        finish(JsonResponse::fromResponseError(attachments->error()));
        return;
    }
    // The path is read from the context below, so a request whose context is gone must end here.
    if (attachments->attachments().attachments().isEmpty() || !context()) {
        finish(JsonResponse(404, QString()));
        return;
    }
    const Attachment attachment = attachments->attachments().attachments().constFirst();
    // Without the API prefix, "attachments/12" gives two parts and "attachments/12/a%20b.txt"
    // three, the last being the file name.
    const QStringList parts =
        context()->request()->path().mid(JsonRequestPathMatcher::ApiPathPrefix.size()).split(QLatin1Char('/'));
    if (parts.size() == 2) {
        finish(JsonResponse(attachmentToJson(attachment)));
        return;
    }
    // Decoded only after the split, so that an encoded slash in a name does not count as a
    // separator.
    const QString fileName = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.value(2).toUtf8()));
    if (fileName != attachment.fileName()) {
        finish(JsonResponse(404, QString()));
        return;
    }
    sendFile(attachment);
}

void GetAttachmentJsonRequestHandler::sendFile(const Attachment &attachment)
{
    // The right is asked again while the file goes out, which may take
    // hours: a reader who loses it gets no more of the file.
    auto guard = std::make_unique<AttachmentDownloadGuard>(attachment.attachmentId(), userId(), userSessionId(),
                                                           webApiAccessTokenHash(), basicUserName(), passwordHash(),
                                                           networkMessageProcessor());
    // The file is given the guard's withdrawn state, which is how a right lost during the download
    // reaches the reading side.
    auto file = std::make_unique<WithdrawableFile>(
        AttachmentFileStorage::instance(server())->filePath(attachment.attachmentId()), guard->isWithdrawn());
    QString openError;
    if (!FileUtil::openRegularFile(file.get(), QIODevice::ReadOnly, &openError)) {
        // An empty 200 would read as an empty file.
        qWarning() << "Cannot open the file of attachment" << attachment.attachmentId() << openError;
        finish(JsonResponse(404, QString()));
        return;
    }
    // Held while the peer reads: the last descriptors stay for the storage.
    if (TcpListener::isWithinDescriptorHeadroom(file->handle())) {
        finish(JsonResponse(503, QStringLiteral("Server busy, try again later")));
        return;
    }
    // From here the guard is no longer held by the unique_ptr but tied to the file. The earlier
    // returns still free both through their pointers.
    guard.release()->endWith(file.get());
    HttpResponse *httpResponse = finishWithOwnAnswer();
    if (!httpResponse)
        return;
    // Judged by the extension alone; the content is not looked at.
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(attachment.fileName(), QMimeDatabase::MatchExtension);
    HttpContent &headers = httpResponse->headers();
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(attachment.fileSize()));
    headers.setHeader(QStringLiteral("Content-Type"), mimeType.name());
    // A page or script of the API's origin could act with the reader's session.
    headers.setHeader(QStringLiteral("Content-Disposition"),
                      contentDisposition(isActiveContentType(mimeType) ? QStringLiteral("attachment")
                                                                       : QStringLiteral("inline"),
                                         attachment.fileName()));
    // Keeps the browser from guessing another type than the one the disposition was chosen by.
    headers.setHeader(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    // Only the reader's own browser may keep the file, for one day (86400 seconds), as the right
    // to it is personal.
    headers.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=86400"));
    httpResponse->setStatusCode(200);
    // Released because the body is still being read after this method returns.
    httpResponse->setMessageBody(file.release());
}

} // namespace http_request_processor_impl
