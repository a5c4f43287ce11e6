/*
 * Builds non-null upload task records and writes them out as debug text.
 */
#include "AttachmentUploadTask.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// Clears m_isNull whatever the arguments are, so a task with id 0 or an empty path still counts as
// non-null.
AttachmentUploadTask::AttachmentUploadTask(qint64 attachmentId, const QString &filePathName, AttachmentUploadTaskState state)
    : m_isNull(false)
    , m_attachmentId(attachmentId)
    , m_filePathName(filePathName)
    , m_state(state)
{
}

QString AttachmentUploadTask::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("AttachmentUploadTask::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_filePathName"), m_filePathName);
    // A state without a known name makes name() log and return the number.
    builder.add(QStringLiteral("m_state.name()"), m_state.name());
    return builder.toString();
}
