#include "ShareFilesJsonRequestHandler.h"

#include "tasks/CreateTextMessageTask.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "NetworkMessageProcessor.h"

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
        answer = roomRefusal();
    if (answer.isOk())
        answer = startTask(m_roomIds.at(m_roomIndex));
    if (!answer.isOk())
        finish(answer);
}

// Every room before the first message: a room refused half-way left the
// earlier rooms' messages and files behind an answer of failure, and a
// client that sent the share again posted them twice. A message without
// text needs the right to send files as well, which the files then need.
JsonResponse ShareFilesJsonRequestHandler::roomRefusal() const
{
    NetworkMessageProcessor *processor = networkMessageProcessor();
    if (!processor || userId() == -1)
        return JsonResponse();
    const QString checkedText = m_message.uploadedFiles().isEmpty() ? m_message.text() : QString();
    for (qint64 roomId : m_roomIds) {
        if (!processor->checkPermission(CreateTextMessageTask::request(roomId, checkedText), userId()).isGranted()) {
            const JsonResponse lapse = credentialsRefusal();
            return lapse.isOk() ? JsonResponse(JsonResponse::InternalError,
                                               QLatin1String(CreateTextMessageTask::StartFailureText))
                                : lapse;
        }
    }
    return JsonResponse();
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
