/*
 * Builds the log text of a deleted local data item from the copy that the event holds of it.
 */
#include "LocalDataItemDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString LocalDataItemDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("LocalDataItemDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_localDataItem.toString()"), m_localDataItem.toString());
    return builder.toString();
}
