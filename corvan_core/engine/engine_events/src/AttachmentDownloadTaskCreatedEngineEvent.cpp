/*
 * Builds the log text from the text forms of the task and its attachment.
 */
#include "AttachmentDownloadTaskCreatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentDownloadTaskCreatedEngineEvent::toString() const
{
    // The heading comes from this literal, so renaming the class means changing it too.
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentDownloadTaskCreatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_attachmentDownloadTask.toString()"), m_attachmentDownloadTask.toString());
    builder.add(QStringLiteral("m_attachment.toString()"), m_attachment.toString());
    return builder.toString();
}
