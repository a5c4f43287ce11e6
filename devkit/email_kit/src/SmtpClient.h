#pragma once

#include "EmailMessage.h"
#include "SmtpClientConfig.h"
#include "SmtpClientError.h"

#include <QObject>
#include <QString>

// Sends mails through one SMTP server, one after another over one session,
// and reports the end of every mail handed to send.
class SmtpClient : public QObject
{
    Q_OBJECT

public:
    // Starts connecting on the next turn of the event loop. A non-empty
    // backupPath takes over the mails an earlier client with that path left
    // unsent, and leaves this client's unsent mails for the next one.
    static SmtpClient *create(const SmtpClientConfig &config, const QString &backupPath, QObject *parent);

    virtual const SmtpClientConfig &config() const = 0;
    virtual const QString &backupPath() const = 0;
    // True when the mail was queued; exactly one mailMessageSendingFinished
    // with mailTag follows. False, and no signal, when it was refused.
    virtual bool send(const EmailMessage &message, const QString &mailTag) = 0;

signals:
    // Receivers neither call send nor destroy the client from their slot.
    void mailMessageSendingFinished(const QString &mailTag, const SmtpClientError &error);

protected:
    explicit SmtpClient(QObject *parent);
};
