#pragma once

#include "RequestHandlerOf.h"
#include "UserPictureThumbnailSource.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/UserThumbnailsRequest.h"

#include <QList>
#include <QMap>

namespace network_message_processor_impl {

// The 64 x 64 thumbnails of the users' pictures, empty for a user without
// one. Those not made yet are made on the thread pool, a run of pictures at
// a time: a request of many ids holds neither the main thread for their
// decoding nor all of their pictures at once. A picture changed while its
// thumbnail was made is made again: the answer leaves behind the change's
// event, and must not undo it with the thumbnail of the picture before.
class UserThumbnailsRequestHandler : public RequestHandlerOf<client_server_protocol::UserThumbnailsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    // A run ends once its pictures reach the largest a client may set.
    static constexpr qint64 MaxRunPictureBytes = 4 * 1024 * 1024;

    // Takes the thumbnails made already, in order, up to the first still to
    // be made, which starts a run for the pool; answers at the end.
    void takeThumbnails();
    void thumbnailsMade(client_server_protocol::Response *response);
    void answer();

    qsizetype m_next = 0;
    // Whose pictures changed while their thumbnails were made; taken first.
    QList<qint64> m_changedUserIds;
    client_server_protocol::ResponseFrameBudget m_budget;
    QMap<qint64, QByteArray> m_thumbnails;
    QList<UserPictureThumbnailSource> m_run;
};

} // namespace network_message_processor_impl
