/*
 * Collects user ids in sets until a single-shot timer fires, then sends one event to the
 * connections of them all. Ids are added directly, or as users whose room mates onService looks up
 * just before sending. It empties all the collections, so each burst starts from nothing.
 */
#include "DataSyncRequiredEventSender.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "TcpConnectionFinder.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/DataSyncRequiredEvent.h"

DataSyncRequiredEventSender::DataSyncRequiredEventSender(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DataSyncRequiredEventSender::onService);
}

void DataSyncRequiredEventSender::schedule(const QList<qint64> &userIds)
{
    for (qint64 userId : userIds)
        m_userIds.insert(userId);
    // An empty list must not put off a send that is already pending.
    if (!m_userIds.isEmpty())
        m_timer->start(DelayInMillis);
}

void DataSyncRequiredEventSender::schedule(const FlatSet<qint64> &userIds)
{
    // Compares the data pointer, not the ids. The held copy keeps that data alive, and a writer to
    // a shared list detaches first, so the same pointer means the same ids.
    if (!userIds.list().isEmpty() && userIds.list().isSharedWith(m_lastScheduled)) {
        m_timer->start(DelayInMillis);
        return;
    }
    m_lastScheduled = userIds.list();
    schedule(userIds.list());
}

void DataSyncRequiredEventSender::scheduleUsersSharingRoomsWith(qint64 userId)
{
    m_userIdsWhoseRoomMates.insert(userId);
    m_timer->start(DelayInMillis);
}

void DataSyncRequiredEventSender::onService()
{
    UserToRoomRelationEngine *relations = m_server->engine()->userToRoomRelationEngine();
    // At once: users added to one large room would each have all its
    // members merged again.
    if (!m_userIdsWhoseRoomMates.isEmpty()) {
        const FlatSet<qint64> roomMateIds = relations->userIdsSharingRoomsWithUserIds(
            FlatSet<qint64>(QList<qint64>(m_userIdsWhoseRoomMates.cbegin(), m_userIdsWhoseRoomMates.cend())));
        for (qint64 roomMateId : roomMateIds.list())
            m_userIds.insert(roomMateId);
    }
    m_userIdsWhoseRoomMates.clear();
    // Must go along with m_userIds: otherwise the same list, scheduled again, would only restart
    // the timer and its ids would be lost.
    m_lastScheduled.clear();
    // One message for the whole burst, serialised once.
    const FlatSet<qint64> userIds(QList<qint64>(m_userIds.cbegin(), m_userIds.cend()));
    m_userIds.clear();
    TcpConnectionFinder(m_server).connectionsOfUsers(userIds).sendToClient(
        client_server_protocol::DataSyncRequiredEvent(false));
}
