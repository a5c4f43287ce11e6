/*
 * Builds a snapshot of visible users, rooms and memberships, and reduces it to a checksum or a
 * short debug line. checksum() writes the null flag, the target user and both maps into one
 * buffer, hashes that, then feeds the relations to the same hash one at a time. The layout decides
 * the result, so a change to field order or width changes the checksum of an unchanged chart.
 */
#include "UsersToRoomsChart.h"

#include "ByteArrayWriter.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QCryptographicHash>

UsersToRoomsChart::UsersToRoomsChart(qint64 targetUserId, const QMap<qint64, qint64> &userIdToLastModifiedPairs,
                                     const QMap<qint64, qint64> &roomIdToLastModifiedPairs,
                                     const QList<UserToRoomRelation> &userToRoomRelations)
    : m_isNull(false)
    , m_targetUserId(targetUserId)
    , m_userIdToLastModifiedPairs(userIdToLastModifiedPairs)
    , m_roomIdToLastModifiedPairs(roomIdToLastModifiedPairs)
    , m_userToRoomRelations(userToRoomRelations)
{
}

QByteArray UsersToRoomsChart::checksum() const
{
    ByteArrayWriter writer;
    // Keeps a null chart apart from a built one with user id 0 and no entries.
    writer.appendInt8(m_isNull ? 1 : 0);
    writer.appendInt64(m_targetUserId);
    // QMap iterates by ascending key, so the order in which pairs were inserted does not matter.
    for (auto it = m_userIdToLastModifiedPairs.cbegin(); it != m_userIdToLastModifiedPairs.cend(); ++it) {
        writer.appendInt64(it.key());
        writer.appendInt64(it.value());
    }
    for (auto it = m_roomIdToLastModifiedPairs.cbegin(); it != m_roomIdToLastModifiedPairs.cend(); ++it) {
        writer.appendInt64(it.key());
        writer.appendInt64(it.value());
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(writer.data());
    // Hashed in list order: the same relations in another order give another checksum.
    for (const UserToRoomRelation &relation : m_userToRoomRelations) {
        ByteArrayWriter ids;
        ids.appendInt64(relation.userId());
        ids.appendInt64(relation.roomId());
        hash.addData(ids.data());
        hash.addData(relation.properties().toByteArray());
    }
    return hash.result();
}

QString UsersToRoomsChart::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UsersToRoomsChart::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_targetUserId"), QString::number(m_targetUserId));
    builder.add(QStringLiteral("m_userIdToLastModifiedPairs.size()"), QString::number(m_userIdToLastModifiedPairs.size()));
    builder.add(QStringLiteral("m_roomIdToLastModifiedPairs.size()"), QString::number(m_roomIdToLastModifiedPairs.size()));
    builder.add(QStringLiteral("m_userToRoomRelations.size()"), QString::number(m_userToRoomRelations.size()));
    return builder.toString();
}
