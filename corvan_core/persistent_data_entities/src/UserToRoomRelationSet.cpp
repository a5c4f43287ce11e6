/*
 * Keeps relations in one list sorted by user id and then room id, with no pair repeated, and finds
 * them by bisection. The constructor brings an arbitrary list into that state, and insertOrUpdate
 * and remove preserve it. lowerBound gives correct answers only while the order holds, and
 * relation, insertOrUpdate and remove all build on it. The order puts users first, so userIds
 * meets its ids already sorted, while roomIds and userIdsByRoomId have to regroup what they read.
 */
#include "UserToRoomRelationSet.h"

#include "StringUtil.h"

#include <algorithm>
#include <utility>

namespace {

using Pair = std::pair<qint64, qint64>;

Pair pairOf(const UserToRoomRelation &relation)
{
    return {relation.userId(), relation.roomId()};
}

// std::lower_bound passes the element first and the searched value second, which fixes the
// parameter order here. Pairs compare by user id first, so (1, 9) comes before (2, 3).
bool pairLess(const UserToRoomRelation &relation, const Pair &pair)
{
    return pairOf(relation) < pair;
}

} // namespace

UserToRoomRelationSet::UserToRoomRelationSet(const QList<UserToRoomRelation> &relations)
    : m_relations(relations)
{
    // Stable, so the first of several relations with one pair is the one kept.
    std::stable_sort(m_relations.begin(), m_relations.end(),
                     [](const UserToRoomRelation &a, const UserToRoomRelation &b) { return pairOf(a) < pairOf(b); });
    // std::unique merges only neighbours, so it depends on the sort above. It moves the kept
    // relations to the front and returns where they end; the erase then cuts off the leftovers.
    const auto end =
        std::unique(m_relations.begin(), m_relations.end(),
                    [](const UserToRoomRelation &a, const UserToRoomRelation &b) { return pairOf(a) == pairOf(b); });
    m_relations.erase(end, m_relations.end());
}

QList<UserToRoomRelation>::const_iterator UserToRoomRelationSet::lowerBound(qint64 userId, qint64 roomId) const
{
    // Gives the first relation not less than the pair. Among (1, 5), (2, 3), (2, 8), a search for
    // (2, 4) lands on (2, 8), and one for (3, 0) gives cend. Callers therefore test for the end
    // and then for equality.
    return std::lower_bound(m_relations.cbegin(), m_relations.cend(), Pair(userId, roomId), pairLess);
}

UserToRoomRelation UserToRoomRelationSet::relation(qint64 userId, qint64 roomId) const
{
    const auto it = lowerBound(userId, roomId);
    return it != m_relations.cend() && pairOf(*it) == Pair(userId, roomId) ? *it : UserToRoomRelation();
}

void UserToRoomRelationSet::insertOrUpdate(const UserToRoomRelation &relation)
{
    const Pair pair = pairOf(relation);
    // Appending in order and changing the last relation need no search.
    if (m_relations.isEmpty() || pairOf(m_relations.constLast()) < pair) {
        m_relations.append(relation);
        return;
    }
    if (pairOf(m_relations.constLast()) == pair) {
        m_relations.last() = relation;
        return;
    }
    // The last pair is now known to be greater than the new one, so the search cannot return cend
    // and at(index) is in range. The result is kept as an index because changing an implicitly
    // shared list may detach it and invalidate iterators.
    const qsizetype index = lowerBound(pair.first, pair.second) - m_relations.cbegin();
    if (pairOf(m_relations.at(index)) == pair)
        m_relations[index] = relation;
    else
        m_relations.insert(index, relation);
}

void UserToRoomRelationSet::remove(qint64 userId, qint64 roomId)
{
    const auto it = lowerBound(userId, roomId);
    // An absent pair leaves the list untouched.
    if (it != m_relations.cend() && pairOf(*it) == Pair(userId, roomId))
        m_relations.removeAt(it - m_relations.cbegin());
}

FlatSet<qint64> UserToRoomRelationSet::userIds() const
{
    // User ids come in ascending order, so each insert appends or finds the last.
    FlatSet<qint64> ids;
    for (const UserToRoomRelation &relation : m_relations)
        ids.insert(relation.userId());
    return ids;
}

FlatSet<qint64> UserToRoomRelationSet::roomIds() const
{
    // Room ids are ascending only within one user and can repeat: (1, 5), (2, 3), (2, 5) gives 5,
    // 3, 5. They are gathered first and handed to FlatSet in one go.
    QList<qint64> ids;
    ids.reserve(m_relations.size());
    for (const UserToRoomRelation &relation : m_relations)
        ids.append(relation.roomId());
    return FlatSet<qint64>(ids);
}

QMap<qint64, FlatSet<qint64>> UserToRoomRelationSet::userIdsByRoomId() const
{
    // Within each room the user ids arrive ascending, so every insert appends.
    QMap<qint64, FlatSet<qint64>> result;
    // The subscript creates an empty set when a room is met for the first time.
    for (const UserToRoomRelation &relation : m_relations)
        result[relation.roomId()].insert(relation.userId());
    return result;
}

QString UserToRoomRelationSet::toString() const
{
    QStringList items;
    items.reserve(m_relations.size());
    for (const UserToRoomRelation &relation : m_relations) {
        items.append(QString::number(relation.userId()) + QLatin1Char(':') + QString::number(relation.roomId())
                     + QLatin1Char(':') + relation.properties().toString());
    }
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserToRoomRelationSet::toString"))
           + QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}
