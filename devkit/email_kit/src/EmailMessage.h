#pragma once

#include "EmailAddress.h"
#include "EmailAttachment.h"

#include <QList>
#include <QString>

// One mail: sender, recipients, subject, body and attachments.
class EmailMessage
{
public:
    enum BodyType : qint32 {
        PlainText = 0,
        Html = 1, // every other value counts as plain text
    };

    EmailMessage() = default;
    EmailMessage(const EmailAddress &from, const QList<EmailAddress> &to, const QString &subject, const QString &body,
                 BodyType bodyType);

    void addAttachment(const EmailAttachment &attachment);

    bool m_isNull = true;
    EmailAddress m_from;
    QList<EmailAddress> m_to;
    QString m_subject;
    QString m_body;
    BodyType m_bodyType = PlainText;
    QList<EmailAttachment> m_attachments;
};
