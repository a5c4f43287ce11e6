/*
 * Assembles a mail; its constructor checks nothing, so even a mail without recipients is non-null,
 * and attachments keep the order they were added in.
 */
#include "EmailMessage.h"

EmailMessage::EmailMessage(const EmailAddress &from, const QList<EmailAddress> &to, const QString &subject,
                           const QString &body, BodyType bodyType)
    : m_isNull(false)
    , m_from(from)
    , m_to(to)
    , m_subject(subject)
    , m_body(body)
    , m_bodyType(bodyType)
{
}

void EmailMessage::addAttachment(const EmailAttachment &attachment)
{
    m_attachments.append(attachment);
}
