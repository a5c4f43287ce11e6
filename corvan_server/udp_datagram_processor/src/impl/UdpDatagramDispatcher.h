#pragma once

#include "FlatSet.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

class UdpConnection;
class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {

class UdpConnectionPool;

// Chooses who hears a sender's audio, from its own copy of the rooms'
// members. A connection hears the sender through room r when r is in the
// sender's stream set and in its own receive set and both users are
// members of r; the sender hears itself only with voice echo on. Each
// sender's list is kept until something it depends on changes (members,
// connections, summaries, echo flags), so a frame costs no search. UDP
// thread only.
class UdpDatagramDispatcher : public QObject
{
public:
    UdpDatagramDispatcher(UdpConnectionPool *pool, QObject *parent);

    void setUserToRoomRelations(const UserToRoomRelationSet &relations);
    // The deleted ones go first, then the created ones come.
    void changeUserToRoomRelations(const UserToRoomRelationSet &created, const UserToRoomRelationSet &deleted);
    // In the order of the rooms, their members and the members'
    // connections; each once. Valid until the next change.
    const QList<UdpConnection *> &recipientsOfAudioFrame(UdpConnection *sender);
    // After a connection came or went, or changed its summary or echo flag.
    void forgetRecipients() { m_recipientsBySender.clear(); }

private:
    QList<UdpConnection *> findRecipients(const UdpConnection *sender) const;

    UdpConnectionPool *m_connectionPool;
    QMap<qint64, FlatSet<qint64>> m_userIdsByRoomId;
    QHash<const UdpConnection *, QList<UdpConnection *>> m_recipientsBySender;
};

} // namespace udp_datagram_processor_impl
