/*
 * Builds the debug text of a picture deletion from the user id alone, sign included: -7 gives
 * m_userId=-7.
 */
#include "UserPictureDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString UserPictureDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserPictureDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}
