#pragma once

#include "AvatarJsonRequestHandler.h"

#include <QByteArray>
#include <QList>

class UserPictureThumbnailSource;

namespace http_request_processor_impl {

// GET rooms/<roomId>/avatar.jpg: the picture of the member with the
// smallest id, other than the caller, that has one; only for the caller's
// rooms. A thumbnail not made yet is made on the thread pool, and the
// members after it are looked at once it is.
class GetRoomAvatarJsonRequestHandler : public AvatarJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^rooms/\\d+/avatar.jpg$")

protected:
    client_server_protocol::Request *createRequest() override;

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;

private:
    void takeThumbnails();
    void makeThumbnail(const UserPictureThumbnailSource &source);
    void thumbnailMade(const UserPictureThumbnailSource &source, const QByteArray &thumbnail, bool isMade);

    QList<qint64> m_memberIds;
    qsizetype m_next = 0;
};

} // namespace http_request_processor_impl
