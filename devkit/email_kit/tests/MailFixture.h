/*
 * Builds plain-text mails from one fixed sender and collects how a client's mails end. A
 * MailOutcomes has to exist before the event loop delivers results, because its spy records only
 * signals emitted after its construction.
 */
#pragma once

#include "EmailMessage.h"
#include "SmtpClient.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

// Mails and their outcomes as the mail client tests build and read them.

inline EmailMessage makeMailTo(const QStringList &recipients, const QString &subject = QStringLiteral("Hello"),
                               const QString &body = QStringLiteral("Body text"))
{
    QList<EmailAddress> to;
    for (const QString &recipient : recipients)
        to.append(EmailAddress(recipient, QStringLiteral("Recipient")));
    return EmailMessage(EmailAddress(QStringLiteral("sender@example.test"), QStringLiteral("Sender")), to, subject,
                        body, EmailMessage::PlainText);
}

// Records every finished mail of one client as "tag: ErrorName".
class MailOutcomes
{
public:
    explicit MailOutcomes(SmtpClient *client)
        : m_spy(client, &SmtpClient::mailMessageSendingFinished)
    {
    }

    QStringList list() const
    {
        QStringList result;
        // Outcomes keep the order of emission; a mail with a null tag appears as ": NoError".
        for (const QList<QVariant> &arguments : m_spy)
            result.append(arguments.at(0).toString() + QStringLiteral(": ")
                          + arguments.at(1).value<SmtpClientError>().name());
        return result;
    }

    // Runs the event loop until at least count mails have ended, false on timeout. More may have
    // ended by then, so compare list() afterwards.
    bool waitFor(qsizetype count, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return m_spy.size() >= count; }, timeoutMs);
    }

private:
    QSignalSpy m_spy;
};
