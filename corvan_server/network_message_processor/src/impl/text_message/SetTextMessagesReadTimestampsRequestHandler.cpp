#include "SetTextMessagesReadTimestampsRequestHandler.h"

#include "HandlerTurns.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace network_message_processor_impl {

using namespace client_server_protocol;

SetTextMessagesReadTimestampsRequestHandler::~SetTextMessagesReadTimestampsRequestHandler()
{
    // The next one marks in a later turn; it goes the same way if it is
    // deleted before.
    if (auto *next = HandlerTurns<SetTextMessagesReadTimestampsRequestHandler>::leave(this, userId()))
        next->continueLater(&SetTextMessagesReadTimestampsRequestHandler::markNextPart);
}

void SetTextMessagesReadTimestampsRequestHandler::startAndDeleteLater()
{
    const QList<qint64> &textMessageIds = m_request.textMessageIds();
    const QList<qint64> &readTimestamps = m_request.readTimestamps();
    // Lists that cannot be paired name no time for some message.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size())
        return finalize(new SetTextMessagesReadTimestampsResponse(m_request.requestId(), ResponseError()));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A later occurrence of an id overwrites an earlier one.
    for (qsizetype i = 0; i < textMessageIds.size(); ++i) {
        const qint64 readUtcMillis = readTimestamps.isEmpty() ? now : readTimestamps.at(i);
        m_readUtcMillisById.insert(textMessageIds.at(i), std::max(std::min(readUtcMillis, now), EarliestReadUtcMillis));
    }
    if (HandlerTurns<SetTextMessagesReadTimestampsRequestHandler>::enter(this, userId()))
        markNextPart();
}

void SetTextMessagesReadTimestampsRequestHandler::markNextPart()
{
    QMap<qint64, qint64> part;
    while (!m_readUtcMillisById.isEmpty() && part.size() < MessagesPerTurn) {
        const auto first = m_readUtcMillisById.cbegin();
        part.insert(part.cend(), first.key(), first.value());
        m_readUtcMillisById.erase(first);
    }
    server()->engine()->textMessageEngine()->setTextMessageReadTimestamps(userId(), part);
    if (m_readUtcMillisById.isEmpty())
        return finalize(new SetTextMessagesReadTimestampsResponse(m_request.requestId(), ResponseError()));
    // The next part once this one is on disk: parts back to back would keep
    // the log's flush busy, and every client's answers wait for it. A later
    // turn, so that the release, which may come at once, ends first.
    server()->tcpConnectionPool()->outbox()->afterStored([handler = QPointer(this)](bool isStored) {
        if (!handler)
            return;
        if (!isStored)
            return handler->finalize(new SetTextMessagesReadTimestampsResponse(
                handler->m_request.requestId(),
                ResponseError(QString::fromLatin1(TcpConnectionOutbox::StorageFailureText))));
        handler->continueLater(&SetTextMessagesReadTimestampsRequestHandler::markNextPart);
    });
}

} // namespace network_message_processor_impl
