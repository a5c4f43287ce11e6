/*
 * Builds the debug text of a picture change.
 */
#include "UserPictureChangedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString UserPictureChangedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserPictureChangedEngineEvent::toString")));
    // The class has no such member: the id is read from the picture it carries.
    builder.add(QStringLiteral("m_userId"), QString::number(userId()));
    return builder.toString();
}
