#include "ShareFilesJsonRequestHandler.h"

#include "tasks/CreateTextMessageTask.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include <QUrl>
#include <QUrlQuery>

namespace http_request_processor_impl {

QList<qint64> ShareFilesJsonRequestHandler::roomIdsFromQuery() const
{
    const QUrlQuery query(QUrl(context()->request()->uri(), QUrl::TolerantMode));
    QStringList values = query.allQueryItemValues(QStringLiteral("roomId"));
    if (values.isEmpty())
        values = query.allQueryItemValues(QStringLiteral("rid"));
    QList<qint64> roomIds;
    for (const QString &value : values) {
        bool ok = false;
        const qint64 roomId = value.toLongLong(&ok);
        if (ok && !roomIds.contains(roomId))
            roomIds.append(roomId);
        // One room more than allowed already refuses the request.
        if (roomIds.size() > MaxRooms)
            break;
    }
    return roomIds;
}

void ShareFilesJsonRequestHandler::start()
{
    if (!context()) {
        finish(JsonResponse());
        return;
    }
    JsonResponse answer;
    m_roomIds = roomIdsFromQuery();
    if (m_roomIds.isEmpty())
        answer = JsonResponse(QStringLiteral("Room ID required"));
    else if (m_roomIds.size() > MaxRooms)
        answer = JsonResponse(QStringLiteral("At most %1 rooms per request").arg(MaxRooms));
    if (answer.isOk())
        m_message = MultipartTextMessage::fromRequest(*context()->request(), &answer);
    if (answer.isOk())
        answer = startTask(m_roomIds.at(m_roomIndex));
    if (!answer.isOk())
        finish(answer);
}

JsonResponse ShareFilesJsonRequestHandler::startTask(qint64 roomId)
{
    // The last room may take the parts' files; the earlier ones copy them.
    const bool isLastRoom = m_roomIndex == m_roomIds.size() - 1;
    auto *task = new CreateTextMessageTask(
        roomId, m_message.text(), isLastRoom ? forLastUse(m_message.uploadedFiles()) : m_message.uploadedFiles(), this);
    connect(task, &JsonRequestHandlerTask::finished, this, &ShareFilesJsonRequestHandler::onTaskFinished);
    return task->start();
}

void ShareFilesJsonRequestHandler::onTaskFinished(const JsonResponse &result)
{
    if (!result.isOk() || ++m_roomIndex == m_roomIds.size()) {
        finish(result);
        return;
    }
    const JsonResponse started = startTask(m_roomIds.at(m_roomIndex));
    if (!started.isOk())
        finish(started);
}

} // namespace http_request_processor_impl
