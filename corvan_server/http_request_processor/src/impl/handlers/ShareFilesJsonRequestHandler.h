#pragma once

#include "JsonRequestHandler.h"
#include "upload/MultipartTextMessage.h"

#include <QList>

namespace http_request_processor_impl {

// POST share-files?roomId=…: one message of the multipart body's JSON part,
// with the body's files, into each room of the query, one room after the
// other; every room's rights are checked before the first message, and
// the first failure ends the request, earlier rooms keeping theirs.
// A room named twice gets one message; more than MaxRooms rooms are
// refused before anything is written.
class ShareFilesJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

public:
    CORVAN_JSON_ROUTE(Post, "^share-files$")

    // Each room but the last costs a copy of every file.
    static constexpr int MaxRooms = 20;

    void start() override;

private:
    // Every "roomId" value that parses, or else every "rid" one, in
    // query order, each room once.
    QList<qint64> roomIdsFromQuery() const;
    // A failure when a room's rights refuse the message or its files.
    JsonResponse roomRefusal() const;
    JsonResponse startTask(qint64 roomId);
    void onTaskFinished(const JsonResponse &result);

    QList<qint64> m_roomIds;
    MultipartTextMessage m_message;
    qint64 m_roomIndex = 0;
};

} // namespace http_request_processor_impl
