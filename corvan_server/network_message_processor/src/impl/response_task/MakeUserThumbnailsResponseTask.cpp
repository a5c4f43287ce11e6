/*
 * Builds the thumbnails answer on a pool thread from the sources and the frame budget copied at
 * construction.
 */
#include "MakeUserThumbnailsResponseTask.h"

#include "client_server_protocol/UserThumbnailsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

MakeUserThumbnailsResponseTask::MakeUserThumbnailsResponseTask(qint32 requestId,
                                                               const QList<UserPictureThumbnailSource> &sources,
                                                               const ResponseFrameBudget &budget)
    : m_requestId(requestId)
    , m_sources(sources)
    , m_budget(budget)
{
}

Response *MakeUserThumbnailsResponseTask::createResponse()
{
    // The member is const, so the room left is counted down on a copy.
    ResponseFrameBudget budget = m_budget;
    QMap<qint64, QByteArray> thumbnails;
    for (const UserPictureThumbnailSource &source : m_sources) {
        const QByteArray thumbnail = source.make();
        // A thumbnail must be made before it can be measured. With sources A, B and C and B too
        // big, the answer holds A alone, even if C would fit.
        if (!budget.takeThumbnail(thumbnail))
            break;
        thumbnails.insert(source.userId(), thumbnail);
    }
    return new UserThumbnailsResponse(m_requestId, thumbnails);
}

} // namespace network_message_processor_impl
