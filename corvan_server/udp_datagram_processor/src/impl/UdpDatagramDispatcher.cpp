/*
 * Turns room membership, the connections' stream and receive sets and the echo flag into the list
 * of connections that get a sender's frames. A sender's first frame runs the search and stores its
 * result; later frames read the stored list until forgetRecipients() empties the cache. Membership
 * changes empty it here, and the processor does so after changes to connections.
 */
#include "UdpDatagramDispatcher.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UserToRoomRelationSet.h"

#include <QSet>

namespace udp_datagram_processor_impl {

UdpDatagramDispatcher::UdpDatagramDispatcher(UdpConnectionPool *pool, QObject *parent)
    : QObject(parent)
    , m_connectionPool(pool)
{
}

void UdpDatagramDispatcher::setUserToRoomRelations(const UserToRoomRelationSet &relations)
{
    m_userIdsByRoomId = relations.userIdsByRoomId();
    forgetRecipients();
}

void UdpDatagramDispatcher::changeUserToRoomRelations(const UserToRoomRelationSet &created,
                                                      const UserToRoomRelationSet &deleted)
{
    // With deletions first, a relation in both sets ends up present: user 7 of room 3 is removed,
    // then inserted again.
    for (const UserToRoomRelation &relation : deleted.relations()) {
        const auto members = m_userIdsByRoomId.find(relation.roomId());
        if (members == m_userIdsByRoomId.end())
            continue;
        members->remove(relation.userId());
        if (members->list().isEmpty())
            m_userIdsByRoomId.erase(members);
    }
    for (const UserToRoomRelation &relation : created.relations())
        m_userIdsByRoomId[relation.roomId()].insert(relation.userId());
    forgetRecipients();
}

const QList<UdpConnection *> &UdpDatagramDispatcher::recipientsOfAudioFrame(UdpConnection *sender)
{
    // The key is a bare address: a list kept past its sender's deletion could be found by a new
    // connection at that address.
    auto it = m_recipientsBySender.find(sender);
    if (it == m_recipientsBySender.end())
        it = m_recipientsBySender.insert(sender, findRecipients(sender));
    return *it;
}

QList<UdpConnection *> UdpDatagramDispatcher::findRecipients(const UdpConnection *sender) const
{
    QList<UdpConnection *> recipients;
    QSet<const UdpConnection *> added;
    for (qint64 roomId : sender->userIntercomSummary().roomIdsToStreamAudioTo().list()) {
        const auto members = m_userIdsByRoomId.constFind(roomId);
        // A room in the stream set counts only while the sender is a member of it.
        if (members == m_userIdsByRoomId.cend() || !members->contains(sender->userId()))
            continue;
        for (qint64 userId : members->list()) {
            for (UdpConnection *candidate : m_connectionPool->udpConnectionsByUserId(userId)) {
                if (candidate == sender && !sender->isVoiceEchoEnabled())
                    continue;
                if (!candidate->userIntercomSummary().roomIdsToReceiveAudioFrom().contains(roomId))
                    continue;
                // If a candidate receives from rooms 1 and 2 and the sender streams to both, room
                // 2 meets it again and adds nothing.
                if (!added.contains(candidate)) {
                    added.insert(candidate);
                    recipients.append(candidate);
                }
            }
        }
    }
    return recipients;
}

} // namespace udp_datagram_processor_impl
