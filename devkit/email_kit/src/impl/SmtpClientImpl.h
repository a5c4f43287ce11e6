#pragma once

#include "MailMessageQueue.h"
#include "SmtpClient.h"

namespace email_kit_impl {

class SmtpMailSender;
class SmtpSocket;

// Sends the queued mails one after another over one session and reports
// each; fails every waiting mail once the connection has failed for good.
class SmtpClientImpl : public SmtpClient
{
    Q_OBJECT

public:
    SmtpClientImpl(const SmtpClientConfig &config, const QString &backupPath, QObject *parent);
    // Leaves the waiting mails in the backup file, then ends the session.
    ~SmtpClientImpl() override;

    const SmtpClientConfig &config() const override { return m_config; }
    const QString &backupPath() const override { return m_backupPath; }
    bool send(const EmailMessage &message, const QString &mailTag) override;

    void startNextMail();

    // False, with a warning, for a mail that cannot go out as it is: no
    // recipient, or an address that would break out of its command or header.
    static bool isSendable(const EmailMessage &message);

private slots:
    void onSmtpSocketStateChanged();
    void onMailSenderStateChanged();

private:
    void discardMailSender();
    // Ends every queued mail with the connection's error, if it failed for good.
    void failQueueIfConnectionLost();

    SmtpClientConfig m_config;
    QString m_backupPath;
    MailMessageQueue m_queue;
    MailMessageQueueItem m_currentItem;
    SmtpSocket *m_smtpSocket = nullptr;
    SmtpMailSender *m_mailSender = nullptr;
    bool m_isFailingQueue = false;
};

} // namespace email_kit_impl
