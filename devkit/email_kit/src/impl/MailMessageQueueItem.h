#pragma once

#include "EmailMessage.h"

#include <QString>

// One mail waiting to be sent, with the caller's tag.
class MailMessageQueueItem
{
public:
    MailMessageQueueItem() = default;
    MailMessageQueueItem(const EmailMessage &message, const QString &mailTag)
        : m_isNull(false)
        , m_message(message)
        , m_mailTag(mailTag)
    {
    }

    bool m_isNull = true;
    EmailMessage m_message;
    QString m_mailTag;
};
