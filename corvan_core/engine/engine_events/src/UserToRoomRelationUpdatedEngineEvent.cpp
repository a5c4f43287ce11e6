/*
 * Builds the debug text of a membership update from its two ids; the event holds no relation, so
 * the text can't show what changed.
 */
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString UserToRoomRelationUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserToRoomRelationUpdatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}
