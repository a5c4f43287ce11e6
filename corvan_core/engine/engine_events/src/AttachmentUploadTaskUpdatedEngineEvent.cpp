/*
 * Builds the log text with the new state of the upload task first and the old state second, each
 * under the name of its member.
 */
#include "AttachmentUploadTaskUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentUploadTaskUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentUploadTaskUpdatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_attachmentUploadTask.toString()"), m_attachmentUploadTask.toString());
    builder.add(QStringLiteral("m_oldAttachmentUploadTask.toString()"), m_oldAttachmentUploadTask.toString());
    return builder.toString();
}
