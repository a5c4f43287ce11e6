/*
 * Negotiates an SMTP session on a connected socket, from the greeting up to accepted credentials.
 * Replies arrive through the socket's newSmtpLine, and each complete one either triggers the next
 * command or ends in a final state. EHLO can run twice: once in the clear and, after STARTTLS,
 * again over the encrypted connection. The owning SmtpSocket watches stateChanged and turns the
 * final states into its own state and error.
 */
#include "SmtpSessionEstablisher.h"

#include "SmtpSocket.h"

#include <QDebug>
#include <QSslSocket>

namespace email_kit_impl {

SmtpSessionEstablisher::SmtpSessionEstablisher(SmtpSocket *smtpSocket)
    : QObject(smtpSocket)
    , m_smtpSocket(smtpSocket)
{
    connect(m_smtpSocket, &SmtpSocket::newSmtpLine, this, &SmtpSessionEstablisher::onNewSmtpLine);
    qInfo().noquote() << "Starting" << m_smtpSocket->config().typeName() << "session...";
    // Types other than Smtp encrypt from the first byte, so the greeting itself already arrives
    // through TLS. With Smtp the greeting comes in the clear and encryption is decided after EHLO.
    if (m_smtpSocket->config().m_type != SmtpClientConfig::Smtp) {
        qInfo() << "Starting client encryption...";
        m_smtpSocket->sslSocket()->startClientEncryption();
    }
}

void SmtpSessionEstablisher::onNewSmtpLine(const SmtpLine &line)
{
    if (m_state == ProtocolFailed)
        return;
    // The socket ends a session whose reply runs past its bound, so the
    // list stays short. Servers may announce keywords in any letter case.
    if (m_state == WaitingForEhloReply)
        m_extensions.insert(line.m_keyword.toUpper(), line.m_parameters);
    // Checked only after the line was stored, because the last line of an EHLO reply can announce
    // an extension too.
    if (!line.m_isLast)
        return;
    switch (m_state) {
    case WaitingForGreeting:
        if (line.m_code == 220) {
            setState(SendingEhlo);
        } else {
            qInfo() << "SMTP Server opening message failure, code:" << line.m_code;
            setState(ProtocolFailed);
        }
        break;
    case WaitingForEhloReply:
        if (line.m_code == 250) {
            decideEncryption();
        } else {
            qWarning() << "SMTP EHLO failed, code:" << line.m_code;
            setState(ProtocolFailed);
        }
        break;
    case WaitingForStartTlsReply:
        if (line.m_code == 220) {
            startEncryption();
        } else {
            qWarning() << "SMTP STARTTLS procedure failed, code:" << line.m_code;
            setState(ProtocolFailed);
        }
        break;
    // Both AUTH LOGIN prompts, for the user name and for the password, arrive in this state. The
    // prompt's text decides which one is answered.
    case WaitingForAuthLoginChallenge:
        if (line.m_code == 334) {
            onCredentialPrompt(line);
        } else {
            qWarning() << "SMTP AUTH LOGIN procedure failed, code:" << line.m_code;
            setState(ProtocolFailed);
        }
        break;
    case WaitingForAuthReply:
        if (line.m_code == 235) {
            qInfo() << "SMTP session ready..";
            setState(SessionReady);
        } else {
            qWarning() << "SMTP AUTH procedure failed, code:" << line.m_code;
            setState(AuthFailed);
        }
        break;
    default:
        break;
    }
}

// A sending state writes its command and passes on to a waiting state within the same call; the
// end states only report themselves.
void SmtpSessionEstablisher::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    const SmtpClientConfig &config = m_smtpSocket->config();
    switch (state) {
    case SendingEhlo:
        qInfo() << "Sending EHLO message...";
        // The second EHLO must start from an empty list. Otherwise extensions announced before
        // encryption would still count, although the server may offer others now.
        m_extensions.clear();
        write("EHLO " + config.m_host.toUtf8() + "\r\n");
        enterWaiting(WaitingForEhloReply);
        break;
    case SendingStartTls:
        qInfo() << "Sending STARTTLS command...";
        write("STARTTLS\r\n");
        enterWaiting(WaitingForStartTlsReply);
        break;
    case SendingAuthPlain:
        qInfo() << "Starting AUTH PLAIN...";
        // The user name and the password each have a NUL byte in front, and the whole is encoded
        // as one block: "ann" and "pw" make 7 bytes before Base64. The NULs are added as
        // characters, since a "\0" string literal would count as empty and be lost.
        write("AUTH PLAIN " + ('\0' + config.m_userName.toUtf8() + '\0' + config.m_password.toUtf8()).toBase64()
              + "\r\n");
        enterWaiting(WaitingForAuthReply);
        break;
    case SendingAuthLogin:
        qInfo() << "Starting AUTH LOGIN...";
        write("AUTH LOGIN\r\n");
        enterWaiting(WaitingForAuthLoginChallenge);
        break;
    case SendingUserName:
        qInfo() << "Sending AUTH LOGIN USERNAME credential";
        write(config.m_userName.toUtf8().toBase64() + "\r\n");
        // Back to the same waiting state, as the password prompt comes with code 334 as well.
        enterWaiting(WaitingForAuthLoginChallenge);
        break;
    case SendingPassword:
        qInfo() << "Sending AUTH LOGIN PASSWORD credential";
        write(config.m_password.toUtf8().toBase64() + "\r\n");
        enterWaiting(WaitingForAuthReply);
        break;
    case SessionReady:
    case AuthFailed:
    case EncryptionUnavailable:
    case ProtocolFailed:
        emit stateChanged();
        break;
    default:
        break;
    }
}

