#pragma once

#include <QByteArray>
#include <QString>

// One file attached to a mail; null, and left out of the mail, without data
// or without a file name.
class EmailAttachment
{
public:
    EmailAttachment() = default;
    EmailAttachment(const QByteArray &data, const QString &fileName, const QString &contentType);

    bool m_isNull = true;
    QString m_contentType;
    QString m_fileName;
    QByteArray m_data;
};
