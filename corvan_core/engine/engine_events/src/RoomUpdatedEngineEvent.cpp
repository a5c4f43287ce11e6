/*
 * Builds the log text of a changed room, which shows its id but not what changed.
 */
#include "RoomUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString RoomUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomUpdatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}