// The socket may discard this object in reply to the signal, so emitting is the last step.
void SmtpSessionEstablisher::enterWaiting(State state)
{
    m_state = state;
    emit stateChanged();
}

// Runs after each accepted EHLO. On the second pass isEncrypted() is true, which leads to
// authentication instead of another STARTTLS.
void SmtpSessionEstablisher::decideEncryption()
{
    qInfo() << "SMTP EHLO success. Available extensions:" << m_extensions;
    const SmtpClientConfig &config = m_smtpSocket->config();
    // The setting that allows an unencrypted connection wins over an offered STARTTLS: the session
    // then stays in the clear and the credentials go out that way.
    if (config.m_type != SmtpClientConfig::Smtp || config.m_isUnencryptedConnectionAllowed
        || m_smtpSocket->sslSocket()->isEncrypted()) {
        chooseAuthentication();
    } else if (m_extensions.contains(QStringLiteral("STARTTLS"))) {
        setState(SendingStartTls);
    } else {
        qWarning() << "SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted connection";
        setState(EncryptionUnavailable);
    }
}

// "PLAIN LOGIN" selects AUTH PLAIN. AUTH LOGIN is the fallback, also for a server that announced
// no AUTH line, and such a server's refusal then ends in ProtocolFailed or AuthFailed.
void SmtpSessionEstablisher::chooseAuthentication()
{
    const QStringList methods =
        m_extensions.value(QStringLiteral("AUTH")).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    setState(methods.contains(QStringLiteral("PLAIN")) ? SendingAuthPlain : SendingAuthLogin);
}

void SmtpSessionEstablisher::startEncryption()
{
    QSslSocket *socket = m_smtpSocket->sslSocket();
    // A server sends nothing behind this reply. Bytes there came before the
    // handshake, from anyone on the way, and would be read as the server's
    // answers once the connection is encrypted.
    if (socket->bytesAvailable() > 0) {
        qWarning() << "SMTP server sent" << socket->bytesAvailable()
                   << "bytes behind its STARTTLS reply, before the TLS handshake";
        setState(ProtocolFailed);
        return;
    }
    qInfo() << "Starting client encryption...";
    // Connected only on this path: after STARTTLS the server sends no second greeting, so the end
    // of the handshake has to trigger EHLO. With encryption from the start, the greeting does
    // that.
    connect(socket, &QSslSocket::encrypted, this, [this] { setState(SendingEhlo); });
    // Quietly: the greeting state only waits for the handshake here.
    m_state = WaitingForGreeting;
    socket->startClientEncryption();
}

void SmtpSessionEstablisher::onCredentialPrompt(const SmtpLine &line)
{
    // The challenge is a single Base64 word behind the code, so the line parser has put it into
    // the keyword.
    const QString prompt = QString::fromUtf8(QByteArray::fromBase64(line.m_keyword.toLatin1()));
    // Blanks aside, since servers also ask for a "User Name".
    QString word = prompt;
    word.remove(QLatin1Char(' '));
    // Only the beginning is compared, in any letter case, so "User Name:" becomes "UserName:" and
    // matches in spite of the colon.
    if (word.startsWith(QLatin1String("USERNAME"), Qt::CaseInsensitive)) {
        setState(SendingUserName);
    } else if (word.startsWith(QLatin1String("PASSWORD"), Qt::CaseInsensitive)) {
        setState(SendingPassword);
    } else {
        qWarning() << "SMTP AUTH LOGIN procedure failed, server requested unknown credential:" << prompt;
        setState(ProtocolFailed);
    }
}

void SmtpSessionEstablisher::write(const QByteArray &bytes)
{
    m_smtpSocket->sslSocket()->write(bytes);
}

} // namespace email_kit_impl
