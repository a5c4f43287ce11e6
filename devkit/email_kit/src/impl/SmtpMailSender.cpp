/*
 * Drives one mail through its SMTP transaction as a state machine. A sending state writes its
 * command to the shared SmtpSocket and moves on to the matching waiting state; the last line of
 * the server's reply then picks the next sending state. An unexpected code leads through RSET to
 * Failed, an accepted content to Done. The static helpers build the MIME text that goes out after
 * DATA. The session must be ready before a sender is created, since the socket drops bytes in
 * other states.
 */
#include "SmtpMailSender.h"

#include "SmtpSocket.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

namespace email_kit_impl {

SmtpMailSender::SmtpMailSender(SmtpSocket *smtpSocket, const MailMessageQueueItem &item, QObject *parent)
    : QObject(parent)
    , m_smtpSocket(smtpSocket)
    , m_item(item)
{
    connect(m_smtpSocket, &SmtpSocket::newSmtpLine, this, &SmtpMailSender::onNewSmtpLine);
    // The stateChanged emitted from here reaches nobody, as no one can have connected to an object
    // still under construction. A creator that needs the state reads state() afterwards.
    setState(SendingMailFrom);
}

void SmtpMailSender::onNewSmtpLine(const SmtpLine &line)
{
    // A reply may span several lines with the same code. Acting on each of them would send the
    // following command too early, so only the closing line counts.
    if (!line.m_isLast)
        return;
    switch (m_state) {
    case WaitingForMailFromReply:
        judge(line, 250, SendingRcptTo, "SMTP Server MAIL FROM command failed, code:");
        break;
    case WaitingForRcptToReply:
        // The index was already advanced when the command went out, so it equals the number of
        // recipients sent so far. With two recipients, the first reply sees 1 < 2 and asks for
        // another RCPT TO; the second sees 2 and moves on to DATA.
        judge(line, 250, m_recipientIndex < m_item.m_message.m_to.size() ? SendingRcptTo : SendingData,
              "SMTP Server RECEIPT TO command failed, code:");
        break;
    case WaitingForDataReply:
        judge(line, 354, SendingContent, "SMTP Server DATA command failed, code:");
        break;
    case WaitingForContentReply:
        judge(line, 250, Done, "SMTP Server CONTENT sending failed, code:");
        break;
    // The mail has failed whatever the server says to RSET; another code than 250 is only logged.
    case WaitingForRsetReply:
        if (line.m_code != 250)
            qInfo() << "SMTP Server RSET command failed, code:" << line.m_code;
        setState(Failed);
        break;
    default:
        break;
    }
}

// Compares the whole code, not just its first digit: a 251 where 250 is expected counts as a
// refusal. One refused recipient therefore gives up the mail for the others too.
void SmtpMailSender::judge(const SmtpLine &line, int expectedCode, State next, const char *failureText)
{
    if (line.m_code == expectedCode) {
        setState(next);
    } else {
        qInfo() << failureText << line.m_code;
        setState(SendingRset);
    }
}

// Entering a sending state writes the command at once and ends in the waiting state, so a call
// made with SendingRcptTo returns with WaitingForRcptToReply. That is also why a second
// SendingRcptTo is not swallowed by the check for an unchanged state.
void SmtpMailSender::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    const EmailMessage &message = m_item.m_message;
    switch (state) {
    case SendingMailFrom:
        m_smtpSocket->send(QStringLiteral("MAIL FROM: <%1>\r\n").arg(message.m_from.m_address).toLatin1());
        enterWaiting(WaitingForMailFromReply);
        break;
    case SendingRcptTo:
        // Needs at least one recipient: the first RCPT TO follows the reply to MAIL FROM without a
        // look at the size of the list.
        m_smtpSocket->send(
            QStringLiteral("RCPT TO: <%1>\r\n").arg(message.m_to.at(m_recipientIndex).m_address).toLatin1());
        ++m_recipientIndex;
        enterWaiting(WaitingForRcptToReply);
        break;
    case SendingData:
        m_smtpSocket->send("DATA\r\n");
        enterWaiting(WaitingForDataReply);
        break;
    case SendingContent:
        m_smtpSocket->send(composeContent(message, QDateTime::currentDateTime()));
        enterWaiting(WaitingForContentReply);
        break;
    case SendingRset:
        // Without it a server answers the next mail's MAIL FROM with 503.
        m_smtpSocket->send("RSET\r\n");
        enterWaiting(WaitingForRsetReply);
        break;
    case Done:
    case Failed:
        emit stateChanged();
        break;
    default:
        break;
    }
}

// Sets the state directly, since setState has nothing to do for waiting states. The signal comes
// last because a receiver may discard the sender; code added behind it must not count on the
// transaction going on.
void SmtpMailSender::enterWaiting(State state)
{
    m_state = state;
    emit stateChanged();
}

