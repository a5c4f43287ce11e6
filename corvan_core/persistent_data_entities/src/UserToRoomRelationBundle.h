#pragma once

#include "UserToRoomRelationSet.h"

#include <QHash>
#include <QList>
#include <QString>

// Every relation, also indexed by user and by room, so the relations of one
// user or one room are one hash lookup away. The three always agree, and
// neither index keeps an empty set.
class UserToRoomRelationBundle
{
public:
    UserToRoomRelationBundle() = default;
    explicit UserToRoomRelationBundle(const UserToRoomRelationSet &all);

    const UserToRoomRelationSet &all() const { return m_all; }
    const QHash<qint64, UserToRoomRelationSet> &byUserId() const { return m_byUserId; }
    const QHash<qint64, UserToRoomRelationSet> &byRoomId() const { return m_byRoomId; }

    // Inserts the relation, or replaces the one of the same pair, in all three.
    void insert(const UserToRoomRelation &relation);
    void remove(qint64 userId, qint64 roomId);

    // Empty when the user or room has no relations.
    UserToRoomRelationSet relationsByUserId(qint64 userId) const;
    UserToRoomRelationSet relationsByRoomId(qint64 roomId) const;
    // The relations of every listed user, each once.
    UserToRoomRelationSet relationsByUserIds(const QList<qint64> &userIds) const;
    // The relations of every listed room, each once, in (user id, room id) order.
    UserToRoomRelationSet relationsByRoomIds(const QList<qint64> &roomIds) const;

    QString toString() const;

private:
    UserToRoomRelationSet m_all;
    QHash<qint64, UserToRoomRelationSet> m_byUserId;
    QHash<qint64, UserToRoomRelationSet> m_byRoomId;
};
