/*
 * Finds a picture to stand for a room by walking through its members. The walk runs in the main
 * thread and stops at the first thumbnail that still has to be made; the thread pool makes it, and
 * thumbnailMade() either answers with it or resumes the walk. m_memberIds and m_next carry the
 * position across these pauses, and are touched in the main thread only.
 */
#include "GetRoomAvatarJsonRequestHandler.h"

#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"
#include "ExecutionMonitor.h"
#include "UserPictureEngine.h"
#include "UserPictureThumbnailSource.h"

#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <memory>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetRoomAvatarJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    if (!parsePathId(&roomId))
        return nullptr;
    return new RoomsByRoomIdsRequest(Request::nextRequestId(), FlatSet<qint64>(QList<qint64>{roomId}));
}

void GetRoomAvatarJsonRequestHandler::onResponseCreated(Response *response)
{
    const std::unique_ptr<Response> owned(response);
    const auto *rooms = dynamic_cast<const RoomsByRoomIdsResponse *>(owned.get());
    if (!rooms) {
        finish(JsonResponse(500, QString()));
        return;
    }
    // The handler lists only the caller's rooms.
    if (rooms->rooms().rooms().isEmpty() || rooms->rooms().rooms().constFirst().isNull()) {
        finish(JsonResponse(404, QString()));
        return;
    }
    // Copied into the handler, since the response is deleted on return while the walk may go on
    // later.
    m_memberIds = rooms->userToRoomRelations().userIds().list();
    takeThumbnails();
}

void GetRoomAvatarJsonRequestHandler::takeThumbnails()
{
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    while (m_next < m_memberIds.size()) {
        // Advanced before the member is looked at, so a resumed walk starts after it. With members
        // 3, 5, 9 and caller 3, a pause at 5 leaves m_next at 2, and the walk goes on with 9.
        const qint64 memberId = m_memberIds.at(m_next++);
        if (memberId == userId())
            continue;
        const UserPictureThumbnailSource source = pictures->userPictureThumbnailSource(memberId);
        if (!source.isMade()) {
            makeThumbnail(source);
            return;
        }
        // Made but empty means there is no picture to show for this member, so the next one is
        // tried.
        if (!source.thumbnail().isEmpty()) {
            finishWithPicture(source.thumbnail());
            return;
        }
    }
    finish(JsonResponse(404, QString()));
}

// Decoding a picture takes up to a few tenths of a second, which the main
// thread does not wait for; the answer comes only while this handler lives.
void GetRoomAvatarJsonRequestHandler::makeThumbnail(const UserPictureThumbnailSource &source)
{
    // The source is copied for the pool thread. The handler may be deleted meanwhile, so the
    // pointer is only passed along here and tested in the main thread.
    QThreadPool::globalInstance()->start([handler = QPointer<GetRoomAvatarJsonRequestHandler>(this), source] {
        QByteArray thumbnail;
        // A result other than 0 counts as a failure, which thumbnailMade() answers with 500.
        const bool isMade = ExecutionMonitor::execute([&] { thumbnail = source.make(); }) == 0;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [handler, source, thumbnail, isMade] {
                if (handler)
                    handler->thumbnailMade(source, thumbnail, isMade);
            },
            Qt::QueuedConnection);
    });
}

void GetRoomAvatarJsonRequestHandler::thumbnailMade(const UserPictureThumbnailSource &source,
                                                    const QByteArray &thumbnail, bool isMade)
{
    if (!isMade) {
        finish(JsonResponse(500, QString()));
        return;
    }
    try {
        // Kept even when empty, and before the walk resumes, so the same picture need not be
        // decoded for the next request.
        server()->engine()->userPictureEngine()->keepUserPictureThumbnail(source, thumbnail);
        if (!thumbnail.isEmpty())
            finishWithPicture(thumbnail);
        // A browser that left needs no more pictures decoded.
        else if (!context())
            finish(JsonResponse(404, QString()));
        else
            takeThumbnails();
    } catch (const DataLayerException &exception) {
        answerStorageFailure(exception);
    }
}

} // namespace http_request_processor_impl
