/*
 * Builds the log text of a deleted download task from the copy held in the event, under the class
 * name as heading.
 */
#include "AttachmentDownloadTaskDeletedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentDownloadTaskDeletedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentDownloadTaskDeletedEngineEvent::toString")));
    builder.add(QStringLiteral("m_deletedAttachmentDownloadTask.toString()"), m_deletedAttachmentDownloadTask.toString());
    return builder.toString();
}
