#include "UserToRoomRelationBundle.h"

#include "FlatSet.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

void removeFrom(QHash<qint64, UserToRoomRelationSet> &index, qint64 key, qint64 userId, qint64 roomId)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    it->remove(userId, roomId);
    if (it->isEmpty())
        index.erase(it);
}

} // namespace

UserToRoomRelationBundle::UserToRoomRelationBundle(const UserToRoomRelationSet &all)
    : m_size(all.size())
{
    // In set order every relation sorts after those already in its user's
    // and its room's entry, so each insert is an append.
    for (const UserToRoomRelation &relation : all.relations()) {
        m_byUserId[relation.userId()].insertOrUpdate(relation);
        m_byRoomId[relation.roomId()].insertOrUpdate(relation);
    }
}

UserToRoomRelationSet UserToRoomRelationBundle::all() const
{
    return relationsByUserIds(m_byUserId.keys());
}

UserToRoomRelation UserToRoomRelationBundle::relation(qint64 userId, qint64 roomId) const
{
    const auto it = m_byUserId.constFind(userId);
    return it == m_byUserId.cend() ? UserToRoomRelation() : it->relation(userId, roomId);
}

void UserToRoomRelationBundle::insert(const UserToRoomRelation &relation)
{
    UserToRoomRelationSet &ofUser = m_byUserId[relation.userId()];
    const qsizetype sizeBefore = ofUser.size();
    ofUser.insertOrUpdate(relation);
    m_size += ofUser.size() - sizeBefore;
    m_byRoomId[relation.roomId()].insertOrUpdate(relation);
}

void UserToRoomRelationBundle::remove(qint64 userId, qint64 roomId)
{
    if (relation(userId, roomId).isNull())
        return;
    removeFrom(m_byUserId, userId, userId, roomId);
    removeFrom(m_byRoomId, roomId, userId, roomId);
    --m_size;
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByUserId(qint64 userId) const
{
    return m_byUserId.value(userId);
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByRoomId(qint64 roomId) const
{
    return m_byRoomId.value(roomId);
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByUserIds(const QList<qint64> &userIds) const
{
    // Each user once, so a list repeating an id cannot multiply the work;
    // in ascending user order every relation sorts after the ones before
    // it, so each insert is an append and nothing needs sorting.
    const FlatSet<qint64> wanted(userIds);
    UserToRoomRelationSet result;
    for (qint64 userId : wanted.list()) {
        const auto it = m_byUserId.constFind(userId);
        if (it == m_byUserId.cend())
            continue;
        for (const UserToRoomRelation &relation : it->relations())
            result.insertOrUpdate(relation);
    }
    return result;
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByRoomIds(const QList<qint64> &roomIds) const
{
    // Rooms interleave in user order: gather, then let the set sort once.
    const FlatSet<qint64> wanted(roomIds);
    QList<UserToRoomRelation> gathered;
    for (qint64 roomId : wanted.list()) {
        const auto it = m_byRoomId.constFind(roomId);
        if (it != m_byRoomId.cend())
            gathered.append(it->relations());
    }
    return UserToRoomRelationSet(gathered);
}

QString UserToRoomRelationBundle::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserToRoomRelationBundle::toString")));
    builder.add(QStringLiteral("m_size"), QString::number(m_size));
    return builder.toString();
}
