/*
 * Builds the log text of a stored local data item from the item's own text form, under the class
 * name.
 */
#include "LocalDataItemCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString LocalDataItemCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("LocalDataItemCreatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_localDataItem.toString()"), m_localDataItem.toString());
    return builder.toString();
}
