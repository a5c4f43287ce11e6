#include "SetTextMessagesReadTimestampsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TextMessageEngine.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

// The requests of each reader of a server that are not yet gone, in the
// order they came; the first marks, the others wait.
using ReadMarkRequests = QHash<std::pair<const CorvanServer *, qint64>,
                               QList<SetTextMessagesReadTimestampsRequestHandler *>>;

ReadMarkRequests &readMarkRequestsUnderWay()
{
    static ReadMarkRequests requests;
    return requests;
}

} // namespace

SetTextMessagesReadTimestampsRequestHandler::~SetTextMessagesReadTimestampsRequestHandler()
{
    ReadMarkRequests &requests = readMarkRequestsUnderWay();
    const auto reader = requests.find({server(), userId()});
    if (reader == requests.end())
        return;
    const bool wasMarking = !reader->isEmpty() && reader->first() == this;
    reader->removeOne(this);
    if (reader->isEmpty()) {
        requests.erase(reader);
        return;
    }
    // The next one marks in a later turn; it goes the same way if it is
    // deleted before.
    if (wasMarking)
        reader->first()->continueLater(&SetTextMessagesReadTimestampsRequestHandler::markNextPart);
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
    QList<SetTextMessagesReadTimestampsRequestHandler *> &reader = readMarkRequestsUnderWay()[{server(), userId()}];
    reader.append(this);
    if (reader.size() == 1)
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
