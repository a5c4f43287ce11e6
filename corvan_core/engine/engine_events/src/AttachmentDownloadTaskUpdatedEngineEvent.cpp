/*
 * Builds the log text with the new state of the download task first and the old state second, so a
 * change can be read from one line.
 */
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

QString AttachmentDownloadTaskUpdatedEngineEvent::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentDownloadTaskUpdatedEngineEvent::toString")));
    builder.add(QStringLiteral("m_attachmentDownloadTask.toString()"), m_attachmentDownloadTask.toString());
    builder.add(QStringLiteral("m_oldAttachmentDownloadTask.toString()"), m_oldAttachmentDownloadTask.toString());
    return builder.toString();
}
