/*
 * Builds the log text from the whole message set and the flag that tells new messages from a batch
 * write.
 */
#include "TextMessagesCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString TextMessagesCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessagesCreatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_textMessages.toString()"), m_textMessages.toString());
    builder.addBool(QStringLiteral("m_isNewlyCreated"), m_isNewlyCreated);
    return builder.toString();
}
