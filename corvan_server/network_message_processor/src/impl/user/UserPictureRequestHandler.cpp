/*
 * Compares the stored change time with the client's and answers with one of three statuses. The
 * picture itself is fetched in the last case alone, so a client that is up to date costs no more
 * than the lookup of a time.
 */
#include "UserPictureRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserPictureEngine.h"

#include "client_server_protocol/UserPictureResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *UserPictureRequestHandler::handle()
{
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    const qint64 lastModified = pictures->userPictureLastModifiedByUserId(m_request.userId());
    // Tested before the comparison below: a client that sends -1 as its own time would otherwise
    // be told that a missing picture is not modified.
    if (lastModified == -1)
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::StatusNotFound,
                                       m_request.userId(), UserPicture());
    // Any difference counts: also a stored time older than the client's.
    if (lastModified == m_request.userPictureLastModifiedUtcMillis())
        return new UserPictureResponse(m_request.requestId(), UserPictureResponse::StatusNotModified,
                                       m_request.userId(), UserPicture());
    return new UserPictureResponse(m_request.requestId(), UserPictureResponse::CreatedOrUpdated, m_request.userId(),
                                   pictures->findUserPictureByUserId(m_request.userId()));
}

} // namespace network_message_processor_impl
