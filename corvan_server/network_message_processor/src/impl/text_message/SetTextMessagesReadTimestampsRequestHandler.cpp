#include "SetTextMessagesReadTimestampsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QMap>

#include <algorithm>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetTextMessagesReadTimestampsRequestHandler::handle()
{
    const QList<qint64> &textMessageIds = m_request.textMessageIds();
    const QList<qint64> &readTimestamps = m_request.readTimestamps();
    auto *response = new SetTextMessagesReadTimestampsResponse(m_request.requestId(), ResponseError());
    // Lists that cannot be paired name no time for some message.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size())
        return response;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A later occurrence of an id overwrites an earlier one.
    QMap<qint64, qint64> readUtcMillisById;
    for (qsizetype i = 0; i < textMessageIds.size(); ++i) {
        const qint64 readUtcMillis = readTimestamps.isEmpty() ? now : readTimestamps.at(i);
        readUtcMillisById.insert(textMessageIds.at(i), std::max(std::min(readUtcMillis, now), EarliestReadUtcMillis));
    }
    server()->engine()->textMessageEngine()->setTextMessageReadTimestamps(userId(), readUtcMillisById);
    return response;
}

} // namespace network_message_processor_impl
