#pragma once

#include "ResponseTask.h"

#include "UserPictureThumbnailSource.h"

#include "client_server_protocol/ResponseFrameBudget.h"

#include <QList>

namespace network_message_processor_impl {

// Makes the thumbnails of a run of users that are still to be made, in the
// run's order, and answers the run's thumbnails up to the first that no
// longer fits into what is left of the frame: decoding a picture takes up
// to a few tenths of a second, which the main thread does not wait for.
class MakeUserThumbnailsResponseTask : public ResponseTask
{
public:
    MakeUserThumbnailsResponseTask(qint32 requestId, const QList<UserPictureThumbnailSource> &sources,
                                   const client_server_protocol::ResponseFrameBudget &budget);

protected:
    client_server_protocol::Response *createResponse() override;

private:
    const qint32 m_requestId;
    const QList<UserPictureThumbnailSource> m_sources;
    const client_server_protocol::ResponseFrameBudget m_budget;
};

} // namespace network_message_processor_impl
