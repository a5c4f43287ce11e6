/*
 * Builds the log text of a new room, which shows its id but none of its members.
 */
#include "RoomCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString RoomCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomCreatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}
