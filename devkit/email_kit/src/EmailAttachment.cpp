/*
 * Fills an attachment only when it has both data and a file name, with a generic binary content
 * type if none is given.
 */
#include "EmailAttachment.h"

EmailAttachment::EmailAttachment(const QByteArray &data, const QString &fileName, const QString &contentType)
{
    if (data.isEmpty() || fileName.isEmpty())
        return;
    m_isNull = false;
    m_data = data;
    m_fileName = fileName;
    m_contentType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
}
