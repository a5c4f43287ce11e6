#pragma once

#include "UserToRoomRelationSet.h"

#include <QHash>
#include <QList>
#include <QString>

// Every relation, indexed by user and by room, so the relations of one user
// or one room are one hash lookup away. The two always agree, and neither
// keeps an empty set. A write changes only its user's and its room's sets:
// one sorted list of every relation would move all those behind the pair,
// at each write, and a user added to thousands of rooms would move them all
// thousands of times.
class UserToRoomRelationBundle
{
public:
    UserToRoomRelationBundle() = default;
    explicit UserToRoomRelationBundle(const UserToRoomRelationSet &all);

    // Gathered from the users' sets on each call.
    UserToRoomRelationSet all() const;
    qsizetype size() const { return m_size; }
    const QHash<qint64, UserToRoomRelationSet> &byUserId() const { return m_byUserId; }
    const QHash<qint64, UserToRoomRelationSet> &byRoomId() const { return m_byRoomId; }

    // The relation of that pair, or the null relation.
    UserToRoomRelation relation(qint64 userId, qint64 roomId) const;
    // Inserts the relation, or replaces the one of the same pair, in both.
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
    QHash<qint64, UserToRoomRelationSet> m_byUserId;
    QHash<qint64, UserToRoomRelationSet> m_byRoomId;
    qsizetype m_size = 0;
};
