/*
 * Builds the log text from the text forms of the task and its attachment, under a heading derived
 * from the class name in the literal.
 */
#include "AttachmentUploadTaskCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentUploadTaskCreatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentUploadTaskCreatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_attachmentUploadTask.toString()"), m_attachmentUploadTask.toString());
    builder.add(QStringLiteral("m_attachment.toString()"), m_attachment.toString());
    return builder.toString();
}
