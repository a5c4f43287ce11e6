/*
 * Builds the log text of a deleted upload task from the copy held in the event, under the class
 * name as heading.
 */
#include "AttachmentUploadTaskDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentUploadTaskDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentUploadTaskDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_deletedAttachmentUploadTask.toString()"), m_deletedAttachmentUploadTask.toString());
    return builder.toString();
}
