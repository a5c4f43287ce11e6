/*
 * Builds the log text with both message sets in full, new before old, so its length grows with the
 * size of the batch.
 */
#include "TextMessagesUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString TextMessagesUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessagesUpdatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_textMessages.toString()"), m_textMessages.toString());
    builder.add(QStringLiteral("m_oldTextMessages.toString()"), m_oldTextMessages.toString());
    return builder.toString();
}
