/*
 * Builds the log text of a deleted room from its id, the attachments and the users to notify.
 */
#include "RoomDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString RoomDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    // Only the count is written: three deleted attachments show as 3, without their ids.
    builder.add(QStringLiteral("m_deletedAttachmentIds.size()"), QString::number(m_deletedAttachmentIds.size()));
    builder.addInt64List(QStringLiteral("m_usersToNotify"), m_usersToNotify.list());
    return builder.toString();
}
