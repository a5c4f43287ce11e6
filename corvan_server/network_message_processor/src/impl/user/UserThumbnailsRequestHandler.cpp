/*
 * Works as a loop across the thread pool: takeThumbnails collects finished thumbnails and gathers
 * a run, a pool task makes the run, and thumbnailsMade stores the results and calls takeThumbnails
 * again. The position, the budget, the thumbnails collected and the ids to repeat live in the
 * handler between the rounds. It ends when no ids are left, the frame is full or the task brings
 * no usable response.
 */
#include "UserThumbnailsRequestHandler.h"

#include "response_task/MakeUserThumbnailsResponseTask.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserPictureEngine.h"

#include "client_server_protocol/UserThumbnailsResponse.h"

#include <memory>
#include <utility>

namespace network_message_processor_impl {

using namespace client_server_protocol;

void UserThumbnailsRequestHandler::startAndDeleteLater()
{
    takeThumbnails();
}

void UserThumbnailsRequestHandler::takeThumbnails()
{
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    const QList<qint64> &userIds = m_request.userIds().list();
    qint64 runBytes = 0;
    // The size is tested before a picture is added, so a run can pass the limit by its last one:
    // after 3 MB a picture of 2 MB still joins, and the run ends at 5 MB.
    while ((!m_changedUserIds.isEmpty() || m_next < userIds.size()) && runBytes < MaxRunPictureBytes) {
        const qint64 userId = m_changedUserIds.isEmpty() ? userIds.at(m_next++) : m_changedUserIds.takeFirst();
        const UserPictureThumbnailSource source = pictures->userPictureThumbnailSource(userId);
        // Once a run has begun, finished thumbnails join it too, so that a later user does not
        // take frame space ahead of an earlier one.
        if (m_run.isEmpty() && source.isMade()) {
            if (!m_budget.takeThumbnail(source.thumbnail()))
                return answer();
            m_thumbnails.insert(source.userId(), source.thumbnail());
            continue;
        }
        runBytes += source.imageData().size();
        m_run.append(source);
    }
    if (m_run.isEmpty())
        return answer();
    ResponseTask::start(new MakeUserThumbnailsResponseTask(m_request.requestId(), m_run, m_budget), this,
                        &UserThumbnailsRequestHandler::thumbnailsMade);
}

void UserThumbnailsRequestHandler::thumbnailsMade(Response *response)
{
    // Frees the response on every return below; made points into it and is valid for as long as
    // owned lives.
    const std::unique_ptr<Response> owned(response);
    const auto *made = dynamic_cast<const UserThumbnailsResponse *>(owned.get());
    if (!made)
        return finalize(nullptr);
    UserPictureEngine *pictures = server()->engine()->userPictureEngine();
    // Empties m_run before the next round, which appends to it and takes finished thumbnails
    // directly only while it is empty.
    const QList<UserPictureThumbnailSource> run = std::exchange(m_run, {});
    for (const UserPictureThumbnailSource &source : run) {
        const auto thumbnail = made->userThumbnails().constFind(source.userId());
        // The rest of the run did not fit into the frame.
        if (thumbnail == made->userThumbnails().cend())
            return answer();
        pictures->keepUserPictureThumbnail(source, *thumbnail);
        // Made of the picture as it is now, by this run or another, or gone
        // with the picture or its user; otherwise of one changed since.
        const UserPictureThumbnailSource current = pictures->userPictureThumbnailSource(source.userId());
        if (!current.isMade()) {
            m_changedUserIds.append(source.userId());
            continue;
        }
        if (!m_budget.takeThumbnail(current.thumbnail()))
            return answer();
        m_thumbnails.insert(source.userId(), current.thumbnail());
    }
    takeThumbnails();
}

void UserThumbnailsRequestHandler::answer()
{
    finalize(new UserThumbnailsResponse(m_request.requestId(), m_thumbnails));
}

} // namespace network_message_processor_impl