QByteArray SmtpMailSender::composeContent(const EmailMessage &message, const QDateTime &now)
{
    QString text;
    text += QStringLiteral("From: ") + mailbox(message.m_from) + QStringLiteral("\r\n");
    QStringList recipients;
    for (const EmailAddress &recipient : message.m_to)
        recipients.append(mailbox(recipient));
    text += QStringLiteral("To: ") + recipients.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    text += QStringLiteral("Date: %1\r\n").arg(formatDate(now));
    // Large mail providers refuse a mail without one, after the relay has
    // taken it and reported it sent.
    text += QStringLiteral("Message-ID: %1\r\n").arg(makeMessageId(message.m_from.m_address));
    text += QStringLiteral("Subject: %1\r\nMIME-Version: 1.0\r\n").arg(encodeHeaderWord(message.m_subject));

    // Decided by the list alone, so a mail whose attachments are all null still goes out as
    // multipart, with the body as its single part.
    const bool isMultipart = !message.m_attachments.isEmpty();
    const QString boundary =
        isMultipart ? QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()) : QString();
    if (isMultipart) {
        text += QStringLiteral("Content-Type: multipart/mixed; boundary=%1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                               "--%1\r\nContent-Disposition: inline\r\n")
                    .arg(boundary);
    }
    const QString bodyType =
        message.m_bodyType == EmailMessage::Html ? QStringLiteral("text/html") : QStringLiteral("text/plain");
    // These headers end the inline part's header block in a multipart mail and the mail's own
    // header block otherwise. The body is appended behind arg(), so a "%1" typed by the user stays
    // as it is.
    text += QStringLiteral("Content-Type: %1; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n").arg(bodyType)
            + message.m_body + QStringLiteral("\r\n");
    for (const EmailAttachment &attachment : message.m_attachments) {
        if (attachment.m_isNull)
            continue;
        text += QStringLiteral("--%1\r\nContent-Disposition: attachment; filename=\"%2\"\r\nContent-Type: %3\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\n")
                    .arg(boundary, encodeHeaderWord(attachment.m_fileName), attachment.m_contentType);
        // One unbroken line would pass the 998-octet limit of a mail line.
        const QByteArray base64 = attachment.m_data.toBase64();
        // 100 bytes of data give 136 Base64 characters, sent as one line of 76 and one of 60.
        // Empty data gives a part without content lines.
        for (qsizetype i = 0; i < base64.size(); i += Base64LineLength)
            text += QString::fromLatin1(base64.mid(i, Base64LineLength)) + QStringLiteral("\r\n");
    }
    if (isMultipart)
        text += QStringLiteral("--%1--\r\n").arg(boundary);

    // A bare CR or LF becomes CR LF, so no line of the body can end the data
    // early; then every line that starts with "." gets one more.
    const QByteArray bytes = text.toUtf8();
    QByteArray content;
    // The extra room is only an estimate for added CRs and dots; the array still grows when a text
    // needs more.
    content.reserve(bytes.size() + bytes.size() / 32 + 8);
    bool isLineStart = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            // Takes a CR LF pair as one line end; without the skip it would come out as two.
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
            content += "\r\n";
            isLineStart = true;
            continue;
        }
        // A body line ".end" goes out as "..end", and the receiving server removes the first dot
        // again. A dot further along the line stays single.
        if (isLineStart && c == '.')
            content += '.';
        content += c;
        isLineStart = false;
    }
    // The text built above ends with CR LF in both layouts, so this dot stands alone on its line
    // and closes the data.
    content += ".\r\n";
    return content;
}

QString SmtpMailSender::makeMessageId(const QString &senderAddress)
{
    // The sender's domain where it is a plain host name, so the id stays
    // within what a header may carry.
    const qsizetype at = senderAddress.lastIndexOf(QLatin1Char('@'));
    QString domain = at < 0 ? QString() : senderAddress.mid(at + 1);
    static const QRegularExpression hostName(QStringLiteral("\\A[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\z"));
    if (!hostName.match(domain).hasMatch())
        domain = QStringLiteral("localhost");
    return QLatin1Char('<') + QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()) + QLatin1Char('@')
           + domain + QLatin1Char('>');
}

QString SmtpMailSender::mailbox(const EmailAddress &address)
{
    const QString bracketed = QLatin1Char('<') + address.m_address + QLatin1Char('>');
    return address.m_name.isEmpty() ? bracketed : encodeHeaderWord(address.m_name) + QLatin1Char(' ') + bracketed;
}

QString SmtpMailSender::encodeHeaderWord(const QString &text)
{
    // An encoded word holds at least one character; readers show an empty
    // one as it stands.
    if (text.isEmpty())
        return QString();
    return QStringLiteral("=?UTF-8?B?%1?=").arg(QString::fromLatin1(text.toUtf8().toBase64()));
}

QString SmtpMailSender::formatDate(const QDateTime &dateTime)
{
    const int offsetSeconds = dateTime.offsetFromUtc();
    // The sign is written separately, so hours and minutes are taken from the absolute value. An
    // offset of -12600 seconds gives 210 minutes and prints as " -0330"; splitting the negative
    // number would put a minus into both fields.
    const int offsetMinutes = qAbs(offsetSeconds) / 60;
    return QLocale::c().toString(dateTime, QStringLiteral("ddd, d MMM yyyy hh:mm:ss"))
           + (offsetSeconds >= 0 ? QStringLiteral(" +") : QStringLiteral(" -"))
           + QStringLiteral("%1%2").arg(offsetMinutes / 60, 2, 10, QLatin1Char('0')).arg(offsetMinutes % 60, 2, 10,
                                                                                          QLatin1Char('0'));
}

} // namespace email_kit_impl
