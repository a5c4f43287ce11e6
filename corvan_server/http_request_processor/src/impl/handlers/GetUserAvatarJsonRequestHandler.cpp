/*
 * Asks for the thumbnail of the one user named in the path and answers with the picture itself;
 * the request holds a single id, so the first thumbnail is the one wanted.
 */
#include "GetUserAvatarJsonRequestHandler.h"

#include "client_server_protocol/UserThumbnailsRequest.h"
#include "client_server_protocol/UserThumbnailsResponse.h"

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetUserAvatarJsonRequestHandler::createRequest()
{
    qint64 userId = 0;
    if (!parsePathId(&userId))
        return nullptr;
    return new UserThumbnailsRequest(Request::nextRequestId(), FlatSet<qint64>(QList<qint64>{userId}));
}

void GetUserAvatarJsonRequestHandler::onResponseCreated(Response *response)
{
    // Frees the response on every branch; thumbnails points into it and must not outlive it.
    const std::unique_ptr<Response> owned(response);
    const auto *thumbnails = dynamic_cast<const UserThumbnailsResponse *>(owned.get());
    if (!thumbnails)
        finish(JsonResponse(500, QString()));
    else if (thumbnails->userThumbnails().isEmpty())
        finish(JsonResponse(404, QString()));
    else
        finishWithPicture(thumbnails->userThumbnails().first());
}

} // namespace http_request_processor_impl
