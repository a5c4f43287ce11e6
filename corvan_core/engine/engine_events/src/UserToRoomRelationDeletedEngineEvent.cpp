/*
 * Builds the debug text of an ended membership: both ids, then the users to notify in full and in
 * ascending order, so 9, 1, 5 gives {1,5,9}.
 */
#include "UserToRoomRelationDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString UserToRoomRelationDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserToRoomRelationDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.addInt64List(QStringLiteral("m_usersToNotify"), m_usersToNotify.list());
    return builder.toString();
}
