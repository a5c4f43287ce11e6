#pragma once

#include "UserToRoomRelationSet.h"

#include <QStringList>

// Relations written as "user:room", with a trailing "*" for a moderator, so
// table rows can list them and tell a replaced relation from the old one.
namespace relation_text {

inline UserToRoomRelation relation(const QString &text)
{
    const bool isModerator = text.endsWith(QLatin1Char('*'));
    const QStringList parts = QString(text).remove(QLatin1Char('*')).split(QLatin1Char(':'));
    return UserToRoomRelation(parts.at(0).toLongLong(), parts.at(1).toLongLong(),
                              UserToRoomRelationProperties(isModerator, false, false, false, RoomPermissions()));
}

inline QList<UserToRoomRelation> relations(const QStringList &texts)
{
    QList<UserToRoomRelation> result;
    for (const QString &text : texts)
        result.append(relation(text));
    return result;
}

inline QString textOf(const UserToRoomRelation &relation)
{
    return QString::number(relation.userId()) + QLatin1Char(':') + QString::number(relation.roomId())
           + (relation.properties().isModerator() ? QStringLiteral("*") : QString());
}

inline QStringList textsOf(const UserToRoomRelationSet &set)
{
    QStringList result;
    for (const UserToRoomRelation &relation : set.relations())
        result.append(textOf(relation));
    return result;
}

} // namespace relation_text
