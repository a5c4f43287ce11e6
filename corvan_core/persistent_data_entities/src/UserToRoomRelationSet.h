#pragma once

#include "FlatSet.h"
#include "UserToRoomRelation.h"

#include <QList>
#include <QMap>
#include <QString>

// Relations sorted by user id, then room id, at most one per pair, found by
// bisection.
class UserToRoomRelationSet
{
public:
    UserToRoomRelationSet() = default;
    // Sorts by (user id, room id) and keeps one relation per pair.
    UserToRoomRelationSet(const QList<UserToRoomRelation> &relations);

    const QList<UserToRoomRelation> &relations() const { return m_relations; }
    qsizetype size() const { return m_relations.size(); }
    bool isEmpty() const { return m_relations.isEmpty(); }

    // The relation of that pair, or the null relation.
    UserToRoomRelation relation(qint64 userId, qint64 roomId) const;
    // Replaces the relation of the same pair, or inserts it in order.
    void insertOrUpdate(const UserToRoomRelation &relation);
    void remove(qint64 userId, qint64 roomId);

    FlatSet<qint64> userIds() const;
    FlatSet<qint64> roomIds() const;
    // Each room that has relations, with the ids of its users.
    QMap<qint64, FlatSet<qint64>> userIdsByRoomId() const;

    // "UserToRoomRelationSet[userId:roomId:properties, ...]".
    QString toString() const;

private:
    QList<UserToRoomRelation>::const_iterator lowerBound(qint64 userId, qint64 roomId) const;

    QList<UserToRoomRelation> m_relations;
};
