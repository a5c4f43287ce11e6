/*
 * Builds the log text with the new property first and the one it replaced second, each through its
 * own toString.
 */
#include "ServerPropertyChangedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString ServerPropertyChangedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("ServerPropertyChangedEngineEvent::toString")));
    builder.add(QStringLiteral("m_serverProperty.toString()"), m_serverProperty.toString());
    builder.add(QStringLiteral("m_oldServerProperty.toString()"), m_oldServerProperty.toString());
    return builder.toString();
}
