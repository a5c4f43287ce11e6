#pragma once

#include "MailMessageQueueItem.h"
#include "SmtpLine.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

namespace email_kit_impl {

class SmtpSocket;

// Carries one mail through one transaction on a ready session: MAIL FROM,
// one RCPT TO per recipient, DATA and the MIME content. A refused step is
// followed by RSET, so the next mail starts on a clean transaction.
class SmtpMailSender : public QObject
{
    Q_OBJECT

public:
    enum State {
        Idle = 0,
        SendingMailFrom = 1,
        WaitingForMailFromReply = 2,
        SendingRcptTo = 3,
        WaitingForRcptToReply = 4,
        SendingData = 5,
        WaitingForDataReply = 6,
        SendingContent = 7,
        WaitingForContentReply = 8,
        Done = 9,
        Failed = 10,
        SendingRset = 11,
        WaitingForRsetReply = 12,
    };
    Q_ENUM(State)

    // Attachment Base64 goes out in lines of this length.
    static constexpr qsizetype Base64LineLength = 76;

    // Sends MAIL FROM before it returns.
    SmtpMailSender(SmtpSocket *smtpSocket, const MailMessageQueueItem &item, QObject *parent);

    State state() const { return m_state; }
    // The server refused a step; only the reset is still under way.
    bool isRefused() const { return m_state == SendingRset || m_state == WaitingForRsetReply; }

    // The DATA content of message, from its first header to the final
    // ".\r\n", with line ends made CR LF and lines starting with "." stuffed.
    static QByteArray composeContent(const EmailMessage &message, const QDateTime &now);
    // "<32 hex digits@domain>", fresh for every call, with the sender's
    // domain, or "localhost" where it is not a plain host name.
    static QString makeMessageId(const QString &senderAddress);
    // "=?UTF-8?B?...?=" over the text's UTF-8 bytes, also for plain ASCII;
    // nothing for an empty text.
    static QString encodeHeaderWord(const QString &text);
    // "<address>", behind the encoded name where there is one.
    static QString mailbox(const EmailAddress &address);
    // "Mon, 7 Sep 2026 09:05:03 +0200" in the C locale.
    static QString formatDate(const QDateTime &dateTime);

signals:
    // After a command went out, and on Done and Failed; the client may
    // discard the sender from within it.
    void stateChanged();

public slots:
    void onNewSmtpLine(const email_kit_impl::SmtpLine &line);
    void setState(email_kit_impl::SmtpMailSender::State state);

private:
    void judge(const SmtpLine &line, int expectedCode, State next, const char *failureText);
    void enterWaiting(State state);

    SmtpSocket *m_smtpSocket;
    State m_state = Idle;
    MailMessageQueueItem m_item;
    qint32 m_recipientIndex = 0;
};

} // namespace email_kit_impl
