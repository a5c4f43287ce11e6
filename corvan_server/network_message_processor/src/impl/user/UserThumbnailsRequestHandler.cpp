#include "UserThumbnailsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserPictureEngine.h"

#include "client_server_protocol/UserThumbnailsResponse.h"
#include "client_server_protocol/ResponseFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserThumbnailsRequestHandler::handle()
{
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    QMap<qint64, QByteArray> thumbnails;
    ResponseFrameBudget budget;
    for (qint64 id : m_request.userIds().list()) {
        const QByteArray thumbnail = pictures->userPictureThumbnail(id);
        if (!budget.takeThumbnail(thumbnail))
            break;
        thumbnails.insert(id, thumbnail);
    }
    return new UserThumbnailsResponse(m_request.requestId(), thumbnails);
}

} // namespace network_message_processor_impl
