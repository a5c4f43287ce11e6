/*
 * Builds the debug text of a deleted user's event.
 */
#include "UserDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString UserDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // Only the count is written, so the text stays short however many ids the event carries.
    builder.add(QStringLiteral("m_deletedAttachmentIds.size()"), QString::number(m_deletedAttachmentIds.size()));
    builder.addInt64List(QStringLiteral("m_usersToNotify"), m_usersToNotify.list());
    return builder.toString();
}
